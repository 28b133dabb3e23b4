"""lumora-cli against the bundled site: every list format, exit codes, -o, progress and Ctrl+C for the native
build, and the lists read by the programs they are made for. Environment: see cli_support."""
import csv
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from cli_support import (ARTIST_102, FORMATS, NATIVE, PLAYLIST_12, SITE, cli_environment, expected_bytes, file_stem,
                         expected_rows, start_site, start_shared_site, stop_shared_site, stop_site, run)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


# A video (every level), a playlist and an artist list (the last level of each video).
RUNS = [
    ("/video/1000001", ["1000001"], False),
    ("/playlist/12", PLAYLIST_12, True),
    ("/fanclub/mv-all/102/", ARTIST_102, True),
]


class NativeCli(unittest.TestCase):
    def test_every_format_for_a_video_a_playlist_and_an_artist(self):
        for path, ids, last_only in RUNS:
            rows = expected_rows(ids, last_only)
            for fmt in FORMATS:
                with self.subTest(path=path, format=fmt):
                    code, out, err = run(["-f", fmt, "http://%s%s" % (SITE, path)])
                    self.assertEqual((code, err), (0, ""))
                    self.assertEqual(out, expected_bytes(fmt, rows))

    def test_quality_choice_and_several_addresses(self):
        video, playlist = "http://%s/video/1000001" % SITE, "http://%s/playlist/12" % SITE
        cases = [
            (["--best", video], expected_rows(["1000001"], True)),
            (["--all-qualities", playlist], expected_rows(PLAYLIST_12, False)),
            ([video, playlist, "-j", "1"], expected_rows(["1000001"], False) + expected_rows(PLAYLIST_12, True)),
        ]
        for args, rows in cases:
            with self.subTest(args=args):
                code, out, _ = run(["-f", "jsonl"] + args)
                self.assertEqual(code, 0)
                self.assertEqual(out, expected_bytes("jsonl", rows))

    def test_addresses_from_a_file_and_standard_input(self):
        text = "\ufeffhttp://%s/video/1000002\r\n\r\n  http://%s/playlist/1  \r\n" % (SITE, SITE)
        rows = expected_rows(["1000002"], False) + expected_rows(["1000001"], True)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "地址.txt")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            self.assertEqual(run(["-a", path]), (0, expected_bytes("tsv", rows), ""))
        self.assertEqual(run(["-a", "-"], stdin=text.encode()), (0, expected_bytes("tsv", rows), ""))
        code, _, err = run(["-a", "/nonexistent/list.txt"])
        self.assertEqual(code, 2)
        self.assertIn("cannot read /nonexistent/list.txt", err)

    def test_exit_codes_and_what_standard_error_says(self):
        dead = "127.0.0.1:1"
        cases = [
            # args, site, exit code, what stderr holds, rows written
            (["http://%s/video/9999999" % SITE], SITE, 1, ["video 9999999 failed: not found"], []),
            (["http://%s/playlist/3" % SITE], SITE, 1, ["video 9999999 failed: not found"],
             expected_rows(["1000002", "1000003"], True)),
            (["http://%s/playlist/9" % SITE, "-j", "8", "--retries", "0"], SITE, 1,
             ["video 9000404 failed: HTTP 404", "video 9000500 failed: HTTP 500",
              "video 9000002 failed: connection dropped"], None),
            (["http://%s/video/1000001" % dead, "--retries", "0"], dead, 1,
             ["video 1000001 failed: connection refused"], []),
            (["http://%s/playlist/12" % dead, "--retries", "0"], dead, 1,
             ["http://%s/playlist/12: page 1 failed: connection refused" % dead], []),
            (["http://%s/nothing/here" % SITE], SITE, 2, ["not a video, playlist or artist address"], None),
            (["-f", "xml", "http://%s/video/1" % SITE], SITE, 2, ["unknown format \"xml\""], None),
            (["-j", "0", "http://%s/video/1" % SITE], SITE, 2, ["-j/--jobs takes a number from 1 to 32"], None),
            (["-j", "33", "http://%s/video/1" % SITE], SITE, 2, ["-j/--jobs takes a number"], None),
            (["--best", "--all-qualities", "http://%s/video/1" % SITE], SITE, 2, ["exclude each other"], None),
            (["-x", "http://%s/video/1" % SITE], SITE, 2, ["unknown option -x"], None),
            ([], SITE, 2, ["no address given"], None),
        ]
        for args, site_address, code, messages, rows in cases:
            with self.subTest(args=args):
                got, out, err = run(args, site_address=site_address)
                self.assertEqual(got, code, err)
                for message in messages:
                    self.assertIn(message, err)
                if rows is not None:
                    self.assertEqual(out, expected_bytes("tsv", rows))
                if code == 2:
                    self.assertEqual(out, b"")

    def test_output_file_is_never_overwritten_without_force(self):
        address = "http://%s/video/1000001" % SITE
        rows = expected_rows(["1000001"], False)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "列表.aria2")
            self.assertEqual(run(["-f", "aria2", "-o", path, address]), (0, b"", ""))
            with open(path, "rb") as f:
                self.assertEqual(f.read(), expected_bytes("aria2", rows))
            with open(path, "wb") as f:
                f.write(b"mine")
            code, out, err = run(["-o", path, address])
            self.assertEqual((code, out), (3, b""))
            self.assertIn("already exists; --force replaces it", err)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"mine")
            self.assertEqual(run(["--force", "-o", path, address]), (0, b"", ""))
            with open(path, "rb") as f:
                self.assertEqual(f.read(), expected_bytes("tsv", rows))
            code, _, err = run(["-o", os.path.join(folder, "missing", "x.tsv"), address])
            self.assertEqual(code, 3)
            self.assertIn("cannot write", err)
            self.assertEqual(sorted(os.listdir(folder)), ["列表.aria2"])

    def test_progress_only_on_a_terminal_or_with_v(self):
        address = "http://%s/playlist/12" % SITE
        self.assertEqual(run([address])[2], "")
        code, _, err = run(["-v", address])
        titles = [r["title"] for r in expected_rows(PLAYLIST_12, True)]
        self.assertEqual(code, 0)
        self.assertEqual(err.splitlines(), ["[%d/12] %s" % (i + 1, t) for i, t in enumerate(titles)]
                         + ["lumora-cli: 12 videos, 12 rows, 0 failed"])
        self.assertEqual(run(["--quiet", address])[2], "")

    def test_ctrl_c_stops_at_once_and_writes_nothing(self):
        slow, port = start_site(0, "--delay-ms", "300")
        try:
            with tempfile.TemporaryDirectory() as folder:
                address = "127.0.0.1:%d" % port
                path = os.path.join(folder, "list.tsv")
                cli = subprocess.Popen([NATIVE, "--site", address, "--video-host", address, "-v", "-j", "1", "-o", path,
                                        "http://%s/playlist/200" % address], stderr=subprocess.PIPE, text=True,
                                       env=cli_environment())
                self.assertTrue(cli.stderr.readline().startswith("[1/200] "))
                cli.send_signal(signal.SIGINT)
                self.assertEqual(cli.wait(timeout=5), 130)
                cli.stderr.close()
                self.assertEqual(os.listdir(folder), [])
        finally:
            stop_site(slow)


def reader(*command):
    done = subprocess.run(list(command), capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8", "replace") + done.stderr.decode("utf-8", "replace")


PLAYLIST_31 = ["%d" % i for i in range(1000031, 1000037)]


def single_line(text):
    return re.sub(r"[\x00-\x1f\x7f-\x9f]", " ", text)


class ListsReadByTheirReaders(unittest.TestCase):
    """A reply that writes every "/" as "\\/" (video 1000018) and titles beyond GBK, sent as \\u escapes, of
    300 characters and with line ends inside (playlist 31): the lists hold the URLs and titles the replies meant,
    and the programs that read them find every row."""

    ADDRESSES = ["/video/1000018", "/playlist/31"]

    @classmethod
    def setUpClass(cls):
        cls.rows = expected_rows(["1000018"], False) + expected_rows(PLAYLIST_31, True)
        cls.urls = [r["url"] for r in cls.rows]

    def write(self, folder, fmt):
        path = os.path.join(folder, "list." + fmt)
        code, out, err = run(["-f", fmt, "-o", path] + ["http://%s%s" % (SITE, a) for a in self.ADDRESSES])
        self.assertEqual((code, out, err), (0, b"", ""))
        return path

    @unittest.skipUnless(shutil.which("aria2c"), "aria2c missing")
    def test_aria2c_takes_every_uri_and_name(self):
        with tempfile.TemporaryDirectory() as folder:
            path = self.write(folder, "aria2")
            code, said = reader("aria2c", "--no-conf", "--dry-run=true", "--console-log-level=warn",
                                "--summary-interval=0", "-d", folder, "-i", path)
            self.assertEqual(code, 0, said)
            with open(path, encoding="utf-8") as f:
                names = [line[len("  out="):] for line in f.read().splitlines() if line.startswith("  out=")]
            self.assertEqual(len(names), len(self.rows))
            for r, name in zip(self.rows, names):
                self.assertLessEqual(len(name.encode()), 240)
                self.assertTrue(name.endswith(".mp4"), name)
                if len(r["title"]) < 100:
                    self.assertEqual(name, file_stem(r) + ".mp4")
                else:  # cut at a character, before the ending, near the limit
                    self.assertTrue(file_stem(r).startswith(name[:-4]), name)
                    self.assertGreater(len(name.encode()), 230)
                self.assertIn("%s/%s" % (folder, name), said)

    @unittest.skipUnless(shutil.which("wget"), "wget missing")
    def test_wget_reads_every_url(self):
        with tempfile.TemporaryDirectory() as folder:
            path = self.write(folder, "urls")
            code, said = reader("wget", "--no-config", "--spider", "-nv", "-i", path)
            self.assertEqual(code, 0, said)
            for url in self.urls:
                self.assertIn(url, said)

    @unittest.skipUnless(shutil.which("jq"), "jq missing")
    def test_jq_reads_the_json_lists(self):
        with tempfile.TemporaryDirectory() as folder:
            for fmt, program in [("json", ".[] | [.url, .title]"), ("jsonl", "[.url, .title]")]:
                with self.subTest(format=fmt):
                    code, said = reader("jq", "-c", program, self.write(folder, fmt))
                    self.assertEqual(code, 0, said)
                    self.assertEqual([json.loads(line) for line in said.splitlines()],
                                     [[r["url"], r["title"]] for r in self.rows])

    def test_csv_reads_the_tsv_columns(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(self.write(folder, "tsv"), encoding="utf-8", newline="") as f:
                read = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
        self.assertEqual(read, [[single_line(r["title"]), r["quality"], r["size"], r["url"]] for r in self.rows])


if __name__ == "__main__":
    unittest.main()
