"""How lumora-cli asks: through the proxy --proxy or the environment names (no_proxy and --proxy "" bypass it),
and with the User-Agent --user-agent gives. The proxy is a small forwarding proxy of the tests' own.
Environment: see cli_support."""
import unittest

from cli_support import (ForwardingProxy, expected_bytes, expected_rows, run, site_log, start_shared_site,
                         stop_shared_site, url)


def setUpModule():
    start_shared_site()


def tearDownModule():
    stop_shared_site()


class Proxies(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proxy = ForwardingProxy()

    @classmethod
    def tearDownClass(cls):
        cls.proxy.close()

    def test_the_proxy_of_the_option_or_the_environment(self):
        through = ["GET %s HTTP/1.1" % url("/playlist/1"),
                   "GET %s HTTP/1.1" % url("/api/client/get-video-file-info?json=true&videoId=1000001")]
        proxy = "http://%s" % self.proxy.address
        cases = [
            (["--proxy", proxy], {}, through),
            (["--proxy", self.proxy.address + "/"], {"http_proxy": "http://127.0.0.1:1"}, through),
            ([], {"http_proxy": proxy}, through),
            ([], {"ALL_PROXY": proxy}, through),
            ([], {"http_proxy": proxy, "no_proxy": "localhost,127.0.0.1"}, []),
            (["--proxy", ""], {"http_proxy": "http://127.0.0.1:1"}, []),
            # HTTP_PROXY may come from a request's "Proxy:" header in a CGI program: never read.
            ([], {"HTTP_PROXY": "http://127.0.0.1:1"}, []),
        ]
        rows = expected_bytes("tsv", expected_rows(["1000001"], True))
        for options, env, lines in cases:
            with self.subTest(options=options, env=env):
                del self.proxy.lines[:]
                self.assertEqual(run(options + [url("/playlist/1")], env=env), (0, rows, ""))
                self.assertEqual(self.proxy.lines, lines)

    def test_an_environment_proxy_of_another_kind_is_refused(self):
        code, out, err = run([url("/playlist/1")], env={"all_proxy": "socks5://127.0.0.1:1080"})
        self.assertEqual((code, out), (2, b""))
        self.assertIn("all_proxy names no HTTP proxy", err)
        self.assertEqual(run(["--proxy", "", url("/playlist/1")], env={"all_proxy": "socks5://h:1"})[0], 0)


class UserAgent(unittest.TestCase):
    def agents(self, options):
        before = len(site_log())
        self.assertEqual(run(options + [url("/playlist/1")])[0], 0)
        entries = site_log()[before:]
        self.assertEqual(len(entries), 2)
        return [[h for h in e["headers"] if h.lower().startswith("user-agent:")] for e in entries]

    def test_every_request_names_the_agent_given_once(self):
        self.assertEqual(self.agents(["--user-agent", "Wget/1.21.3 (linux-gnu)"]),
                         [["User-Agent: Wget/1.21.3 (linux-gnu)"]] * 2)
        own = self.agents([])
        self.assertTrue(own[0][0].startswith("User-Agent: Mozilla/4.0 (compatible; MSIE 9.0;"), own)
        self.assertEqual(own[0], own[1])


if __name__ == "__main__":
    unittest.main()
