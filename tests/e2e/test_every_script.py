"""Titles beyond GBK in the window, against the bundled site: Korean, accented Latin and emoji titles come back
whole from the rows (as the list view hands them out, wide), a link with Korean in it reaches the clipboard's
wide text, and the .downlist the run exports, a GBK file, has "_" for each character GBK lacks."""
import json

from lumora_gui import module_site, read_x_clipboard, wait_until
from test_runs import (AUTO_EXPORT_ON, EXPORT_DONE, RUN_WAIT_S, SITE, VIDEO_DONE, RunsTestCase,
                       expected_rows, video)

setUpModule, tearDownModule = module_site("every-script")

PLAYLIST_31 = ["1000031", "1000032", "1000033", "1000034", "1000035", "1000036"]


def as_sent(video_id, row):
    """The row as the window shows it: the title exactly as the reply wrote it, escapes and all."""
    entry = video(video_id)
    title = json.dumps(entry["title"], ensure_ascii=bool(entry.get("asciiEscapes")))[1:-1]
    return [title] + row[1:]


def gbk_or_underscore(text):
    return "".join(c if c.encode("gbk", "ignore") else "_" for c in text)


class EveryScriptTest(RunsTestCase):

    def test_titles_beyond_gbk_in_rows_clipboard_and_export(self):
        lumora = self.session(config=AUTO_EXPORT_ON)
        self.enter_address(lumora, "http://%s/playlist/31" % SITE)
        expected = [as_sent(v, row) for v in PLAYLIST_31 for row in expected_rows(v, batch=True)]
        wait_until(lambda: lumora.rows() == expected, timeout=RUN_WAIT_S, interval=0.2, what="rows of playlist 31")
        self.assertEqual([row[0] for row in expected[:3]], ["별빛소년단 Dynamite", "Motörhead Café – Déjà Vu",
                                                            "🎵 Love 💖"])
        self.wait_status(lumora, EXPORT_DONE)

        # The export is GBK: every character GBK has kept, each one it lacks a "_" (names go through the naming
        # rule too, which here only turns the escapes' "\" and the quotes into "_").
        names = self.exports(lumora)
        self.assertEqual(len(names), 1, names)
        lines = self.read_export(lumora, names[0]).decode("gbk").split("\r\n")
        self.assertEqual(len(lines), len(expected) + 1)
        self.assertEqual(lines[0], "filename=超清-_____ Dynamite&fileurl=" + expected[0][3])
        self.assertEqual(lines[1], "filename=高清-Mot_rhead Café – Déjà Vu&fileurl=" + expected[1][3])
        self.assertEqual(lines[2], "filename=高清-_ Love _&fileurl=" + expected[2][3])

        # A link with Korean in it: copied as wide text, read back by an X program as UTF-8.
        self.enter_address(lumora, "http://%s/video/1000037" % SITE)
        link = expected_rows("1000037", batch=False)[0][3]
        wait_until(lambda: lumora.rows() == [["한글 주소", "高清", "1MB", link]], timeout=RUN_WAIT_S,
                   what="row of 1000037")
        self.wait_status(lumora, VIDEO_DONE)
        self.assertIn("한글", link)
        lumora.select_row(0)
        lumora.key("ctrl+c")
        wait_until(lambda: read_x_clipboard() == link, what="the Korean link on the clipboard")
