"""lumora-cli.exe under wine64 against the bundled site, beside the native build: the same bytes, requests, exit
codes and failure reasons, over WinINet. Skipped when lumora-cli.exe or wine is missing. Environment: see
cli_support."""
import os
import subprocess
import tempfile
import unittest

from cli_support import (FORMATS, NATIVE, SITE, WINDOWS, WINESERVER, ForwardingProxy, run, site_log,
                         start_shared_site, stop_shared_site, url, wine_ready)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


@unittest.skipUnless(wine_ready(), "lumora-cli.exe or wine64 missing")
class WindowsCli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A wineserver that stays between the runs saves seconds on each start.
        subprocess.run([WINESERVER, "-p30"], check=False)

    def test_same_bytes_as_native(self):
        # Every format for a list with a failed video and for titles beyond GBK, the edge-case replies and a
        # video; the rest as tsv; the quality choices and --print.
        runs = [(["/playlist/3"], FORMATS), (["/playlist/31"], FORMATS),
                (["/playlist/4"], ["tsv", "downlist", "aria2"]), (["/video/1000001"], ["json"]),
                (["/playlist/12"], ["tsv"]), (["/fanclub/mv-all/102"], ["tsv"])]
        for paths, formats in runs:
            for fmt in formats:
                with self.subTest(paths=paths, format=fmt):
                    args = ["-f", fmt] + [url(path) for path in paths]
                    self.assertEqual(run(args, program=WINDOWS)[:2], run(args)[:2])
        for options in (["-q", "超清,高清"], ["--worst"], ["-F"], ["--print", "{index} {id} {title} {bytes} {url}"]):
            with self.subTest(options=options):
                args = options + [url("/playlist/12"), url("/video/1000016")]
                self.assertEqual(run(args, program=WINDOWS)[:2], run(args)[:2])

    def test_same_failure_reasons_as_native(self):
        dead, unknown = "127.0.0.1:1", "lumora-test.invalid"
        cases = [
            (["/video/9000404"], None),
            (["/video/9000500", "--retries", "0"], None),
            (["/video/9000101", "--timeout", "1", "--retries", "0"], None),
            (["/video/1000001", "--retries", "0"], dead),
            (["/video/1000001"], unknown),
            (["/video/1000015", "/video/9999999"], None),
            (["/playlist/0", "/playlist/999"], None),
            (["/fanclub/mv-all/104/"], None),
            (["http://www.example.com/video/1"], None),
        ]
        for paths, site in cases:
            with self.subTest(paths=paths, site=site):
                extra = {"site_address": site} if site else {}
                args = [p if not p.startswith("/") else url(p, site or SITE) for p in paths]
                native = run(args, **extra)
                code, out, err = run(args, program=WINDOWS, **extra)
                # Windows ends its console lines with CR LF.
                self.assertEqual((code, out, err.replace("\r\n", "\n")), native)
                self.assertNotEqual(native[0], 0)

    def test_same_requests_as_native(self):
        def requests_of(program, options):
            before = len(site_log())
            run(options + [url("/playlist/1")], program=program)
            return [(e["method"], e["path"], e["version"], e["headers"]) for e in site_log()[before:]]
        for options in ([], ["--user-agent", "Wget/1.21.3 (linux-gnu)"]):
            with self.subTest(options=options):
                native = requests_of(NATIVE, options)
                self.assertEqual(len(native), 2)
                self.assertEqual(requests_of(WINDOWS, options), native)

    def test_through_a_proxy(self):
        proxy = ForwardingProxy()
        try:
            args = ["--proxy", "http://" + proxy.address, url("/playlist/1")]
            self.assertEqual(run(args, program=WINDOWS), run(args))
            self.assertEqual(len(proxy.lines), 4)
            self.assertEqual(proxy.lines[:2], proxy.lines[2:])
        finally:
            proxy.close()

    def test_exit_codes_and_the_output_file(self):
        self.assertEqual(run([url("/video/9999999")], program=WINDOWS)[0], 1)
        self.assertEqual(run([url("/nothing")], program=WINDOWS)[0], 2)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.tsv")
            with open(path, "wb") as f:
                f.write(b"mine")
            address = url("/video/1000001")
            self.assertEqual(run(["-o", windows_path(path), address], program=WINDOWS)[0], 3)
            self.assertEqual(run(["--force", "-o", windows_path(path), url("/video/9999999")], program=WINDOWS)[0], 1)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"mine")
            before = len(site_log())
            missing = windows_path(os.path.join(folder, "missing", "list.tsv"))
            self.assertEqual(run(["-o", missing, url("/playlist/12")], program=WINDOWS)[0], 3)
            self.assertEqual(len(site_log()), before)
            self.assertEqual(run(["--force", "-o", windows_path(path), address], program=WINDOWS)[0], 0)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), run([address])[1])
            self.assertEqual(os.listdir(folder), ["list.tsv"])


if __name__ == "__main__":
    unittest.main()
