"""Which quality levels become rows and how they are shown: -F lists every level of every video, -q takes the
first of its names a video has, --best and --worst, and --print fills its template for every row. Environment:
see cli_support."""
import unittest

from cli_support import (PLAYLIST_12, expected_bytes, run, start_shared_site, stop_shared_site, url,
                         video_levels)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


def first_named(levels, names):
    for name in names:
        for level in levels:
            if level["quality"].lower() == name.lower():
                return [level]
    return []


class QualityChoice(unittest.TestCase):
    def test_each_choice_over_a_playlist_whose_videos_have_different_levels(self):
        levels = {video: video_levels(video) for video in PLAYLIST_12}
        cases = [
            (["--best"], lambda lv: lv[-1:]),
            (["--worst"], lambda lv: lv[:1]),
            (["--all-qualities"], lambda lv: lv),
            (["-q", "超清"], lambda lv: first_named(lv, ["超清"])),
            (["--quality", "4K蓝光,蓝光,超清"], lambda lv: first_named(lv, ["4K蓝光", "蓝光", "超清"])),
            (["-q", "1080p,流畅"], lambda lv: first_named(lv, ["1080P", "流畅"])),
        ]
        for options, pick in cases:
            with self.subTest(options=options):
                picked = [pick(levels[video]) for video in PLAYLIST_12]
                code, out, err = run(["-f", "jsonl"] + options + [url("/playlist/12")])
                self.assertEqual(out, expected_bytes("jsonl", [row for rows in picked for row in rows]))
                missing = [video for video, rows in zip(PLAYLIST_12, picked) if not rows]
                self.assertEqual(code, 1 if missing else 0)
                self.assertEqual(err.splitlines(), ["lumora-cli: video %s failed: none of the qualities %s"
                                                    % (video, ", ".join(options[1].split(","))) for video in missing])
        # The cases above must reach videos without the names, or they prove little.
        self.assertTrue(any(not first_named(levels[video], ["超清"]) for video in PLAYLIST_12))

    def test_list_qualities_shows_every_level_of_every_video(self):
        videos = ["1000001", "1000014"]
        expected = ""
        for video in videos:
            levels = video_levels(video)
            expected += "%s  %s\n" % (video, levels[0]["title"])
            expected += "".join("  %(quality)s  %(size)s  %(bytes)d  %(url)s\n" % level for level in levels)
        code, out, err = run(["-F", url("/video/1000001"), url("/video/1000014"), url("/video/9999999")])
        self.assertEqual((code, out.decode()), (1, expected))
        self.assertEqual(err, "lumora-cli: video 9999999 failed: not found\n")
        self.assertEqual(run(["--list-qualities", url("/playlist/1")])[1].decode(), expected.split("1000014")[0])

    def test_print_fills_every_field_for_every_row(self):
        levels = video_levels("1000001")
        rows = levels + levels[-1:]  # the video's page, then a playlist of that one video
        template = "{index}|{id}|{title}|{quality}|{size}|{bytes}|{url}|{{x}}"
        expected = "".join("%d|%s|%s|%s|%s|%d|%s|{x}\n" % (i, r["videoId"], r["title"], r["quality"], r["size"],
                                                          r["bytes"], r["url"]) for i, r in enumerate(rows, 1))
        self.assertEqual(run(["--print", template, url("/video/1000001"), url("/playlist/1")]),
                         (0, expected.encode(), ""))
        # A size that is no number prints nothing for {bytes}; escapes are decoded as in every list for machines.
        code, out, _ = run(["--print", "{bytes}:{title}:{url}", url("/video/1000016"), url("/video/1000018")])
        lines = out.decode().splitlines()
        self.assertEqual(lines[0], ":大小未知:%s" % url("/media/1000016/1.mp4"))
        self.assertEqual(lines[2], "3145728:摇滚/民谣 串烧:%s" % url("/media/1000018/1.mp4"))


if __name__ == "__main__":
    unittest.main()
