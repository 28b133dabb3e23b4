#!/usr/bin/env python3
"""Draws the skin engine's images (caption glyphs, check-mark strip, arrows, glows) and writes them as PNGs
beside this script. Standard library only; the output is deterministic, so re-running it changes nothing.

    python3 assets/make_skin_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUB = 4  # supersampling per axis for anti-aliased edges


# --- PNG output -------------------------------------------------------------------------------------------

def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples with 0-255 integers."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- shapes as inside-tests, rasterised by coverage -----------------------------------------------------------

def capsule(x0, y0, x1, y1, half):
    """A stroke from (x0, y0) to (x1, y1) with round ends, half-width `half`."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half * half
    return inside


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def round_box(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def frame(x0, y0, x1, y1, w, top=None):
    """The outline of a rectangle, `w` thick (the top edge `top` thick)."""
    top = w if top is None else top
    outer = box(x0, y0, x1, y1)
    inner = box(x0 + w, y0 + top, x1 - w, y1 - w)
    return lambda x, y: outer(x, y) and not inner(x, y)


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def coverage(width, height, shape):
    """Fraction of each pixel covered by `shape`, pixel (i, j) spanning [i, i+1) x [j, j+1)."""
    cov = [[0.0] * width for _ in range(height)]
    step = 1.0 / SUB
    for j in range(height):
        for i in range(width):
            n = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    if shape(i + (sx + 0.5) * step, j + (sy + 0.5) * step):
                        n += 1
            cov[j][i] = n / (SUB * SUB)
    return cov


def blur(cov, radius=1):
    h, w = len(cov), len(cov[0])
    out = [[0.0] * w for _ in range(h)]
    for j in range(h):
        for i in range(w):
            total, n = 0.0, 0
            for dj in range(-radius, radius + 1):
                for di in range(-radius, radius + 1):
                    jj, ii = j + dj, i + di
                    if 0 <= jj < h and 0 <= ii < w:
                        total += cov[jj][ii]
                    n += 1
            out[j][i] = total / n
    return out


def shifted(cov, dx, dy):
    h, w = len(cov), len(cov[0])
    return [[cov[j - dy][i - dx] if 0 <= j - dy < h and 0 <= i - dx < w else 0.0 for i in range(w)]
            for j in range(h)]


# --- compositing ------------------------------------------------------------------------------------------

def blank(width, height):
    return [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]


def paint(canvas, cov, colour, alpha=1.0):
    """Source-over of `colour` (r, g, b or a function (x, y) -> (r, g, b)) with coverage x alpha, in floats."""
    for j, row in enumerate(canvas):
        for i, (r, g, b, a) in enumerate(row):
            sa = cov[j][i] * alpha
            if sa <= 0:
                continue
            cr, cg, cb = colour(i, j) if callable(colour) else colour
            oa = sa + a * (1 - sa)
            if oa <= 0:
                continue
            row[i] = ((cr * sa + r * a * (1 - sa)) / oa, (cg * sa + g * a * (1 - sa)) / oa,
                      (cb * sa + b * a * (1 - sa)) / oa, oa)


def finish(canvas):
    return [[(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row] for row in canvas]


def save(name, canvas):
    h, w = len(canvas), len(canvas[0])
    write_png(os.path.join(HERE, name), w, h, finish(canvas))


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def caption_glyph(name, width, height, shape):
    """A white glyph with a soft dark shadow one pixel down and right, on transparency."""
    cov = coverage(width, height, shape)
    canvas = blank(width, height)
    paint(canvas, blur(shifted(cov, 1, 1)), BLACK, 0.55)
    paint(canvas, cov, WHITE)
    save(name, canvas)


# --- the images -------------------------------------------------------------------------------------------

def caption_glyphs():
    # Centred in 26 x 18 (38 x 18 for close); strokes about 1.6 pixels so they stay crisp at this size.
    caption_glyph("skin_minimize.png", 26, 18, box(8, 11, 18, 13))
    caption_glyph("skin_maximize.png", 26, 18, frame(8, 4, 18, 14, 1, top=2))
    back = frame(11, 3, 19, 10, 1, top=2)
    front_box = box(7, 6, 15, 14)
    front = frame(7, 6, 15, 14, 1, top=2)
    caption_glyph("skin_restore.png", 26, 18, union(minus(back, front_box), front))
    caption_glyph("skin_close.png", 38, 18, union(capsule(15.0, 4.5, 23.0, 12.5, 1.05),
                                                  capsule(23.0, 4.5, 15.0, 12.5, 1.05)))
    bubble = union(round_box(6.5, 3.5, 19.5, 11.5, 3.0), polygon([(9.5, 10.5), (13.0, 10.5), (8.5, 15.0)]))
    caption_glyph("skin_help.png", 26, 18, bubble)
    sheet = frame(8, 2, 18, 16, 1)
    lines = union(box(10, 5, 16, 6), box(10, 8, 16, 9), box(10, 11, 14, 12))
    caption_glyph("skin_menu.png", 26, 18, union(sheet, lines))


TICK_GREEN = (38, 160, 52)


def tick(x0, y0, x1, y1, x2, y2, half):
    return union(capsule(x0, y0, x1, y1, half), capsule(x1, y1, x2, y2, half))


def paint_tick(canvas, shape, light=(92, 206, 96), dark=TICK_GREEN):
    h = len(canvas)
    cov = coverage(len(canvas[0]), h, shape)
    paint(canvas, blur(shifted(cov, 0, 1)), BLACK, 0.25)

    def green(_i, j):
        t = j / max(1, h - 1)
        return tuple(light[k] * (1 - t) + dark[k] * t for k in range(3))
    paint(canvas, cov, green)


def check_box(canvas, ox, fill_top, fill_bottom, border, alpha=1.0):
    """A 13 x 13 box centred in a 21 x 16 cell at x offset ox."""
    x0, y0, x1, y1 = ox + 4, 1, ox + 17, 14
    paint(canvas, coverage(len(canvas[0]), 16, box(x0 + 1, y0 + 1, x1 - 1, y1 - 1)),
          lambda _i, j: tuple(fill_top[k] + (fill_bottom[k] - fill_top[k]) * (j - y0) / (y1 - y0)
                              for k in range(3)), alpha)
    paint(canvas, coverage(len(canvas[0]), 16, frame(x0, y0, x1, y1, 1.0)), border, alpha)


def check_strip():
    width, height = 131, 16
    canvas = blank(width, height)
    cells = [0, 22, 44, 66, 88, 110]
    # 1: a large tick filling the cell
    paint_tick(canvas, tick(3.0, 8.0, 8.5, 13.0, 18.0, 2.5, 1.6))
    # 2: an empty box
    check_box(canvas, cells[1], (255, 255, 255), (226, 232, 238), (120, 132, 146))
    # 3 and 4: a box with a small tick (normal and hot)
    check_box(canvas, cells[2], (255, 255, 255), (226, 232, 238), (120, 132, 146))
    paint_tick(canvas, tick(cells[2] + 7.0, 8.0, cells[2] + 9.5, 11.0, cells[2] + 14.5, 4.5, 1.05))
    check_box(canvas, cells[3], (255, 255, 255), (214, 236, 248), (34, 170, 220))
    paint_tick(canvas, tick(cells[3] + 7.0, 8.0, cells[3] + 9.5, 11.0, cells[3] + 14.5, 4.5, 1.05))
    # 5: a pale box (hover), 6: a grey box (disabled)
    check_box(canvas, cells[4], (240, 249, 255), (208, 232, 247), (34, 170, 220))
    check_box(canvas, cells[5], (226, 226, 226), (200, 200, 200), (150, 150, 150))
    # Opaque magenta separator columns, the whole height: the strip loader looks for them on the third row.
    for x in (21, 43, 65, 87, 109):
        for y in range(height):
            canvas[y][x] = (255.0, 0.0, 255.0, 1.0)
    save("skin_check_strip.png", canvas)


def check_glyph():
    canvas = blank(13, 12)
    paint_tick(canvas, tick(1.8, 6.2, 5.0, 9.6, 11.2, 2.2, 1.25))
    save("skin_check.png", canvas)


def arrows():
    light_blue = (120, 190, 240)
    edge = (40, 110, 170)
    # A chevron pointing up; the other three are the same shape turned.
    base = [(3.0, 9.0), (7.0, 5.0), (11.0, 9.0)]
    turns = {"up": lambda x, y: (x, y), "down": lambda x, y: (x, 14 - y),
             "left": lambda x, y: (y, x), "right": lambda x, y: (14 - y, x)}
    for name, turn in turns.items():
        pts = [turn(x, y) for x, y in base]
        shape = union(capsule(*pts[0], *pts[1], 1.45), capsule(*pts[1], *pts[2], 1.45))
        inner = union(capsule(*pts[0], *pts[1], 0.85), capsule(*pts[1], *pts[2], 0.85))
        canvas = blank(14, 14)
        paint(canvas, coverage(14, 14, shape), edge, 0.9)
        paint(canvas, coverage(14, 14, inner), light_blue)
        save("skin_arrow_%s.png" % name, canvas)


def glows():
    # Soft white highlight centred at the bottom.
    w, h = 90, 24
    canvas = [[(255.0, 255.0, 255.0, max(0.0, 1 - math.hypot((i + 0.5 - w / 2) / (w / 2), (h - j - 0.5) / h))
                * 0.85) for i in range(w)] for j in range(h)]
    save("skin_glow_white.png", canvas)
    # Blue glow rising from a blue bottom line.
    w, h = 126, 23
    canvas = blank(w, h)
    for j in range(h):
        for i in range(w):
            edge_fade = min(1.0, (i + 0.5) / 12, (w - i - 0.5) / 12)
            if j >= h - 2:
                canvas[j][i] = (30.0, 120.0, 230.0, edge_fade)
            else:
                rise = ((j + 1) / (h - 2)) ** 2.2
                canvas[j][i] = (90.0, 170.0, 255.0, 0.75 * rise * edge_fade)
    save("skin_glow_blue.png", canvas)
    # Faint grey shade darkening towards the bottom.
    w, h = 161, 28
    canvas = [[(90.0, 90.0, 90.0, 0.04 + 0.30 * (j / (h - 1)) ** 1.5) for _ in range(w)] for j in range(h)]
    save("skin_shade_grey.png", canvas)


def small_marks():
    canvas = blank(6, 6)
    for j in range(6):
        for i in range(6):
            g = (120.0, 214.0, 110.0) if j < 2 else (46.0, 160.0, 50.0)
            edge = i in (0, 5) or j in (0, 5)
            canvas[j][i] = (g[0] * (0.8 if edge else 1), g[1] * (0.8 if edge else 1), g[2], 1.0)
    save("skin_green_square.png", canvas)
    canvas = blank(7, 5)
    paint(canvas, coverage(7, 5, polygon([(0.0, 0.5), (7.0, 0.5), (3.5, 4.5)])), BLACK)
    save("skin_drop_triangle.png", canvas)


def main():
    caption_glyphs()
    check_strip()
    check_glyph()
    arrows()
    glows()
    small_marks()


if __name__ == "__main__":
    main()
