"""Where and when lumora-cli writes: "-o -" is standard output, an -o file that cannot be made is found before the
first request, --force never puts a list of no rows in place of a file, and every format is written row by row as
the videos are delivered, in list order, never ending inside a row when Ctrl+C comes. Environment: see
cli_support."""
import os
import signal
import subprocess
import tempfile
import unittest

from cli_support import (FORMATS, OutputReader, cli_command, cli_environment, expected_bytes, expected_rows, run,
                         site_log, start_shared_site, start_site, stop_shared_site, stop_site, url, wait_until)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


def start_cli(args, site_address=None):
    extra = {"site_address": site_address} if site_address else {}
    return subprocess.Popen(cli_command(args, **extra), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            env=cli_environment())


def first_video_bytes(fmt, rows):
    """What a list of these rows holds before its end: the json array without its closing bracket."""
    whole = expected_bytes(fmt, rows)
    return whole[:-len(b"\n]\n")] if fmt == "json" else whole


class OutputFile(unittest.TestCase):
    def test_dash_is_standard_output(self):
        rows = expected_rows(["1000001"], False)
        for args in (["-o", "-"], ["--output=-"], ["--output", "-", "--force"]):
            with self.subTest(args=args):
                with tempfile.TemporaryDirectory() as folder:
                    done = subprocess.run(cli_command(args + ["-f", "jsonl", url("/video/1000001")]), cwd=folder,
                                          capture_output=True, env=cli_environment())
                    self.assertEqual((done.returncode, done.stdout), (0, expected_bytes("jsonl", rows)))
                    self.assertEqual(os.listdir(folder), [])

    def test_a_file_that_cannot_be_made_is_found_before_any_request(self):
        with tempfile.TemporaryDirectory() as folder:
            taken = os.path.join(folder, "taken.tsv")
            with open(taken, "wb") as f:
                f.write(b"mine")
            cases = [
                (["-o", os.path.join(folder, "missing", "list.tsv")], "cannot write %s/missing/list.tsv" % folder),
                (["-o", os.path.join(folder, "taken.tsv", "list.tsv")], "cannot write"),
                (["--force", "-o", folder], "cannot write %s" % folder),
                (["-o", taken], "already exists; --force replaces it"),
            ]
            for options, message in cases:
                with self.subTest(options=options):
                    before = len(site_log())
                    code, out, err = run(options + [url("/playlist/12")])
                    self.assertEqual((code, out), (3, b""))
                    self.assertIn(message, err)
                    self.assertEqual(len(site_log()), before)
            self.assertEqual(sorted(os.listdir(folder)), ["taken.tsv"])

    def test_force_never_puts_a_list_of_no_rows_in_place_of_a_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.json")
            with open(path, "wb") as f:
                f.write(b"mine")
            code, out, err = run(["--force", "-f", "json", "-o", path, url("/video/9999999")])
            self.assertEqual((code, out), (1, b""))
            self.assertIn("%s kept as it was: the new list has no rows" % path, err)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"mine")
            self.assertEqual(os.listdir(folder), ["list.json"])
            # Rows do replace it; and a new file may well hold an empty list.
            self.assertEqual(run(["--force", "-f", "json", "-o", path, url("/video/1000014")])[0], 0)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), expected_bytes("json", expected_rows(["1000014"], False)))
            fresh = os.path.join(folder, "new.json")
            self.assertEqual(run(["--force", "-f", "json", "-o", fresh, url("/video/9999999")])[0], 1)
            with open(fresh, "rb") as f:
                self.assertEqual(f.read(), b"[]\n")


class RowsAsTheyCome(unittest.TestCase):
    def test_every_format_writes_a_video_before_the_next_has_answered(self):
        # The second video never answers: what stands on the output must have come before the run's end.
        rows = expected_rows(["1000001"], False)
        for fmt in FORMATS:
            with self.subTest(format=fmt):
                expected = first_video_bytes(fmt, rows)
                cli = start_cli(["-f", fmt, url("/video/1000001"), url("/video/9000101")])
                out = OutputReader(cli.stdout)
                self.assertTrue(wait_until(lambda: out.text() == expected), out.text())
                self.assertIsNone(cli.poll())
                cli.send_signal(signal.SIGINT)
                self.assertEqual(cli.wait(timeout=10), 130)
                self.assertEqual(out.finish(), expected)

    def test_rows_keep_list_order_while_later_videos_answer_first(self):
        site, port = start_site(0, "--slow-ms", "120000")
        address = "127.0.0.1:%d" % port
        try:
            # The playlist's second video is the slow one; the four after it answer at once.
            cli = start_cli(["-j", "8", "--print", "{index} {id}", url("/playlist/9", address)], address)
            out = OutputReader(cli.stdout)
            later = ["9000404", "9000500", "9000002", "9000302", "1000002"]
            self.assertTrue(wait_until(
                lambda: all(any(e["path"].endswith("=" + v) for e in site_log(address)) for v in later)))
            self.assertTrue(wait_until(lambda: out.text() == b"1 1000001\n"), out.text())
            self.assertIsNone(cli.poll())
            cli.send_signal(signal.SIGINT)
            self.assertEqual(cli.wait(timeout=10), 130)
            self.assertEqual(out.finish(), b"1 1000001\n")
        finally:
            stop_site(site)

    def test_a_list_file_is_in_place_only_at_the_end(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.tsv")
            cli = start_cli(["-o", path, url("/video/1000001"), url("/video/9000101")])
            partial = "list.tsv.partial-%d" % cli.pid
            # Made before the first request, with the first video's rows in it while the second is waited for.
            self.assertTrue(wait_until(lambda: os.listdir(folder) == [partial] and os.path.getsize(
                os.path.join(folder, partial)) == len(expected_bytes("tsv", expected_rows(["1000001"], False)))))
            cli.send_signal(signal.SIGINT)
            self.assertEqual(cli.wait(timeout=10), 130)
            cli.stdout.close()
            self.assertEqual(os.listdir(folder), [])


if __name__ == "__main__":
    unittest.main()
