"""The resolution runs and the list actions as the user meets them, against the bundled site: a single video, a
playlist with auto-export, an artist list, a clipboard batch, copying, removing and exporting rows, and the
service's faults. Rows are read from the list control, files from the program's folder, the clipboard through
xclip, and the requests the program made from the site's request log.

The site is started here (setUpModule) on LUMORA_SITE_PORT, the port the Windows build was made for."""
import datetime
import glob
import json
import os
import re
import subprocess
import unittest
import urllib.request

from lumora_gui import (BundledSite, IDS, INVALID_ADDRESS, GuiTestCase, ROOT, probe_ok,
                        module_site, read_x_clipboard, wait_until, xdotool)

PORT = BundledSite.PORT
SITE = "127.0.0.1:%d" % PORT
SLOW_MS = 8000
PAGE_DELAY_MS = 40000  # beyond the program's 30 s receive time-out
RUN_WAIT_S = 120.0

# Texts the program shows (GBK inside, UTF-8 here).
SINGLE_START = "正在解析..."
VIDEO_DONE = "该页获取完成！"
VIDEO_FAILED = "该页获取失败！"
PLAYLIST_START = "正在解析悦单页面信息..."
PLAYLIST_DONE = "悦单解析完成！"
FAN_CLUB_START = "正在解析饭团页面信息..."
FAN_CLUB_DONE = "饭团解析完成！"
BATCH_PROGRESS = "正在批量解析... 提示：地址不能有空行"
BATCH_DONE = "批量任务解析完成！"
EXPORT_DONE = "下载列表文件已生成！"
EXPORT_FAILED = "下载列表文件生成失败！"

# ListMenu items in menu order, and OptionsMenu's ImportItem.
COPY_LINK, COPY_ALL, EXPORT, REMOVE, REMOVE_ALL = 1, 2, 3, 4, 5
IMPORT_ITEM = 3

AUTO_EXPORT_ON = "[set]\r\nsave=true\r\n"

setUpModule, tearDownModule = module_site("runs", "--slow-ms", SLOW_MS)


# --- the site's side ---------------------------------------------------------------------------------------

def site_get(path):
    with urllib.request.urlopen("http://%s%s" % (SITE, path), timeout=10) as reply:
        return reply.read()


def clear_site_log():
    site_get("/__log/clear")


def requested_paths():
    lines = site_get("/__log").decode("utf-8").splitlines()
    return [json.loads(line)["path"] for line in lines if line.strip()]


def service_path(video_id):
    return "/api/client/get-video-file-info?json=true&videoId=" + video_id


with open(os.path.join(ROOT, "tools", "site", "catalogue.json"), encoding="utf-8") as _f:
    CATALOGUE = json.load(_f)
VIDEOS = {v["id"]: v for v in CATALOGUE["videos"]}


def size_text(size):
    """The size column for a byte count: megabytes, one decimal at most, halves away from zero."""
    if not isinstance(size, int):
        return "0MB"
    tenths = int(abs(size) / 1048576.0 * 10 + 1e-12 + 0.5)
    value = tenths / 10 if size >= 0 else -tenths / 10
    return ("%.13g" % value) + "MB"


def video(video_id):
    """Title and levels of a catalogued or generated video, as the service gives them."""
    if video_id in VIDEOS:
        return VIDEOS[video_id]
    syn = CATALOGUE["synthetic"]
    n = int(video_id)
    names = syn["levelNames"]
    base = syn["baseSize"] + (n % 1000) * 1024
    return {"title": "%s%d" % (syn["titlePrefix"], n - syn["first"] + 1),
            "levels": [{"name": names[i], "size": base * (i + 1) * (i + 1)}
                       for i in range(2 + n % (len(names) - 1))]}


def expected_rows(video_id, batch):
    """The rows one video gives: every level for a single video, the last one in a batch run."""
    entry = video(video_id)
    levels = list(enumerate(entry["levels"], 1))
    if batch:
        levels = levels[-1:]
    return [[entry["title"], level["name"], size_text(level["size"]),
             "http://%s%s" % (SITE, level["path"]) if "path" in level else
             "http://%s/media/%s/%d.mp4" % (SITE, video_id, number)] for number, level in levels]


def downlist_bytes(rows):
    return b"".join(("filename=%s-%s&fileurl=%s\r\n" % (quality, title, url)).encode("gbk")
                    for title, quality, _size, url in rows)


DATE_NAME = re.compile(r"^(\d+)年(\d+)月(\d+)日(?:(\d+)时(?:(\d+)分(?:(\d+)秒)?)?)?( \(\d+\))?\.downlist$")


class RunsTestCase(GuiTestCase):

    def setUp(self):
        clear_site_log()

    # --- driving ---

    def enter_address(self, lumora, address):
        lumora.click_url_box()
        lumora.type(address)
        lumora.key("Return")

    def wait_status(self, lumora, text, timeout=RUN_WAIT_S):
        wait_until(lambda: lumora.status() == text, timeout=timeout, interval=0.2, what="status " + text)

    def window_thread_done(self):
        """Returns once the window's thread has finished what it was doing (a menu item's action): a command
        sent to the window is answered only then."""
        probe_ok("send", 0)

    def list_menu(self, lumora, item, row=None):
        """Right-clicks into ResultList (on `row` when given, which selects it) and picks a ListMenu item."""
        lumora.open_list_menu(row)
        lumora.pick_menu_item(item)

    def import_from_clipboard(self, lumora, text):
        lumora.offer_clipboard(text)
        lumora.open_options_menu()
        lumora.pick_menu_item(IMPORT_ITEM)

    # --- observing ---

    def exports(self, lumora):
        return sorted(os.path.basename(p) for p in glob.glob(os.path.join(lumora.folder, "*.downlist")))

    def read_export(self, lumora, name):
        with open(os.path.join(lumora.folder, name), "rb") as f:
            return f.read()

    def assert_pages_then_their_videos(self, pages):
        """`pages` is [(page path, [service paths of its videos])]: every path was asked for once, the pages in
        their order and each before its own videos; a page's videos are asked for together, in any order."""
        paths = requested_paths()
        expected = [path for page, videos in pages for path in [page] + videos]
        self.assertEqual(sorted(paths), sorted(expected))
        page_positions = [paths.index(page) for page, _videos in pages]
        self.assertEqual(page_positions, sorted(page_positions))
        for page, videos in pages:
            for path in videos:
                self.assertLess(paths.index(page), paths.index(path), path)

    def assert_named_for_now(self, name, before, after):
        """The export's name is the local date and time of the export, trailing zero parts left out."""
        match = DATE_NAME.match(name)
        self.assertIsNotNone(match, name)
        year, month, day, hour, minute, second = (int(v) if v else 0 for v in match.groups()[:6])
        stamp = datetime.datetime(year, month, day, hour, minute, second)
        self.assertTrue(before.replace(microsecond=0) - datetime.timedelta(seconds=1) <= stamp <= after, name)


class SingleVideoTest(RunsTestCase):

    def test_three_levels_give_three_rows_in_reply_order(self):
        lumora = self.session()
        address = "http://%s/video/1000001" % SITE
        self.enter_address(lumora, address)
        self.wait_status(lumora, VIDEO_DONE)
        rows = lumora.rows()
        self.assertEqual(rows, [
            ["晴天的约定", "普清", "5MB", "http://%s/media/1000001/1.mp4" % SITE],
            ["晴天的约定", "高清", "11.8MB", "http://%s/media/1000001/2.mp4" % SITE],
            ["晴天的约定", "超清", "55MB", "http://%s/media/1000001/3.mp4" % SITE],
        ])
        self.assertEqual(requested_paths(), [service_path("1000001")])
        self.assertEqual(self.exports(lumora), [], "a single video is never exported by itself")

    def test_reply_quirks_show_as_the_service_gives_them(self):
        # Sizes of 2 GiB and more keep their size; a quoted size is 0MB; a sub-title before the title wins;
        # escaped slashes stay escaped.
        cases = [
            ("1000019", [["演唱会全程蓝光版", "高清", "1024MB"], ["演唱会全程蓝光版", "超清", "2048MB"],
                         ["演唱会全程蓝光版", "蓝光", "2457.6MB"]]),
            ("1000016", [["大小未知", "普清", "0MB"], ["大小未知", "高清", "0MB"]]),
            ("1000017", [["副标题在前", "普清", "0MB"], ["副标题在前", "高清", "55MB"]]),
            ("1000018", [["摇滚\\/民谣 串烧", "普清", "3MB"], ["摇滚\\/民谣 串烧", "高清", "9MB"]]),
        ]
        lumora = self.session()
        for video_id, rows in cases:
            with self.subTest(video_id):
                self.enter_address(lumora, "http://%s/video/%s" % (SITE, video_id))
                # The end text is the same for every case: wait for the rows instead.
                got = wait_until(lambda: [r[:3] for r in lumora.rows()] == rows and lumora.rows(),
                                 timeout=RUN_WAIT_S, what="rows of " + video_id)
                if video_id == "1000018":
                    self.assertTrue(got[0][3].startswith("http:\\/\\/%s\\/media" % SITE))

    def test_unknown_id_fails_without_a_row(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/9999999" % SITE)
        self.wait_status(lumora, VIDEO_FAILED)
        self.assertEqual(lumora.rows(), [])

    def test_id_cannot_change_the_service_query(self):
        # The id after the last "/" carries a query of its own: it reaches the service as one value.
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/1000001&videoId=1000002" % SITE)
        self.wait_status(lumora, VIDEO_FAILED)
        self.assertEqual(requested_paths(), [service_path("1000001%26videoId%3D1000002")])
        self.assertEqual(lumora.rows(), [])


class PlaylistTest(RunsTestCase):

    def test_twelve_videos_with_auto_export(self):
        # One video after the other: each progress text stands while its video is asked about. With several
        # at once, a video's progress and done texts are set in one step of the window, and a progress text
        # lives only while its rows go in, too briefly to be seen from outside.
        lumora = self.session(config=AUTO_EXPORT_ON + "threads=1\r\n")
        ids = CATALOGUE["playlists"]["12"]["videos"]
        watch = lumora.start_status_watch(EXPORT_DONE, timeout_ms=int(RUN_WAIT_S * 1000))
        before = datetime.datetime.now()
        self.enter_address(lumora, "http://%s/playlist/12" % SITE)
        changes, reached = lumora.finish_status_watch(watch)
        after = datetime.datetime.now()
        self.assertTrue(reached, changes)

        # Every text seen belongs to the run's sequence, in its order. A watcher misses short-lived ones: the
        # texts of videos answered together are set in one step of the window, and only the last stays.
        sequence = [PLAYLIST_START]
        for i in range(1, 13):
            sequence += ["正在解析第%d页/共12页" % i, VIDEO_DONE]
        sequence += [PLAYLIST_DONE, EXPORT_DONE]
        seen = [text for _stamp, text in changes if text not in ("", "就绪！")]
        position = 0
        for text in seen:
            self.assertIn(text, sequence[position:], seen)
            position = sequence.index(text, position) + 1
        self.assertTrue(any(text.startswith("正在解析第") for text in seen), seen)

        rows = lumora.rows()
        expected = [row for video_id in ids for row in expected_rows(video_id, batch=True)]
        self.assertEqual(rows, expected)
        self.assert_pages_then_their_videos([("/playlist/12", [service_path(v) for v in ids])])

        names = self.exports(lumora)
        self.assertEqual(len(names), 1, names)
        self.assert_named_for_now(names[0], before, after)
        self.assertEqual(self.read_export(lumora, names[0]), downlist_bytes(expected))

    def test_one_row_is_not_exported(self):
        lumora = self.session(config=AUTO_EXPORT_ON)
        self.enter_address(lumora, "http://%s/playlist/1" % SITE)
        self.wait_status(lumora, PLAYLIST_DONE)
        self.assertEqual(lumora.rows(), expected_rows("1000001", batch=True))
        # The export would come after the end text, on the run's thread: once that thread has ended, it is no
        # longer to come.
        lumora.wait_runs_ended()
        self.assertEqual(self.exports(lumora), [])
        self.assertEqual(lumora.status(), PLAYLIST_DONE, "the run's own end text stays")

    def test_unknown_video_is_skipped(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/playlist/3" % SITE)
        self.wait_status(lumora, PLAYLIST_DONE)
        self.assertEqual(lumora.rows(), expected_rows("1000002", True) + expected_rows("1000003", True))

    def test_page_without_items_fails(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/playlist/777" % SITE)
        self.wait_status(lumora, "解析失败 地址无效！")
        self.assertEqual(lumora.rows(), [])


class FanClubTest(RunsTestCase):

    def test_three_pages_fetched_in_order(self):
        lumora = self.session()
        start = "http://%s/fanclub/mv-all/101/" % SITE
        self.enter_address(lumora, start)
        self.wait_status(lumora, FAN_CLUB_DONE)
        pages = CATALOGUE["artists"]["101"]["pages"]
        fetched = [("/fanclub/mv-all/101/", [])]
        expected = []
        for number, ids in enumerate(pages, 1):
            fetched.append(("/fanclub/mv-all/101/toNew/%d" % number, [service_path(v) for v in ids]))
            expected += [row for v in ids for row in expected_rows(v, batch=True)]
        self.assert_pages_then_their_videos(fetched)
        self.assertEqual(lumora.rows(), expected)


class ClipboardImportTest(RunsTestCase):

    def batch(self, ids, separator="\r\n"):
        return "".join("http://%s/video/%s%s" % (SITE, v, separator) for v in ids)

    def test_three_addresses_then_a_list_with_an_empty_second_line(self):
        lumora = self.session()
        self.import_from_clipboard(lumora, self.batch(["1000001", "1000002", "1000003"]))
        self.wait_status(lumora, BATCH_DONE)
        first = [row for v in ["1000001", "1000002", "1000003"] for row in expected_rows(v, batch=True)]
        self.assertEqual(lumora.rows(), first)
        self.assertEqual(glob.glob(os.path.join(lumora.folder, "*.dat")), [], "the temporary file is gone")

        # An empty second line ends the list there; the rows are added after the ones already listed.
        clear_site_log()
        text = "http://%s/video/1000004\r\n\r\nhttp://%s/video/1000005\r\n" % (SITE, SITE)
        self.import_from_clipboard(lumora, text)
        wait_until(lambda: len(lumora.rows()) == 4 and lumora.status() == BATCH_DONE, timeout=RUN_WAIT_S,
                   what="second batch")
        self.assertEqual(lumora.rows(), first + expected_rows("1000004", batch=True))
        self.assertEqual(requested_paths(), [service_path("1000004")])

    def test_text_without_video_addresses_is_refused(self):
        lumora = self.session()
        self.import_from_clipboard(lumora, "http://%s/playlist/12\r\n" % SITE)
        self.wait_status(lumora, "网页地址无效！")
        self.assertEqual(requested_paths(), [])
        self.assertEqual(glob.glob(os.path.join(lumora.folder, "*.dat")), [])


class ListActionsTest(RunsTestCase):

    def test_copy_remove_and_export(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/1000001" % SITE)
        self.wait_status(lumora, VIDEO_DONE)
        rows = lumora.rows()
        urls = [row[3] for row in rows]

        self.list_menu(lumora, COPY_LINK, row=1)
        wait_until(lambda: read_x_clipboard() == urls[1], what="one link on the clipboard")

        self.list_menu(lumora, COPY_ALL, row=1)
        wait_until(lambda: read_x_clipboard() == "".join(u + "\n" for u in urls), what="all links")

        before = datetime.datetime.now()
        self.list_menu(lumora, EXPORT, row=0)
        wait_until(lambda: self.exports(lumora), what="export file")
        after = datetime.datetime.now()
        names = self.exports(lumora)
        self.assertEqual(len(names), 1)
        self.assert_named_for_now(names[0], before, after)
        self.assertEqual(self.read_export(lumora, names[0]), downlist_bytes(rows))
        self.assertEqual(lumora.status(), EXPORT_DONE)

        self.list_menu(lumora, REMOVE, row=1)
        wait_until(lambda: lumora.rows() == [rows[0], rows[2]], what="row 2 removed")

        self.list_menu(lumora, REMOVE_ALL)
        wait_until(lambda: lumora.rows() == [], what="all rows removed")

        # No rows: nothing is exported and nothing is said. Another text is shown first, so that an export
        # (or its failure) would change it.
        self.enter_address(lumora, "not an address")
        self.wait_status(lumora, INVALID_ADDRESS)
        self.list_menu(lumora, EXPORT)
        self.window_thread_done()
        self.assertEqual(self.exports(lumora), names)
        self.assertEqual(lumora.status(), INVALID_ADDRESS)

    def test_one_row_is_neither_copied_whole_nor_exported(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/1000014" % SITE)
        self.wait_status(lumora, VIDEO_DONE)
        self.assertEqual(len(lumora.rows()), 1)
        lumora.offer_clipboard("before")
        self.list_menu(lumora, COPY_ALL, row=0)
        self.list_menu(lumora, EXPORT, row=0)
        self.window_thread_done()
        self.assertEqual(read_x_clipboard(), "before")
        self.assertEqual(self.exports(lumora), [])
        self.assertEqual(lumora.status(), VIDEO_DONE)

    def test_second_right_click_at_once_opens_the_menu_again(self):
        # Two right clicks at one spot within the double-click time reach the list as a double click
        # (NM_RDBLCLK); the second one opens the menu all the same. The clicks and the Escape between them go in
        # one xdotool call, so they come well within the double-click time; should the first menu be late, the
        # second click closes it and opens it again, so a menu shows either way.
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/1000001" % SITE)
        self.wait_status(lumora, VIDEO_DONE)
        left, top, _, bottom = lumora.row_rect(0)
        xdotool("mousemove", "--window", lumora.window, left + 20, (top + bottom) // 2, "click", 3,
                "sleep", "0.15", "key", "Escape", "sleep", "0.1", "click", 3)
        lumora.wait_menu()
        lumora.key("Escape")
        wait_until(lambda: lumora.menu_rect() is None, what="menu closed")

    def test_exports_in_the_same_second_keep_each_other(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/1000001" % SITE)
        self.wait_status(lumora, VIDEO_DONE)
        # Two exports one right after the other (the item's command twice in the queue): two files, each whole.
        probe_ok("post", IDS["kExportItemId"])
        probe_ok("post", IDS["kExportItemId"])
        wait_until(lambda: len(self.exports(lumora)) == 2 and all(self.read_export(lumora, name)
                                                                  for name in self.exports(lumora)),
                   what="two export files, both written")
        names = self.exports(lumora)
        if DATE_NAME.match(names[0]).groups()[:6] == DATE_NAME.match(names[1]).groups()[:6]:
            self.assertEqual(sum(name.endswith(" (2).downlist") for name in names), 1, names)
        for name in names:
            self.assertEqual(self.read_export(lumora, name), downlist_bytes(lumora.rows()))

    def test_export_into_a_folder_that_cannot_be_written_says_so(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/1000001" % SITE)
        self.wait_status(lumora, VIDEO_DONE)
        # The tests run as root, who may write into any folder: make the program's folder immutable.
        if subprocess.run(["chattr", "+i", lumora.folder], capture_output=True).returncode != 0:
            self.skipTest("chattr +i is not allowed here")
        self.addCleanup(subprocess.run, ["chattr", "-i", lumora.folder], capture_output=True)
        self.list_menu(lumora, EXPORT, row=0)
        self.wait_status(lumora, EXPORT_FAILED, timeout=15)
        self.assertEqual(self.exports(lumora), [])


class ServiceFaultsTest(RunsTestCase):

    def test_slow_reply_keeps_the_window_answering(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/video/9000001" % SITE)
        wait_until(lambda: requested_paths() == [service_path("9000001")], what="the slow request")
        # While the reply is on its way the window takes input: a click empties UrlBox, the list menu opens.
        self.assertEqual(lumora.status(), SINGLE_START)
        lumora.click_url_box()
        wait_until(lambda: lumora.control_text("kUrlBoxId") == "", timeout=2, what="UrlBox emptied")
        lumora.open_list_menu()
        lumora.key("Escape")
        self.assertEqual(lumora.status(), SINGLE_START, "the reply has not come yet")
        self.wait_status(lumora, VIDEO_DONE, timeout=SLOW_MS / 1000 + 30)
        self.assertEqual([row[1] for row in lumora.rows()], ["普清", "高清"])

    def test_page_slower_than_the_time_out_fails(self):
        # The site holds the playlist page back longer than the program waits for a reply.
        lumora = self.session()
        self.enter_address(lumora, "http://%s/playlist/12?delay_ms=%d" % (SITE, PAGE_DELAY_MS))
        # Enter has been sent, not necessarily handled yet: wait for the run's first text.
        self.wait_status(lumora, PLAYLIST_START, timeout=10)
        lumora.open_list_menu()
        lumora.key("Escape")
        self.wait_status(lumora, "解析失败 地址无效！", timeout=PAGE_DELAY_MS / 1000)
        self.assertEqual(lumora.rows(), [])
        self.assertEqual(requested_paths(), ["/playlist/12?delay_ms=%d" % PAGE_DELAY_MS])

    def test_error_page_and_broken_reply(self):
        lumora = self.session()
        with self.subTest("500"):
            self.enter_address(lumora, "http://%s/video/9000500" % SITE)
            self.wait_status(lumora, VIDEO_FAILED)
            self.assertEqual(lumora.rows(), [])
        with self.subTest("closed mid-reply"):
            # The body read so far is all there is: the levels it holds whole become rows.
            self.enter_address(lumora, "http://%s/video/9000002" % SITE)
            self.wait_status(lumora, VIDEO_DONE)
            rows = lumora.rows()
            self.assertLess(len(rows), 4)
            self.assertEqual(rows, expected_rows("9000002", batch=False)[:len(rows)])
        self.assertTrue(lumora.alive())
        self.assertEqual(lumora.control_text("kUrlBoxId"), "http://%s/video/9000002" % SITE)

    def test_fault_playlist_runs_to_its_end(self):
        lumora = self.session()
        self.enter_address(lumora, "http://%s/playlist/9" % SITE)
        self.wait_status(lumora, PLAYLIST_DONE, timeout=RUN_WAIT_S)
        titles = [row[0] for row in lumora.rows()]
        self.assertEqual(titles[0], "晴天的约定")
        self.assertEqual(titles[-1], "星河漫步")
        self.assertIn("慢速响应测试", titles)
        self.assertTrue(lumora.alive())


if __name__ == "__main__":
    unittest.main()
