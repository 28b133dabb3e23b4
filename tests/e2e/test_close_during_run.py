"""Closing the window while a run waits on a site that never answers: the process is gone within a second, with
its ordinary exit code, no crash report, and every connection it held let go."""
import json
import os
import time
import urllib.request

from lumora_gui import GuiTestCase, module_site, wait_until
from test_runs import RUN_WAIT_S, SITE, clear_site_log, requested_paths

# The eight videos of this playlist are asked about at once, and none of them is ever answered.
SILENT_PLAYLIST = "/playlist/8"
VIDEOS_AT_ONCE = 8
GONE_WITHIN_S = 1.0

setUpModule, tearDownModule = module_site("close-during-run")


def connections_held():
    with urllib.request.urlopen("http://%s/__silent" % SITE, timeout=10) as reply:
        return json.loads(reply.read())["holding"]


class CloseDuringRunTest(GuiTestCase):

    def setUp(self):
        clear_site_log()

    def test_closing_with_every_request_unanswered_ends_the_process_at_once(self):
        lumora = self.session()
        lumora.enter_address("http://%s%s" % (SITE, SILENT_PLAYLIST))
        # Every video asked about, none answered: the run waits on all of them.
        try:
            wait_until(lambda: len([p for p in requested_paths() if "videoId=" in p]) == VIDEOS_AT_ONCE,
                       timeout=RUN_WAIT_S, interval=0.1, what="eight requests sent to the site")
        except AssertionError:
            self.fail("the site was asked for %s; %d connections held; status %r" %
                      (requested_paths(), connections_held(), lumora.status()))
        self.assertGreater(connections_held(), 0)

        lumora.key("alt+F4")
        closed = time.monotonic()
        code = lumora.wait_ended(timeout=10)
        gone = time.monotonic() - closed
        self.assertEqual(code, 0)
        self.assertLessEqual(gone, GONE_WITHIN_S)
        # No crash report, and the process's connections went with it.
        with open(os.path.join(lumora.folder, "wine.out"), "rb") as f:
            self.assertNotIn(b"Unhandled exception", f.read())
        wait_until(lambda: connections_held() == 0, what="the connections let go")
