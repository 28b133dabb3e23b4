"""The skinned controls as the user meets them: ResultList filled by a run over the skin with its header drawn
after the rows, the scroll overlay over the real bar following the scroll, UrlBox's frame on hover, pasting
into UrlBox, StatusLine's changing texts, the about text under the wheel and a theme switch repainting every
control and both canvases. Pixels are read from the screen; a screenshot is kept for every state.

The bundled site is started here on LUMORA_SITE_PORT, the port the Windows build was made for."""
import subprocess
import unittest

from lumora_gui import (IDS, SURFACE, BundledSite, GuiTestCase, colour_of, eventually, module_site, wait_until,
                        xdotool)

PORT = BundledSite.PORT
SITE = "127.0.0.1:%d" % PORT
RUN_WAIT_S = 120.0

SKY_BLUE = 15507712
VIOLET = 8854111
LAKE_BLUE = 14662942
ACCENT = (0x22, 0xCA, 0xDD)
PLAYLIST_DONE = "悦单解析完成！"
PLAYLIST_START = "正在解析悦单页面信息..."

# Places of MainWindow's controls in its client area.
URL_BOX = (122, 64, 470, 20)
RESULT_LIST = (30, 135, 640, 259)
STATUS_LINE = (59, 400, 592, 24)
URL_BOX_ICON = (93, 60, 28, 28)
STATUS_ICON = (32, 403, 16, 16)

setUpModule, tearDownModule = module_site("controls")


def blend(under, over, alpha):
    return tuple((o * alpha + u * (255 - alpha) + 127) // 255 for u, o in zip(under, over))


def near(a, b, tolerance=8):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Region:
    """A rectangle of the screen, read once: pixels by client coordinates of the window it was taken from."""

    def __init__(self, origin, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h
        raw = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{origin[0] + x}+{origin[1] + y}",
                              "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=30).stdout
        self.raw = raw

    def at(self, x, y):
        i = ((y - self.y) * self.w + (x - self.x)) * 3
        return tuple(self.raw[i:i + 3])

    def differing(self, other, tolerance=8):
        return sum(1 for yy in range(self.y, self.y + self.h) for xx in range(self.x, self.x + self.w)
                   if not near(self.at(xx, yy), other.at(xx, yy), tolerance))


class ControlsTest(GuiTestCase):

    def origin(self, lumora):
        (left, top, _, _), _ = lumora.window_rect()
        return left, top

    def region(self, lumora, x, y, w, h):
        return Region(self.origin(lumora), x, y, w, h)

    def run_playlist(self, lumora, number):
        lumora.click_url_box()
        lumora.type("http://%s/playlist/%s" % (SITE, number))
        lumora.key("Return")
        wait_until(lambda: lumora.status() == PLAYLIST_DONE, timeout=RUN_WAIT_S, interval=0.2, what="playlist run")

    def bar_column(self, lumora):
        """The middle column of the vertical scroll bar's place, top to bottom."""
        x, y, w, h = RESULT_LIST
        column = self.region(lumora, x + w - 11, y + 2, 1, h - 4)
        return [column.at(x + w - 11, yy) for yy in range(y + 2, y + h - 2)]

    @staticmethod
    def thumb_centre(column):
        """Where along the column (0 top, 1 bottom) the thumb lies: the longest run of pixels clearly lighter than
        the track, which is the column's most common colour."""
        counts = {}
        for pixel in column:
            counts[pixel] = counts.get(pixel, 0) + 1
        track = sum(max(counts, key=counts.get))
        best, run_start, best_start = 0, None, 0
        for i, pixel in enumerate(column + [(0, 0, 0)]):
            if sum(pixel) > track + 40:
                run_start = i if run_start is None else run_start
            elif run_start is not None:
                if i - run_start > best:
                    best, best_start = i - run_start, run_start
                run_start = None
        return (best_start + best / 2) / len(column) if best else None

    def test_rows_from_a_run_repaint_over_the_skin_with_the_header_after_them(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % SKY_BLUE)
        self.run_playlist(lumora, 12)
        self.assertEqual(len(lumora.rows()), 12)
        sky = colour_of(SKY_BLUE)
        x, y, w, h = RESULT_LIST
        first = lumora.row_rect(0)

        def drawn():
            area = self.region(lumora, x, y, w, h)
            # Below the last row and right of the links: the skin, not the list's white.
            self.assertTrue(near(area.at(x + w // 2, y + h - 12), sky), area.at(x + w // 2, y + h - 12))
            self.assertTrue(near(area.at(x + w - 30, y + 40), sky), area.at(x + w - 30, y + 40))
            # The header is there over the rows: accent-tinted panels with the column names in dark text.
            header_row = [area.at(xx, y + 4) for xx in range(x + 4, x + w - 4)]
            self.assertTrue(all(not near(p, sky, 4) for p in header_row[::25]), header_row[::25])
            dark = [p for yy in range(y + 4, y + 18) for p in [area.at(xx, yy) for xx in range(x + 8, x + 60)]
                    if sum(p) < 200]
            self.assertGreater(len(dark), 10, "the first column's name is drawn")
            # A row's text is drawn: some dark pixels on the first row.
            text = [area.at(xx, (first[1] + first[3]) // 2) for xx in range(first[0] + 4, first[0] + 120)]
            self.assertTrue(any(sum(p) < 300 for p in text))
        eventually(drawn)
        lumora.screenshot("rows")

    def test_scroll_overlay_covers_the_real_bar_and_follows_the_scroll(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % SKY_BLUE)
        self.run_playlist(lumora, 200)
        self.assertEqual(len(lumora.rows()), 200)

        def overlay_at_the_top():
            top_column = self.bar_column(lumora)
            # The overlay's track is the skin lightened by white, never the system's grey bar.
            track = top_column[len(top_column) // 2]
            self.assertGreater(track[2], 200, track)
            self.assertFalse(near(track, (track[0], track[0], track[0]), 12), "not a grey system bar")
            start = self.thumb_centre(top_column)
            self.assertIsNotNone(start)
            self.assertLess(start, 0.25)
        eventually(overlay_at_the_top)
        lumora.screenshot("top")

        lumora.select_row(0)
        lumora.key("End")
        x, y, w, h = RESULT_LIST

        def overlay_at_the_end():
            end = self.thumb_centre(self.bar_column(lumora))
            self.assertIsNotNone(end)
            self.assertGreater(end, 0.7)
            # The horizontal bar, which the system redraws whenever the vertical one moves, is the overlay's
            # too: the theme's blue lightened, not the system's grey.
            red, green, blue = lumora.pixel(x + w // 2, y + h - 11)
            self.assertGreater(blue - red, 60, (red, green, blue))
        eventually(overlay_at_the_end)
        lumora.screenshot("end")

    def test_url_box_frame_turns_to_the_accent_on_hover_and_back(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % VIOLET)
        violet = colour_of(VIOLET)
        x, y, w, h = URL_BOX
        # The focus goes to the list first: the frame then shows hover alone. (A press on the bare window would
        # start moving it.)
        lumora.click(RESULT_LIST[0] + 300, RESULT_LIST[1] + 200)
        xdotool("mousemove", "--window", lumora.window, *SURFACE)
        normal = blend(violet, (0, 0, 0), 80)
        hot = blend(violet, ACCENT, 200)
        wait_until(lambda: near(lumora.pixel(x, y + h // 2), normal), what="plain frame", timeout=5)
        lumora.screenshot("normal")
        xdotool("mousemove", "--window", lumora.window, x + w - 8, y + h // 2)
        wait_until(lambda: near(lumora.pixel(x, y + h // 2), hot), what="accent frame", timeout=5)
        lumora.screenshot("hover")
        xdotool("mousemove", "--window", lumora.window, *SURFACE)
        wait_until(lambda: near(lumora.pixel(x, y + h // 2), normal), what="plain frame again", timeout=5)
        lumora.screenshot("left")

    def test_pasting_into_the_url_box_leaves_no_opaque_patches(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % LAKE_BLUE)
        lake = colour_of(LAKE_BLUE)
        x, y, w, h = URL_BOX

        def marks():
            """What differs from the skin where the long address reaches and the short one does not."""
            band = self.region(lumora, x + 150, y + 4, w - 190, h - 8)
            return [(xx, yy) for yy in range(band.y, band.y + band.h) for xx in range(band.x, band.x + band.w)
                    if not near(band.at(xx, yy), lake, 10)]

        def paste_over_all(address):
            lumora.key("End", "shift+Home")
            lumora.paste(address)
            wait_until(lambda: lumora.control_text("kUrlBoxId") == address, what="pasted address in UrlBox")

        lumora.click_url_box()
        paste_over_all("http://www.example.com/a/very/long/address/WWWWWWWWWWWWWWWWWWWWWWWWWWWW")
        wait_until(marks, what="the long address drawn over the band")
        lumora.screenshot("long")
        paste_over_all("http://a.b/c")
        # Where the long address was and the short one is not: the skin in every pixel.
        eventually(lambda: self.assertEqual(marks()[:10], []))
        lumora.screenshot("short")

    def test_status_line_changes_leave_no_trace_of_the_old_text(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % VIOLET)
        watch = lumora.start_status_watch(PLAYLIST_DONE)
        self.run_playlist(lumora, 1)
        changes, reached = lumora.finish_status_watch(watch)
        self.assertTrue(reached)
        self.assertIn(PLAYLIST_START, [text for _, text in changes], "a longer text was shown before")
        violet = colour_of(VIOLET)
        x, y, w, h = STATUS_LINE

        # The line is drawn a moment after its text is set: wait for the end text's picture.
        def end_text_alone():
            # "悦单解析完成！" takes about 90 pixels; the longer text before it reached well past 120.
            band = self.region(lumora, x + 110, y + 2, 120, h - 4)
            traces = [(xx, yy) for yy in range(band.y, band.y + band.h) for xx in range(band.x, band.x + band.w)
                      if not near(band.at(xx, yy), violet, 10)]
            self.assertEqual(traces[:10], [])
            # The text itself is white on the theme colour, not the black the skin gives a label by default.
            text = self.region(lumora, x, y + 2, 100, h - 4)
            white = sum(1 for yy in range(text.y, text.y + text.h) for xx in range(text.x, text.x + text.w)
                        if near(text.at(xx, yy), (255, 255, 255), 40))
            dark = sum(1 for yy in range(text.y, text.y + text.h) for xx in range(text.x, text.x + text.w)
                       if sum(text.at(xx, yy)) < 120)
            self.assertGreater(white, 40)
            self.assertEqual(dark, 0)
        eventually(end_text_alone)
        lumora.screenshot("done")

    def test_about_text_scrolls_with_the_wheel(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % SKY_BLUE)
        lumora.open_options_menu()
        lumora.pick_menu_item(4)
        rect, _ = wait_until(lumora.about, what="about window")
        left, top = rect[0], rect[1]
        box = (8, 32, 328, 152)
        text_area = (left + box[0] + 4, top + box[1] + 4, box[2] - 30, box[3] - 8)
        bar = (left + box[0] + box[2] - 12, top + box[1] + 20, 1, box[3] - 40)

        def grab(area):
            return Region((0, 0), *area)

        text_box = IDS["kAboutTextBoxId"]
        xdotool("mousemove", left + box[0] + 100, top + box[1] + 60, "click", "1")
        wait_until(lambda: lumora.focus()[:1] == [text_box], what="the about text focused by the click")
        xdotool("key", "ctrl+Home")
        wait_until(lambda: lumora.focus() == [text_box, 0, 0], what="the caret at the start of the about text")

        def text_shown():
            shown = grab(text_area)
            dark = sum(1 for yy in range(shown.y, shown.y + shown.h) for xx in range(shown.x, shown.x + shown.w)
                       if sum(shown.at(xx, yy)) < 200)
            self.assertGreater(dark, 100, "the about text is drawn")
            return shown
        first_text, first_bar = eventually(text_shown), grab(bar)
        lumora.screenshot("about-top")
        xdotool("click", "--repeat", 3, "5")

        def scrolled_down():
            self.assertGreater(grab(text_area).differing(first_text), 200, "the text moved")
            self.assertGreater(grab(bar).differing(first_bar), 3, "the overlay's thumb moved")
        eventually(scrolled_down)
        lumora.screenshot("about-scrolled")
        xdotool("click", "--repeat", 3, "4")
        # Back at the top the text box looks as it did: nothing of the scrolled text stayed behind.
        eventually(lambda: self.assertLess(grab(text_area).differing(first_text), 40))
        lumora.key("alt+F4")
        wait_until(lambda: lumora.about() is None, what="about window closed")

    def test_theme_switch_repaints_every_control_and_both_canvases(self):
        lumora = self.session(config="[set]\r\ncolor=%d\r\n" % LAKE_BLUE)
        self.run_playlist(lumora, 1)  # a row in the list
        lake, sky = colour_of(LAKE_BLUE), colour_of(SKY_BLUE)
        probes = {
            "window": SURFACE,
            "url box edit": (URL_BOX[0] + 300, URL_BOX[1] + URL_BOX[3] // 2),
            "list rows": (RESULT_LIST[0] + 320, RESULT_LIST[1] + 150),
            "status line": (STATUS_LINE[0] + 300, STATUS_LINE[1] + 12),
            "url box icon corner": URL_BOX_ICON[:2],
            "status icon corner": STATUS_ICON[:2],
        }

        def off_colour(colour):
            """The probes whose pixel is not the colour, with what they show."""
            window = self.region(lumora, 0, 0, 700, 436)
            return {name: window.at(*point) for name, point in probes.items() if not near(window.at(*point), colour)}

        eventually(lambda: self.assertEqual(off_colour(lake), {}))
        icon_before = self.region(lumora, *URL_BOX_ICON)
        status_icon_before = self.region(lumora, *STATUS_ICON)
        lumora.press_theme_button()
        cx, cy = URL_BOX_ICON[0] + 14, URL_BOX_ICON[1] + 14

        def repainted():
            self.assertEqual(off_colour(sky), {})
            # The images themselves did not change: the house is as white as before.
            icon_after = self.region(lumora, *URL_BOX_ICON)
            self.assertEqual(icon_after.at(cx, cy), icon_before.at(cx, cy))
            self.assertGreater(icon_after.differing(icon_before), 20, "the background behind it changed")
            self.assertGreater(self.region(lumora, *STATUS_ICON).differing(status_icon_before), 5)
        eventually(repainted)
        lumora.screenshot("sky-blue")

if __name__ == "__main__":
    unittest.main()
