"""One run at a time, many videos at once: a long playlist listed whole and in order while its replies come back
250 ms late, a second Enter that replaces the run going, Esc that cancels it, and closing the window mid-run.
The site is started here with every reply delayed, as on a slow line: slow enough that a run of 200 videos
(eight asked about at once, some 6 s) is still going when the scenario steps in."""
import glob
import os
import re

from lumora_gui import GuiTestCase, module_site, wait_until
from test_runs import (PLAYLIST_DONE, SITE, clear_site_log, expected_rows, requested_paths, service_path,
                       site_get)

DELAY_MS = 250
RUN_WAIT_S = 120.0
CANCELLED = "解析已取消！"
IMPORT_ITEM = 3
# Videos a run asks about at once: a run that is stopped may still have this many requests on their way.
VIDEOS_AT_ONCE = 8

setUpModule, tearDownModule = module_site("run-lifecycle", "--delay-ms", DELAY_MS)


def playlist_ids(number):
    page = site_get("/playlist/%d" % number).decode("utf-8")
    return re.findall(r'data-id=(\d+)', page)


class RunLifecycleTest(GuiTestCase):

    def setUp(self):
        clear_site_log()

    def wait_rows(self, lumora, at_least):
        return wait_until(lambda: len(lumora.rows()) >= at_least, timeout=RUN_WAIT_S, interval=0.1,
                          what="%d rows" % at_least)

    def test_long_playlist_is_listed_whole_and_in_order(self):
        lumora = self.session(name="lifecycle-playlist-200")
        ids = playlist_ids(200)
        self.assertEqual(len(ids), 200)
        lumora.enter_address("http://%s/playlist/200" % SITE)
        wait_until(lambda: lumora.status() == PLAYLIST_DONE, timeout=RUN_WAIT_S, interval=0.2, what="end text")
        expected = [row for video_id in ids for row in expected_rows(video_id, batch=True)]
        self.assertEqual(lumora.rows(), expected)

    def test_second_enter_replaces_the_run_going(self):
        lumora = self.session(name="lifecycle-second-enter")
        lumora.enter_address("http://%s/playlist/200" % SITE)
        self.wait_rows(lumora, 3)
        lumora.enter_address("http://%s/playlist/12" % SITE)
        wait_until(lambda: lumora.status() == PLAYLIST_DONE, timeout=RUN_WAIT_S, interval=0.2, what="end text")
        expected = [row for video_id in playlist_ids(12) for row in expected_rows(video_id, batch=True)]
        self.assertEqual(lumora.rows(), expected)
        # The first run asks for nothing more once the second has started: when no thread of either run is left,
        # the site has heard of the first run's videos after the second run's page only for those that were
        # already on their way.
        lumora.wait_runs_ended()
        paths = requested_paths()
        first_run_videos = {service_path(v) for v in playlist_ids(200)}
        late = [p for p in paths[paths.index("/playlist/12"):] if p in first_run_videos]
        self.assertLessEqual(len(late), VIDEOS_AT_ONCE, late)
        self.assertEqual(lumora.rows(), expected)
        self.assertEqual(lumora.status(), PLAYLIST_DONE)

    def test_escape_cancels_and_keeps_the_rows(self):
        lumora = self.session(name="lifecycle-escape")
        lumora.enter_address("http://%s/playlist/200" % SITE)  # the focus stays in UrlBox's edit field
        self.wait_rows(lumora, 3)
        lumora.key("Escape")
        wait_until(lambda: lumora.status() == CANCELLED, timeout=30, interval=0.1, what="cancelled text")
        asked = len(requested_paths())
        kept = lumora.rows()
        self.assertGreaterEqual(len(kept), 3)
        self.assertLess(len(kept), 200)
        ids = playlist_ids(200)
        expected = [row for video_id in ids[:len(kept)] for row in expected_rows(video_id, batch=True)]
        self.assertEqual(kept, expected)
        # A run that went on would keep asking and adding rows. When no thread of it is left, the site has been
        # asked since the cancel only about videos that were already on their way.
        lumora.wait_runs_ended()
        self.assertLessEqual(len(requested_paths()) - asked, VIDEOS_AT_ONCE)
        self.assertEqual(lumora.rows(), kept)
        self.assertEqual(lumora.status(), CANCELLED)

    def test_enter_on_the_running_address_or_an_empty_box_leaves_the_run(self):
        # Here, where a run of 200 videos takes seconds, the run is surely still going when the keys come.
        lumora = self.session(name="lifecycle-enter-again")
        address = "http://%s/playlist/200" % SITE
        lumora.enter_address(address)
        self.wait_rows(lumora, 3)
        lumora.key("Return")  # UrlBox unchanged
        lumora.click_url_box()
        lumora.key("Return")  # UrlBox empty
        wait_until(lambda: lumora.status() == PLAYLIST_DONE, timeout=RUN_WAIT_S, interval=0.2, what="end text")
        self.assertEqual(len(lumora.rows()), 200)
        self.assertEqual(requested_paths().count("/playlist/200"), 1)

    def test_closing_mid_run_ends_at_once_without_a_temporary_file(self):
        lumora = self.session(name="lifecycle-close")
        text = "".join("http://%s/video/%s\r\n" % (SITE, v) for v in playlist_ids(200))
        lumora.offer_clipboard(text)
        lumora.open_options_menu()
        lumora.pick_menu_item(IMPORT_ITEM)
        self.wait_rows(lumora, 3)
        self.assertEqual(len(glob.glob(os.path.join(lumora.folder, "*.dat"))), 1, "the run's temporary file")
        lumora.key("alt+F4")
        self.assertEqual(lumora.wait_ended(timeout=10), 0)
        self.assertEqual(glob.glob(os.path.join(lumora.folder, "*.dat")), [])
