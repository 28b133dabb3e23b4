#!/usr/bin/env python3
"""Draws the main window's four images and writes them beside this script.

  options_button.png  30 x 22  white downward menu arrow on transparency (OptionsButton)
  theme_button.png    30 x 22  white T-shirt on transparency (ThemeButton)
  status_icon.ico     16 x 16  256-colour icon with mask: blue and white loudspeaker with waves (StatusIcon)
  url_box_icon.png    28 x 28  white house with a soft shadow on transparency (UrlBoxIcon)
  lumora.ico          16, 32 and 48 pixels, 32-bit with alpha: the program icon (captions, taskbar, Explorer)

Standard library only. Shapes are sampled 4 x 4 per pixel for smooth edges, so the output is the same on
every run; run it again after changing a shape and commit the images with the script.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def coverage(width, height, test):
    """Fraction of each pixel's 4 x 4 sample points for which test(x, y) holds, as rows of floats."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if test(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                        hits += 1
            row.append(hits / (SAMPLES * SAMPLES))
        rows.append(row)
    return rows


def soft_shadow(mask, dx, dy, strength):
    """The mask moved by (dx, dy) and blurred with a 3 x 3 box, scaled by strength."""
    height, width = len(mask), len(mask[0])
    out = [[0.0] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            total = 0.0
            for ky in (-1, 0, 1):
                for kx in (-1, 0, 1):
                    sx, sy = x - dx + kx, y - dy + ky
                    if 0 <= sx < width and 0 <= sy < height:
                        total += mask[sy][sx]
            out[y][x] = strength * total / 9
    return out


def white_over_shadow(glyph, shadow):
    """RGBA rows: white glyph over a black shadow, both on transparency."""
    rows = []
    for grow, srow in zip(glyph, shadow):
        row = []
        for g, s in zip(grow, srow):
            alpha = g + s * (1 - g)
            level = 255 if alpha == 0 else round(255 * g / alpha)
            row.append((level, level, level, round(255 * alpha)))
        rows.append(row)
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def options_glyph():
    arrow = [(9.0, 8.0), (21.0, 8.0), (15.0, 15.0)]
    return coverage(30, 22, lambda x, y: inside_polygon(x, y, arrow))


def theme_glyph():
    shirt = [(11.0, 3.5), (13.0, 3.5), (15.0, 6.0), (17.0, 3.5), (19.0, 3.5), (24.5, 7.5), (22.5, 11.0),
             (20.0, 9.5), (20.0, 18.5), (10.0, 18.5), (10.0, 9.5), (7.5, 11.0), (5.5, 7.5)]
    return coverage(30, 22, lambda x, y: inside_polygon(x, y, shirt))


def house_glyph():
    roof = [(14.0, 3.0), (25.0, 13.0), (22.5, 13.0), (14.0, 5.5), (5.5, 13.0), (3.0, 13.0)]
    body = [(7.0, 11.5), (14.0, 5.5), (21.0, 11.5), (21.0, 24.0), (7.0, 24.0)]
    door = [(12.0, 17.0), (16.0, 17.0), (16.0, 24.0), (12.0, 24.0)]

    def test(x, y):
        if inside_polygon(x, y, door):
            return False
        return inside_polygon(x, y, roof) or inside_polygon(x, y, body)

    return coverage(28, 28, test)


# The icon's palette: index 0 stands behind the transparent (masked) pixels.
ICON_PALETTE = [(0, 0, 0), (255, 255, 255), (0, 90, 200), (40, 140, 235), (150, 200, 250)]
TRANSPARENT, WHITE, DARK_BLUE, BLUE, LIGHT_BLUE = range(5)


def speaker_pixels():
    """16 x 16 palette indexes, top row first."""
    box = [(1.5, 5.5), (5.0, 5.5), (5.0, 10.5), (1.5, 10.5)]
    cone = [(5.0, 5.5), (9.0, 1.5), (9.0, 14.5), (5.0, 10.5)]
    shine = [(2.5, 6.5), (4.5, 6.5), (4.5, 7.5), (2.5, 7.5)]

    def wave(x, y, radius):
        distance = ((x - 8.0) ** 2 + (y - 8.0) ** 2) ** 0.5
        return x > 10.0 and abs(distance - radius) < 0.8 and abs(y - 8.0) < radius * 0.8

    pixels = []
    for py in range(16):
        row = []
        for px in range(16):
            x, y = px + 0.5, py + 0.5
            if inside_polygon(x, y, shine):
                row.append(WHITE)
            elif inside_polygon(x, y, box):
                row.append(BLUE)
            elif inside_polygon(x, y, cone):
                row.append(LIGHT_BLUE if x < 7.0 and y < 8.0 else DARK_BLUE)
            elif wave(x, y, 4.5):
                row.append(BLUE)
            elif wave(x, y, 7.0):
                row.append(LIGHT_BLUE)
            else:
                row.append(TRANSPARENT)
        pixels.append(row)
    return pixels


def icon_bytes(pixels):
    """One 16 x 16 image, 8 bits per pixel with a 256-entry palette, and its AND mask."""
    size = 16
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in ICON_PALETTE)
    palette += b"\0" * (256 * 4 - len(palette))
    xor = b"".join(bytes(row) for row in reversed(pixels))  # bottom-up, rows already 4-byte aligned
    mask = b""
    for row in reversed(pixels):
        bits = 0
        for i, index in enumerate(row):
            if index == TRANSPARENT:
                bits |= 0x8000 >> i
        mask += struct.pack(">H", bits) + b"\0\0"  # rows padded to 32 bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    image = info + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def program_icon_rgba(size):
    """RGBA rows: a rounded square in a blue gradient holding a pale play triangle."""
    k = size / 32.0
    radius = 7.0 * k
    left, top, right, bottom = 1.0 * k, 1.0 * k, 31.0 * k, 31.0 * k
    play = [(11.0 * k, 8.5 * k), (24.0 * k, 16.0 * k), (11.0 * k, 23.5 * k)]

    def in_square(x, y):
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= right and top <= y <= bottom

    square = coverage(size, size, in_square)
    glyph = coverage(size, size, lambda x, y: inside_polygon(x, y, play))
    rows = []
    for py in range(size):
        t = py / max(1, size - 1)
        # Lake blue at the top to a deep blue at the bottom; the glyph a pale blue-white (never pure white).
        base = (round(40 + (10 - 40) * t), round(175 + (70 - 175) * t), round(235 + (170 - 235) * t))
        row = []
        for px in range(size):
            g = glyph[py][px]
            colour = tuple(round(b * (1 - g) + p * g) for b, p in zip(base, (225, 242, 252)))
            row.append(colour + (round(255 * square[py][px]),))
        rows.append(row)
    return rows


def icon32_bytes(sizes):
    """An icon file of one 32-bit image (straight alpha, with an AND mask) per size."""
    images = []
    for size in sizes:
        rows = program_icon_rgba(size)
        xor = b"".join(bytes(c for r, g, b, a in row for c in (b, g, r, a)) for row in reversed(rows))
        stride = ((size + 31) // 32) * 4
        mask = b""
        for row in reversed(rows):
            bits = bytearray(stride)
            for i, pixel in enumerate(row):
                if pixel[3] == 0:
                    bits[i // 8] |= 0x80 >> (i % 8)
            mask += bytes(bits)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(info + xor + mask)
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    print(f"{name}: {len(data)} bytes")


def main():
    for name, glyph in (("options_button.png", options_glyph()), ("theme_button.png", theme_glyph()),
                        ("url_box_icon.png", house_glyph())):
        write(name, png_bytes(white_over_shadow(glyph, soft_shadow(glyph, 1, 1, 0.45))))
    write("status_icon.ico", icon_bytes(speaker_pixels()))
    write("lumora.ico", icon32_bytes((16, 32, 48)))


if __name__ == "__main__":
    main()
