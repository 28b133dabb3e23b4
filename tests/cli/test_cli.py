"""lumora-cli against the bundled site: every list format, exit codes, -o, progress and Ctrl+C for the native
build; the same bytes from lumora-cli.exe under wine64 (skipped when it or wine is missing).

Environment: LUMORA_SITE_PORT (the site's port), LUMORA_BUILD (default build/), WINEPREFIX for the Windows part.
"""
import csv
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LUMORA_BUILD", os.path.join(ROOT, "build"))
PORT = int(os.environ.get("LUMORA_SITE_PORT", "47810"))
SITE = "127.0.0.1:%d" % PORT
NATIVE = os.path.join(BUILD, "native", "lumora-cli")
WINDOWS = os.path.join(BUILD, "x86_64", "lumora-cli.exe")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
FORMATS = ["tsv", "downlist", "aria2", "ef2", "urls", "json", "jsonl"]
PLAYLIST_12 = ["%d" % i for i in range(1000001, 1000013)]
ARTIST_102 = ["1000002", "1000005", "1000008"]

site = None


def start_site(port, *extra):
    process = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "site", "server.py"), "--port", str(port)]
                               + list(extra), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline()
    if not line.startswith("PORT="):
        process.kill()
        raise RuntimeError("the site did not start: %r" % line)
    return process, int(line.strip()[5:])


def setUpModule():
    global site
    site, _ = start_site(PORT)


def stop_site(process):
    process.terminate()
    process.wait()
    process.stdout.close()


def tearDownModule():
    stop_site(site)


def run(args, program=NATIVE, stdin=None, site_address=SITE, timeout=120):
    command = [program, "--site", site_address, "--video-host", site_address] + args
    if program.endswith(".exe"):
        command = [WINE] + command
    done = subprocess.run(command, input=stdin, capture_output=True, timeout=timeout)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def site_get(path):
    with urllib.request.urlopen("http://%s%s" % (SITE, path)) as reply:
        return reply.read()


def size_text(size):
    # One decimal, halves away from zero, as the window shows it.
    fraction, whole = math.modf(size / 1048576.0 * 10 + 1e-12)
    return "%.13gMB" % ((whole + 1 if fraction >= 0.5 else whole) / 10)


def expected_rows(video_ids, last_only):
    rows = []
    for video_id in video_ids:
        reply = json.loads(site_get("/api/client/get-video-file-info?json=true&videoId=" + video_id))
        files = reply["videoFiles"][-1:] if last_only else reply["videoFiles"]
        for f in files:
            rows.append({"title": reply["title"], "quality": f["qualityLevelName"], "size": size_text(f["fileSize"]),
                         "bytes": f["fileSize"], "url": f["videoUrl"], "videoId": video_id})
    return rows


def file_stem(row):
    # The naming rule as it touches the catalogue's titles: characters Windows forbids and controls become "_".
    return re.sub(r'[\\/:*?"<>|\x00-\x1f]', "_", "%(quality)s-%(title)s" % row)


def expected_bytes(fmt, rows):
    if fmt == "tsv":
        return "".join("%(title)s\t%(quality)s\t%(size)s\t%(url)s\n" % r for r in rows).encode()
    if fmt == "urls":
        return "".join(r["url"] + "\n" for r in rows).encode()
    if fmt == "downlist":
        return "".join("filename=%(quality)s-%(title)s&fileurl=%(url)s\r\n" % r for r in rows).encode("gbk")
    if fmt == "aria2":
        return "".join("%s\n  out=%s.mp4\n" % (r["url"], file_stem(r)) for r in rows).encode()
    if fmt == "ef2":
        return "".join("<\r\n%s\r\nreferer: http://%s/\r\n>\r\n" % (r["url"], SITE) for r in rows).encode("gbk")
    if fmt == "json":
        return (json.dumps(rows, indent=2, ensure_ascii=False) + "\n").encode()
    if fmt == "jsonl":
        return "".join(json.dumps(r, ensure_ascii=False, separators=(",", ":")) + "\n" for r in rows).encode()
    raise ValueError(fmt)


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
            (["http://%s/playlist/9" % SITE, "-j", "8"], SITE, 1,
             ["video 9000404 failed: bad reply", "video 9000500 failed: bad reply",
              "video 9000002 failed: connection dropped"], None),
            (["http://%s/video/1000001" % dead], dead, 1, ["video 1000001 failed: connection refused"], []),
            (["http://%s/playlist/12" % dead], dead, 1, ["no videos found (connection refused)"], []),
            (["http://%s/nothing/here" % SITE], SITE, 2, ["not a video, playlist or artist address"], None),
            (["-f", "xml", "http://%s/video/1" % SITE], SITE, 2, ["unknown format \"xml\""], None),
            (["-j", "0", "http://%s/video/1" % SITE], SITE, 2, ["-j takes a number from 1 to 32"], None),
            (["-j", "33", "http://%s/video/1" % SITE], SITE, 2, ["-j takes a number"], None),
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
        self.assertEqual(run(["-q", address])[2], "")

    def test_ctrl_c_stops_at_once_and_writes_nothing(self):
        slow, port = start_site(0, "--delay-ms", "300")
        try:
            with tempfile.TemporaryDirectory() as folder:
                address = "127.0.0.1:%d" % port
                path = os.path.join(folder, "list.tsv")
                cli = subprocess.Popen([NATIVE, "--site", address, "--video-host", address, "-v", "-j", "1", "-o", path,
                                        "http://%s/playlist/200" % address], stderr=subprocess.PIPE, text=True)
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


def wine_ready():
    return os.path.exists(WINDOWS) and os.path.exists(WINE) and os.environ.get("WINEPREFIX")


@unittest.skipUnless(wine_ready(), "lumora-cli.exe or wine64 missing")
class WindowsCli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A wineserver that stays between the runs saves seconds on each start.
        subprocess.run([WINESERVER, "-p30"], check=False)

    def test_same_bytes_as_native(self):
        # Every format for a list with a failed video, the edge-case replies and a video; the rest as tsv.
        runs = [("/playlist/3", FORMATS), ("/playlist/4", ["tsv", "downlist", "aria2"]), ("/video/1000001", ["json"]),
                ("/playlist/31", FORMATS)]
        runs += [(path, ["tsv"]) for path, _, _ in RUNS[1:]]
        for path, formats in runs:
            for fmt in formats:
                with self.subTest(path=path, format=fmt):
                    args = ["-f", fmt, "http://%s%s" % (SITE, path)]
                    native = run(args)
                    windows = run(args, program=WINDOWS)
                    self.assertEqual(windows[:2], native[:2])

    def test_same_requests_as_native(self):
        def requests_of(program):
            before = len(site_get("/__log").splitlines())
            run(["http://%s/playlist/1" % SITE], program=program)
            entries = [json.loads(line) for line in site_get("/__log").splitlines()[before:]]
            return [(e["method"], e["path"], e["version"], e["headers"]) for e in entries]
        native = requests_of(NATIVE)
        self.assertEqual(len(native), 2)
        self.assertEqual(requests_of(WINDOWS), native)

    def test_exit_codes_and_no_overwrite(self):
        self.assertEqual(run(["http://%s/video/9999999" % SITE], program=WINDOWS)[0], 1)
        self.assertEqual(run(["http://%s/nothing" % SITE], program=WINDOWS)[0], 2)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.tsv")
            with open(path, "wb") as f:
                f.write(b"mine")
            windows_path = "Z:" + path.replace("/", "\\")
            self.assertEqual(run(["-o", windows_path, "http://%s/video/1000001" % SITE], program=WINDOWS)[0], 3)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"mine")


if __name__ == "__main__":
    unittest.main()
