"""Figures for docs/benchmarks.md, "The program's rows": two builds of Lumora side by side in one sitting,
alternating per round, against the bundled site with threads=8:
  - a playlist of 200 videos with every reply 50 ms late: wall time from Enter to the end text, first row, how
    quickly the user-interface thread answers a sent message throughout (bench/windows/run_responsiveness.exe),
    Lumora.exe's processor time from Enter to the end and the wineserver's beside it;
  - the playlist of 10,000 videos without delay: the same, and the program's peak working set and private bytes
    after the run against the same figures of its empty window before it.
Every case starts with WinINet's cache of the Wine prefix emptied.

Not a test: it measures and prints, asserts nothing about time, and runs only with LUMORA_BENCH=1.
    LUMORA_BENCH=1 LUMORA_BENCH_BUILDS=before=DIR,after=DIR python3 -m unittest test_list_benchmark
(in tests/e2e, with LUMORA_E2E_BUILD and LUMORA_E2E_OUTPUT set as for the GUI scenarios; the watcher and the probe
come from LUMORA_E2E_BUILD; LUMORA_BENCH_ROUNDS sets the rounds of the 200-video case, default 3, and
LUMORA_BENCH_INTERVAL_MS the watcher's pause between samples, default 5).
"""
import json
import os
import shutil
import subprocess
import time
import unittest

from lumora_gui import BUILD, OUTPUT, WINE, GuiTestCase, LumoraSession, probe_ok, wine_env
from test_runs_benchmark import INTERVAL_MS, SITE, Site, cpu_seconds

PLAYLIST_DONE = "悦单解析完成！"
ROUNDS = int(os.environ.get("LUMORA_BENCH_ROUNDS", "3"))


def builds():
    """[(label, folder holding Lumora.exe)], from LUMORA_BENCH_BUILDS (label=DIR,...) or this build alone."""
    given = os.environ.get("LUMORA_BENCH_BUILDS", "")
    if not given:
        return [("this", BUILD)]
    return [tuple(item.split("=", 1)) for item in given.split(",")]


def wineserver_seconds():
    found = subprocess.run(["pgrep", "-f", "wineserver"], capture_output=True, text=True).stdout.split()
    return sum(cpu_seconds(int(pid)) for pid in found)


def clear_url_cache():
    """Empties WinINet's cache in the prefix. Every reply leaves a file there (the requests ask for one), and under
    Wine creating a file costs more the more files its folder holds: each case starts from the same empty cache."""
    users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
    for user in os.listdir(users):
        shutil.rmtree(os.path.join(users, user, "AppData", "Local", "Microsoft", "Windows", "INetCache"),
                      ignore_errors=True)


def memory(pid):
    """The program's memory as Windows counts it (wine64 8.0 gives no private bytes: 0), with the process's
    anonymous resident memory from /proc standing in for them."""
    peak, working, private = (int(v) for v in probe_ok("memory").split())
    anonymous = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("RssAnon:"):
                anonymous = int(line.split()[1]) * 1024
    return {"peak_ws_mb": round(peak / 2**20, 1), "ws_mb": round(working / 2**20, 1),
            "private_mb": round(private / 2**20, 1), "anon_mb": round(anonymous / 2**20, 1)}


@unittest.skipUnless(os.environ.get("LUMORA_BENCH") == "1", "benchmark: set LUMORA_BENCH=1")
class ListBenchmark(GuiTestCase):

    def start(self, build, name):
        lumora = LumoraSession(name, "[set]\r\nthreads=8\r\n")
        shutil.copy(os.path.join(build, "Lumora.exe"), lumora.exe)
        self.addCleanup(lumora.stop)
        return lumora.start()

    def measure(self, label, build, playlist, delay_ms):
        clear_url_cache()
        site = Site(delay_ms)
        try:
            lumora = self.start(build, "list-benchmark-%s-%s" % (label, playlist))
            time.sleep(2)  # the window settles: its start-up is not the run's
            idle = memory(lumora.process.pid)
            watcher = subprocess.Popen([WINE, os.path.join(BUILD, "run_responsiveness.exe"), PLAYLIST_DONE, "900000",
                                        INTERVAL_MS], stdout=subprocess.PIPE, env=wine_env())
            time.sleep(3)  # the watcher finds the window and starts sampling
            lumora.click_url_box()
            lumora.type("http://%s/playlist/%d" % (SITE, playlist))
            cpu_before, server_before = cpu_seconds(lumora.process.pid), wineserver_seconds()
            enter = time.time() * 1000
            lumora.key("Return")
            out, _ = watcher.communicate(timeout=1000)
            cpu = cpu_seconds(lumora.process.pid) - cpu_before
            server = wineserver_seconds() - server_before
            figures = json.loads(out.decode("ascii").strip().splitlines()[-1])
            result = {
                "build": label,
                "playlist": playlist,
                "delay_ms": delay_ms,
                "rows": figures["rows"],
                "wall_s": round((figures["end"] - enter) / 1000, 2) if figures["end"] else None,
                "first_row_ms": round(figures["first_row"] - enter) if figures["first_row"] else None,
                "cpu_lumora_s": round(cpu, 2),
                "cpu_ms_per_video": round(cpu * 1000 / playlist, 2),
                "cpu_wineserver_s": round(server, 2),
                "ui_samples": figures["samples"],
                "ui_p50_ms": figures["p50_ms"],
                "ui_p99_ms": figures["p99_ms"],
                "ui_max_ms": figures["max_ms"],
                "ui_over_100ms": figures["over_100ms"],
                "idle": idle,
                "after": memory(lumora.process.pid),
            }
            print("\n" + json.dumps(result, ensure_ascii=False), flush=True)
            with open(os.path.join(OUTPUT, "list-benchmark.jsonl"), "a", encoding="utf-8") as f:
                f.write(json.dumps(result, ensure_ascii=False) + "\n")
            lumora.stop()  # the next case's watcher must find only its own window
            return result
        finally:
            site.stop()

    def test_playlist_of_200_with_50ms_delay(self):
        for _ in range(ROUNDS):
            for label, build in builds():
                self.measure(label, build, 200, 50)

    def test_playlist_of_10000_without_delay(self):
        for label, build in builds():
            self.measure(label, build, 10000, 0)


if __name__ == "__main__":
    unittest.main()
