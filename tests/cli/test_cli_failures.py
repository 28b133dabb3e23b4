"""Every failure named with its reason on standard error and counted in the exit code: HTTP statuses, time-outs,
refused connections, unknown hosts, videos without quality levels, list pages naming no videos; and asking again
after the failures that may pass. Environment: see cli_support."""
import unittest

from cli_support import (expected_bytes, expected_rows, run, site_log, start_shared_site, start_site,
                         stop_shared_site, stop_site, url)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


def requests_for(entries, video_id):
    return [e for e in entries if e["path"].endswith("videoId=" + video_id)]


class FailureReasons(unittest.TestCase):
    def test_each_failure_names_its_reason(self):
        dead, unknown = "127.0.0.1:1", "lumora-test.invalid"
        cases = [
            # address, extra options, site, what stderr says, rows still written
            ("/video/9000404", [], None, "video 9000404 failed: HTTP 404", []),
            ("/video/9000500", ["--retries", "0"], None, "video 9000500 failed: HTTP 500", []),
            ("/video/9000101", ["--timeout", "1", "--retries", "0"], None, "video 9000101 failed: timed out", []),
            ("/video/1000001", ["--retries", "0"], dead, "video 1000001 failed: connection refused", []),
            ("/video/1000001", [], unknown, "video 1000001 failed: unknown host", []),
            ("/video/9999999", [], None, "video 9999999 failed: not found", []),
            ("/video/1000015", [], None, "video 1000015 failed: no quality levels", []),
            ("/playlist/0", [], None, "%s: page 1 names no videos" % url("/playlist/0"), []),
            ("/playlist/999", [], None, "%s: page 1 failed: HTTP 404" % url("/playlist/999"), []),
            ("/fanclub/mv-all/104/", [], None, "%s: page 2 names no videos" % url("/fanclub/mv-all/104/"),
             expected_rows(["1000011", "1000012"], True)),
            ("/fanclub/mv-all/103/", [], None, "%s: page 1 names no page count" % url("/fanclub/mv-all/103/"), []),
            ("/fanclub/mv-all/999/", [], None, "%s: page 1 failed: HTTP 404" % url("/fanclub/mv-all/999/"), []),
        ]
        for path, options, site, message, rows in cases:
            with self.subTest(path=path, site=site):
                args = options + [url(path, site) if site else url(path)]
                code, out, err = run(args, **({"site_address": site} if site else {}))
                self.assertEqual(code, 1, err)
                self.assertEqual(err, "lumora-cli: %s\n" % message)
                self.assertEqual(out, expected_bytes("tsv", rows))

    def test_failed_videos_count_in_the_summary(self):
        code, _, err = run(["-v", url("/video/1000015"), url("/playlist/3")])
        self.assertEqual(code, 1)
        self.assertEqual(err.splitlines()[-1], "lumora-cli: 4 videos, 2 rows, 2 failed")


class Retries(unittest.TestCase):
    def test_a_flaky_video_is_asked_again_with_longer_waits(self):
        # Each case on a site of its own: the flaky id answers 503 twice after the site starts.
        for retries, code, message in [("2", 0, ""), ("1", 1, "lumora-cli: video 9000503 failed: HTTP 503\n")]:
            with self.subTest(retries=retries):
                site, port = start_site(0)
                try:
                    address = "127.0.0.1:%d" % port
                    got = run(["--retries", retries, url("/video/9000503", address)], site_address=address)
                    entries = requests_for(site_log(address), "9000503")
                    # Asked after the run, the site has failed its two times already.
                    rows = expected_rows(["9000503"], False, address) if code == 0 else []
                finally:
                    stop_site(site)
                self.assertEqual(got, (code, expected_bytes("tsv", rows), message))
                self.assertEqual(len(entries), int(retries) + 1)
                gaps = [b["time"] - a["time"] for a, b in zip(entries, entries[1:])]
                for gap, least in zip(gaps, [0.5, 1.0]):
                    self.assertGreaterEqual(gap, least - 0.01)

    def test_only_failures_that_may_pass_are_asked_again(self):
        cases = [("9000002", 3), ("9000500", 3), ("9000404", 1), ("9999999", 1)]
        for video_id, requests in cases:
            with self.subTest(video=video_id):
                before = len(site_log())
                code, _, _ = run(["--retries", "2", url("/video/" + video_id)])
                self.assertEqual(code, 1)
                self.assertEqual(len(requests_for(site_log()[before:], video_id)), requests)


if __name__ == "__main__":
    unittest.main()
