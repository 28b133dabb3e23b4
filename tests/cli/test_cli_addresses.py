"""Addresses as people paste them: a video address with a query, fragment or trailing slash, an artist address
without its trailing slash, addresses of other servers refused before any request, and -a files with comments and
lines of no known kind. Environment: see cli_support."""
import os
import tempfile
import unittest

from cli_support import (ARTIST_102, SITE, expected_bytes, expected_rows, run, site_log, start_shared_site,
                         stop_shared_site, url)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


class AddressesAsPasted(unittest.TestCase):
    def test_video_and_artist_addresses_in_the_forms_people_copy(self):
        video = expected_rows(["1000001"], False)
        artist = expected_rows(ARTIST_102, True)
        cases = [
            # address, rows, what standard error says
            (url("/video/1000001?from=share"), video, ""),
            (url("/video/1000001/"), video, ""),
            (url("/video/1000001#comments"), video, ""),
            (url("/video/1000001/?from=share&t=3#x"), video, ""),
            ("%s/video/1000001" % SITE, video, ""),
            (url("/fanclub/mv-all/102/"), artist, ""),
            (url("/fanclub/mv-all/102"), artist,
             "lumora-cli: %s: taken as %s, the artist's list from its first page\n"
             % (url("/fanclub/mv-all/102"), url("/fanclub/mv-all/102/"))),
            (url("/playlist/12?ref=video"), expected_rows(["1000001", "1000002", "1000003", "1000004", "1000005",
                                                           "1000006", "1000007", "1000008", "1000009", "1000010",
                                                           "1000011", "1000012"], True), ""),
        ]
        for address, rows, said in cases:
            with self.subTest(address=address):
                self.assertEqual(run([address]), (0, expected_bytes("tsv", rows), said))

    def test_other_servers_and_bad_site_options_are_refused_before_any_request(self):
        other = "127.0.0.1:1"
        cases = [
            ([url("/video/1000001", "www.example.com")], "%s: not on the site (%s)" % (url("/video/1000001",
                                                                                          "www.example.com"), SITE)),
            ([url("/video/1000001", other)], "not on the site (%s)" % SITE),
            ([url("/video/1000001"), url("/playlist/12", other)], "not on the site"),
            (["ftp://%s/video/1000001" % SITE], "not an http or https address"),
            ([url("/video/")], "not a video, playlist or artist address"),
            (["--site", "http://%s" % SITE, url("/video/1000001")], "--site takes host[:port] only"),
            (["--site", SITE + "/", url("/video/1000001")], "--site takes host[:port] only"),
            (["--video-host", "http://%s/" % SITE, url("/video/1000001")], "--video-host takes host[:port] only"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                before = len(site_log())
                code, out, err = run(args)
                self.assertEqual((code, out), (2, b""), err)
                self.assertIn(message, err)
                self.assertEqual(len(site_log()), before)

    def test_batch_file_skips_comments_and_names_lines_of_no_known_kind(self):
        lines = ["# yt-dlp comment", "; wget comment", "] another", "", "   ", url("/video/1000002"),
                 "no address at all", url("/video/1000003", "www.example.com"), "  " + url("/playlist/1") + "  "]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.txt")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("\r\n".join(lines) + "\r\n")
            code, out, err = run(["--batch-file", path])
        self.assertEqual(code, 1)
        self.assertEqual(out, expected_bytes("tsv", expected_rows(["1000002"], False) +
                                             expected_rows(["1000001"], True)))
        self.assertEqual(err.splitlines(), [
            "lumora-cli: %s line 7: no address at all: not a video, playlist or artist address; skipped" % path,
            "lumora-cli: %s line 8: %s: not on the site (%s); skipped" % (path, url("/video/1000003",
                                                                                  "www.example.com"), SITE),
        ])
        # Only lines of no known kind: nothing to resolve, and still exit code 1.
        code, out, err = run(["-a", "-"], stdin=b"# only a comment\nnothing here\n")
        self.assertEqual((code, out), (1, b""))
        self.assertIn("standard input line 2: nothing here", err)


if __name__ == "__main__":
    unittest.main()
