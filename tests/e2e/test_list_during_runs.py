"""The list answers while a long run fills it: a click draws the row selected at once, the arrow keys, the list
menu, the wheel and Ctrl+C all work during the run, and the run still lists every video in order. The site
answers every request 600 ms late, so a run of 200 videos (eight asked about at once) takes some 15 s."""
import time

from lumora_gui import GuiTestCase, module_site, read_x_clipboard, wait_until, xdotool
from test_controls import Region
from test_run_lifecycle import playlist_ids
from test_runs import PLAYLIST_DONE, SITE, clear_site_log, expected_rows

DELAY_MS = 600
RUN_WAIT_S = 120.0
# How soon a click's selection must be on the screen.
SELECTION_SHOWN_S = 0.2

setUpModule, tearDownModule = module_site("list-during-runs", "--delay-ms", DELAY_MS)


# Pixels of a row that change when the list draws it selected (its text turns to the selection's colour and
# the focus frame goes round it); an unselected row drawn again differs in none.
CHANGED_BY_SELECTION = 40


class ListDuringRunTest(GuiTestCase):

    def setUp(self):
        clear_site_log()

    def row_place(self, lumora, row):
        """Where row `row` is: the window's origin on the screen and the row's rectangle in the window. Read once,
        so that looking at the row again takes only a screen grab."""
        (left, top, _, _), _ = lumora.window_rect()
        return (left, top), lumora.row_rect(row)

    def row_picture(self, place):
        """The row at `place` as it is on the screen now."""
        origin, (left, top, right, bottom) = place
        return Region(origin, left, top, min(right, 600) - left, bottom - top)

    def drawn_selected(self, place, plain):
        return self.row_picture(place).differing(plain) >= CHANGED_BY_SELECTION

    def assert_run_going(self, lumora):
        self.assertNotEqual(lumora.status(), PLAYLIST_DONE, "the run ended before the scenario was done")

    def test_a_long_run_leaves_the_list_answering_and_lists_everything_in_order(self):
        lumora = self.session()
        ids = playlist_ids(200)
        lumora.enter_address("http://%s/playlist/200" % SITE)
        wait_until(lambda: len(lumora.rows()) >= 14, timeout=RUN_WAIT_S, interval=0.1, what="a page of rows")

        # A click on the third row: the row is drawn selected at once, while the run goes on. The rows stay where
        # they are: new ones go below them and the view does not move.
        at_third, at_fourth = self.row_place(lumora, 2), self.row_place(lumora, 3)
        third, fourth = self.row_picture(at_third), self.row_picture(at_fourth)
        _, (left, top, _, bottom) = at_third
        lumora.click(left + 40, (top + bottom) // 2)
        clicked = time.monotonic()
        shown = wait_until(lambda: self.drawn_selected(at_third, third) and time.monotonic(), interval=0.005,
                           what="the clicked row drawn selected")
        lumora.screenshot("selected")
        self.assertLessEqual(shown - clicked, SELECTION_SHOWN_S)
        self.assertEqual(lumora.list_state()[0], 2)
        self.assertFalse(self.drawn_selected(at_fourth, fourth), "only the clicked row looks selected")
        self.assert_run_going(lumora)

        # Down moves the selection, on the screen too.
        lumora.key("Down")
        wait_until(lambda: lumora.list_state()[0] == 3, what="the next row selected")
        wait_until(lambda: self.drawn_selected(at_fourth, fourth) and not self.drawn_selected(at_third, third),
                   what="the selection drawn on the next row")

        # A right click opens the list menu; Esc closes it.
        lumora.open_list_menu(3)
        lumora.key("Escape")
        wait_until(lambda: lumora.menu_rect() is None, what="menu closed")

        # The wheel scrolls the list.
        xdotool("mousemove", "--window", lumora.window, 350, 300, "click", "--repeat", 2, "5")
        wait_until(lambda: lumora.list_state()[1] > 0, what="the list scrolled by the wheel")

        # Ctrl+C copies the selected row's link.
        lumora.key("ctrl+c")
        fourth = expected_rows(ids[3], batch=True)[0]
        wait_until(lambda: read_x_clipboard() == fourth[3], what="the fourth row's link copied")
        self.assert_run_going(lumora)
        lumora.screenshot("during-run")

        wait_until(lambda: lumora.status() == PLAYLIST_DONE, timeout=RUN_WAIT_S, interval=0.2, what="end text")
        expected = [row for video_id in ids for row in expected_rows(video_id, batch=True)]
        self.assertEqual(lumora.rows(), expected)
        self.assertEqual(lumora.list_state()[0], 3)
