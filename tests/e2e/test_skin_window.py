"""The skinned look and the caption buttons, used as a person uses them: the theme colour, the frame and the
title after start, the about window's colour, hovering, the theme-name flash, minimize and restore, dragging
the window by its body, and closing through the close button or Alt+F4 after the closing animation."""
import ctypes
import subprocess
import threading
import time
import unittest

from lumora_gui import (CLOSE_BUTTON, LAKE_BLUE, MINIMIZE_BUTTON, OPTIONS_BUTTON, THEME_BUTTON, GuiTestCase,
                        colour_of, eventually, screen_size, wait_until, xdotool)

WIDTH, HEIGHT = 700, 436
ABOUT_WIDTH, ABOUT_HEIGHT = 345, 194
ABOUT_COLOUR = colour_of(14662942 - 10)  # (20, 189, 223)
ACCENT = colour_of(0xDDCA22)

# Caption buttons, left to right, with their tooltip's number of characters ("换肤", "选项", "最小化", "关闭").
BUTTONS = [("theme", THEME_BUTTON, 2), ("options", OPTIONS_BUTTON, 2), ("minimize", MINIMIZE_BUTTON, 3),
           ("close", CLOSE_BUTTON, 2)]
# The drawing area of each button (x from, x to) in client coordinates.
BUTTON_SPANS = [(580, 606), (607, 633), (634, 660), (661, 699)]

# Free surface of MainWindow: no child window there.
BODY = (600, 110)
CAPTION = (200, 12)
# Where a caption button's tooltip shows: below the strip, reaching past the window's right edge.
TOOLTIPS = (460, 19, 360, 45)


def blend(under, over, alpha):
    return tuple((u * (255 - alpha) + o * alpha + 127) // 255 for u, o in zip(under, over))


def near(a, b, tolerance=4):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def whitish(rgb, floor=235):
    return all(c >= floor for c in rgb)


class Screen:
    """Reads screen pixels straight from the X server, fast enough to follow a 200 ms animation."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def region(self, x, y, width, height):
        """Rows of (red, green, blue) of the screen rectangle."""
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        rows = []
        for j in range(height):
            row = []
            for i in range(width):
                p = self.x11.XGetPixel(image, i, j)
                row.append(((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF))
            rows.append(row)
        self.x11.XDestroyImage(image)
        return rows

    def pixel(self, x, y):
        return self.region(x, y, 1, 1)[0][0]


class Sampler(threading.Thread):
    """Samples a few screen points every few milliseconds until stopped; keeps every change."""

    def __init__(self, points):
        super().__init__(daemon=True)
        self.points = points
        self.samples = []
        self.running = True

    def run(self):
        screen = Screen()
        try:
            while self.running:
                values = [screen.pixel(x, y) for x, y in self.points]
                if not self.samples or self.samples[-1][1] != values:
                    self.samples.append((time.monotonic(), values))
                time.sleep(0.004)
        finally:
            screen.close()

    def stop(self):
        self.running = False
        self.join(timeout=5)


def glyph_pixels(caption, span):
    """How many white pixels a caption button's glyph shows in the caption band's rows."""
    start, end = span
    return sum(whitish(p) for row in caption[2:20] for p in row[start:end])


def tooltip_box(rows):
    return bounding_box(rows, lambda rgb: whitish(rgb, 225))


def bounding_box(rows, test):
    """(left, top, right, bottom) of the pixels passing `test`, or None."""
    hits = [(i, j) for j, row in enumerate(rows) for i, rgb in enumerate(row) if test(rgb)]
    if not hits:
        return None
    xs, ys = [i for i, _ in hits], [j for _, j in hits]
    return min(xs), min(ys), max(xs), max(ys)


def window_origin(window):
    """Where the window manager has put the X window: (x, y) on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"])


def drag_step(lumora, press, origin, offset):
    """With the button held since `press`, moves the pointer on to press + offset and returns once the window
    has followed to origin + offset. The program hands the move to the window manager, which moves the window
    only after it has taken the pointer: a motion before that is lost, so while the window lags the pointer
    steps one pixel aside and back."""
    target = (press[0] + offset[0], press[1] + offset[1])
    xdotool("mousemove", *target)

    def followed():
        if window_origin(lumora.window) == (origin[0] + offset[0], origin[1] + offset[1]):
            return True
        xdotool("mousemove", target[0] + 1, target[1])
        xdotool("mousemove", *target)
        return False
    wait_until(followed, interval=0.1, what="window following the pointer by %s" % (offset,))


def visible(name_pattern="^Lumora"):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern], capture_output=True,
                            text=True, timeout=30)
    return result.returncode == 0 and result.stdout.strip() != ""


class SkinWindowTest(GuiTestCase):

    def setUp(self):
        self.screen = Screen()
        self.addCleanup(self.screen.close)

    def client(self, lumora):
        (left, top, _, _), _ = lumora.window_rect()
        return left, top

    def client_pixel(self, lumora, x, y):
        left, top = self.client(lumora)
        return self.screen.pixel(left + x, top + y)

    def client_region(self, lumora, x, y, width, height):
        left, top = self.client(lumora)
        return self.screen.region(left + x, top + y, width, height)

    def settle(self, lumora):
        """Waits until the window is drawn in the skinned look: the caption band in the body's colour (the theme's,
        not the grey of a window not yet drawn) and every caption button's glyph shown."""
        def drawn():
            caption = self.client_region(lumora, 0, 0, WIDTH, 30)
            band = caption[CAPTION[1]][CAPTION[0]]
            return (band != (128, 128, 128) and band == self.client_pixel(lumora, *BODY)
                    and all(glyph_pixels(caption, span) > 6 for span in BUTTON_SPANS))
        wait_until(drawn, what="window drawn")

    def move_away(self, lumora):
        """The pointer goes over the body, away from the caption buttons; returns once every button looks like
        the others (none lit, none fading) and no tooltip shows."""
        xdotool("mousemove", "--window", lumora.window, *BODY)

        def plain():
            strip = [self.client_pixel(lumora, start + 3, 3) for start, _ in BUTTON_SPANS]
            return (all(near(p, strip[0]) for p in strip)
                    and tooltip_box(self.client_region(lumora, *TOOLTIPS)) is None)
        wait_until(plain, what="caption buttons plain, no tooltip")

    def test_main_window_after_start_shows_theme_frame_title_and_buttons(self):
        lumora = self.session()
        self.settle(lumora)
        width, height = screen_size()
        self.assertEqual(lumora.window_rect()[0], ((width - WIDTH) // 2, (height - HEIGHT) // 2,
                                                   (width - WIDTH) // 2 + WIDTH, (height - HEIGHT) // 2 + HEIGHT))
        for point in ((12, 200), BODY, CAPTION, (680, 250), (350, 428)):
            self.assertEqual(self.client_pixel(lumora, *point), LAKE_BLUE, point)

        outer, inner = blend(LAKE_BLUE, (0, 0, 0), 155), blend(LAKE_BLUE, (255, 255, 255), 140)
        for (x, y), expected in [((350, 0), outer), ((0, 200), outer), ((699, 200), outer), ((350, 435), outer),
                                 ((350, 1), inner), ((1, 200), inner), ((698, 200), inner), ((350, 434), inner),
                                 ((350, 2), LAKE_BLUE), ((2, 200), LAKE_BLUE)]:
            pixel = self.client_pixel(lumora, x, y)
            self.assertTrue(near(pixel, expected), f"({x}, {y}): {pixel}, expected {expected}")

        # "Lumora V2.0" in white, starting at the text rectangle (29, 7), on one line left of the buttons.
        caption = self.client_region(lumora, 0, 0, WIDTH, 30)
        title = bounding_box([row[:560] for row in caption], whitish)
        self.assertIsNotNone(title)
        left, top, right, bottom = title
        self.assertTrue(28 <= left <= 34 and 6 <= top <= 12 and bottom <= 24 and 70 <= right - left <= 130, title)
        # Every caption button shows its white glyph; the two user glyphs and the two built-in ones.
        for span, (name, _, _) in zip(BUTTON_SPANS, BUTTONS):
            self.assertGreater(glyph_pixels(caption, span), 6, name)
        lumora.screenshot("start")

    def test_hovering_each_caption_button_lights_it_and_shows_its_tooltip(self):
        # On violet; the accent colour is close to the lake-blue theme itself and hardly shows there.
        lumora = self.session(config="[set]\r\ncolor=8854111\r\n")
        self.settle(lumora)
        widths = {}
        for (name, (x, y), _), (start, _) in zip(BUTTONS, BUTTON_SPANS):
            with self.subTest(name):
                self.move_away(lumora)
                # A point of the button's top left, clear of its glyph.
                probe_point = (start + 3, 3)
                plain = self.client_pixel(lumora, *probe_point)
                xdotool("mousemove", "--window", lumora.window, x, y)
                seen = []

                def lit_with_tooltip():
                    lit = self.client_pixel(lumora, *probe_point)
                    if name == "close":
                        self.assertGreater(lit[0], lit[1] + 60, f"red highlight, got {lit}")
                    else:
                        def distance(a, b):
                            return sum(abs(p - q) for p, q in zip(a, b))
                        self.assertLess(distance(lit, ACCENT), distance(plain, ACCENT) - 20,
                                        f"accent highlight: {plain} -> {lit}")
                    # The tooltip: a light box just below the pointer, over the window's coloured body; measured
                    # once two looks agree, so never while it is being drawn.
                    box = tooltip_box(self.client_region(lumora, x - 120, y + 8, 240, 45))
                    self.assertIsNotNone(box, "no tooltip below the pointer")
                    seen.append(box)
                    self.assertEqual(seen[-2:], [box, box], "tooltip still being drawn")
                    return box
                box = eventually(lit_with_tooltip)
                widths[name] = box[2] - box[0]
                lumora.screenshot(f"hover-{name}")
        # Two-character tips are as wide as each other; "最小化" has one character more.
        self.assertTrue(near((widths["theme"],), (widths["options"],), 2), widths)
        self.assertTrue(near((widths["theme"],), (widths["close"],), 2), widths)
        self.assertGreater(widths["minimize"], widths["theme"] + 6, widths)
        # Away from the strip the highlight fades out again.
        self.move_away(lumora)
        plain = self.client_pixel(lumora, BUTTON_SPANS[3][0] + 3, 3)
        self.assertFalse(plain[0] > plain[1] + 60, plain)

    def test_theme_button_flashes_the_name_then_recolours_window_and_config(self):
        lumora = self.session()
        self.settle(lumora)
        left, top = self.client(lumora)
        # The name is drawn at (330, 23) in white, 28 pixels high.
        sampler = Sampler([(left + x, top + y) for x in range(330, 420, 3) for y in (30, 36, 42)] +
                          [(left + BODY[0], top + BODY[1])])
        sampler.start()
        lumora.press_theme_button()
        wait_until(lambda: any(values[-1] == (0, 161, 236) for _, values in sampler.samples),
                   what="the sampler seeing the body sky blue")
        sampler.stop()
        flashed = [t for t, values in sampler.samples if any(whitish(v) for v in values[:-1])]
        recoloured = [t for t, values in sampler.samples if values[-1] == (0, 161, 236)]
        self.assertTrue(flashed, "the theme name never showed")
        self.assertTrue(recoloured, "the body never turned sky blue")
        self.assertLess(flashed[0], recoloured[0])
        # The new colour's render has wiped the name away.
        self.assertFalse(any(whitish(p) for row in self.client_region(lumora, 330, 25, 90, 25) for p in row))
        self.assertEqual(lumora.config_value("color"), "15507712")
        lumora.screenshot("sky-blue")

    def test_about_window_is_skinned_in_its_own_colour_with_only_a_close_button(self):
        lumora = self.session()
        self.settle(lumora)
        lumora.open_options_menu()
        lumora.screenshot("options-menu")
        lumora.pick_menu_item(4)
        rect, _ = wait_until(lumora.about, what="about window")
        left, top = rect[0], rect[1]
        wait_until(lambda: self.screen.pixel(left + 150, top + 15) == ABOUT_COLOUR, what="about window drawn")
        for point in ((150, 15), (3, 100), (340, 100), (150, 189)):
            self.assertEqual(self.screen.pixel(left + point[0], top + point[1]), ABOUT_COLOUR, point)
        outer = blend(ABOUT_COLOUR, (0, 0, 0), 155)
        self.assertTrue(near(self.screen.pixel(left + 172, top), outer))
        self.assertTrue(near(self.screen.pixel(left, top + 100), outer))
        caption = self.screen.region(left, top + 2, ABOUT_WIDTH, 18)
        glyphs = bounding_box(caption, whitish)
        self.assertIsNotNone(glyphs, "no close glyph")
        # Only the close cross, at the right end; the empty title leaves the rest of the band bare.
        self.assertGreaterEqual(glyphs[0], ABOUT_WIDTH - 40, glyphs)
        lumora.screenshot("about")
        # Its close button closes it; the main window carries on, now in the about colour too.
        xdotool("mousemove", left + ABOUT_WIDTH - 19, top + 10, "click", 1)
        wait_until(lambda: lumora.about() is None, what="about window closed")
        self.assertTrue(lumora.alive())
        wait_until(lambda: self.client_pixel(lumora, *BODY) == ABOUT_COLOUR, what="main window in the about colour")

    def test_minimize_button_minimizes_and_the_window_restores(self):
        lumora = self.session()
        self.settle(lumora)
        lumora.click(*MINIMIZE_BUTTON)
        wait_until(lambda: not visible(), what="window minimized")
        lumora.screenshot("minimized")
        # Restored as a task bar would: the window manager activates it.
        xdotool("windowactivate", lumora.window)
        wait_until(visible, what="window restored")
        wait_until(lambda: self.client_pixel(lumora, *BODY) == LAKE_BLUE, what="body drawn again")
        caption = self.client_region(lumora, 0, 0, 300, 30)
        self.assertIsNotNone(bounding_box(caption, whitish), "title drawn again")
        self.assertTrue(lumora.alive())
        lumora.screenshot("restored")

    def test_dragging_the_body_or_the_caption_moves_the_window(self):
        lumora = self.session()
        self.settle(lumora)
        for name, (x, y), (dx, dy) in (("body", BODY, (-90, -70)), ("caption", CAPTION, (60, 40))):
            with self.subTest(name):
                (left, top, _, _), _ = lumora.window_rect()
                xdotool("mousemove", "--sync", left + x, top + y)
                xdotool("mousedown", 1)
                for step in range(1, 11):
                    drag_step(lumora, (left + x, top + y), (left, top), (dx * step // 10, dy * step // 10))
                xdotool("mouseup", 1)
                wait_until(lambda: lumora.window_rect()[0][:2] == (left + dx, top + dy),
                           what=f"window moved by ({dx}, {dy})")
                self.settle(lumora)
                self.assertEqual(self.client_pixel(lumora, 12, 200), LAKE_BLUE)
                lumora.screenshot(f"dragged-by-{name}")

    def check_closes_after_the_effect(self, close):
        lumora = self.session()
        self.settle(lumora)
        left, top = self.client(lumora)
        background = self.screen.pixel(left + WIDTH // 2, top + HEIGHT + 20)
        lumora.screenshot("before-close")
        sampler = Sampler([(left + 350, top + 110), (left + 8, top + 300)])
        sampler.start()
        wait_until(lambda: sampler.samples, what="the sampler's first look at the window")
        close(lumora)
        self.assertEqual(lumora.wait_ended(timeout=15), 0)
        wait_until(lambda: sampler.samples[-1][1][0] == background, what="the desktop where the window was")
        sampler.stop()
        centre = [values[0] for _, values in sampler.samples]
        edge = [values[1] for _, values in sampler.samples]
        # The centre fades from the theme colour to the desktop through blended colours...
        between = [c for c in centre if c not in (LAKE_BLUE, background)]
        self.assertGreaterEqual(len(set(between)), 3, f"no fade: {centre}")
        self.assertEqual(centre[0], LAKE_BLUE)
        self.assertEqual(centre[-1], background)
        # ...while the window shrinks away from its edges for a moment.
        self.assertIn(background, edge[:-1], f"never shrank: {edge}")

    def test_close_button_ends_the_program_after_the_closing_animation(self):
        self.check_closes_after_the_effect(lambda lumora: lumora.click(*CLOSE_BUTTON))

    def test_alt_f4_ends_the_program_after_the_closing_animation(self):
        def alt_f4(lumora):
            xdotool("windowactivate", "--sync", lumora.window)
            lumora.key("alt+F4")
        self.check_closes_after_the_effect(alt_f4)


if __name__ == "__main__":
    unittest.main()
