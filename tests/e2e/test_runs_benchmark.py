"""Figures for docs/benchmarks.md, "Resolution runs": a playlist of 200 videos resolved against the bundled site,
with no delay and with a 50 ms delay on every reply, each with threads=8 (the default) and threads=1 (one video
after the other) in config.ini, alternating. For each: the wall time from Enter to the end text, the time to the
first row, how quickly the user-interface thread answers a sent message throughout the run
(bench/windows/run_responsiveness.exe, which sends WM_NULL with SendMessageTimeout every few ms), and the
processor time Lumora.exe used from Enter to the end; the same watch on an idle window for
comparison.

Not a test: it measures and prints, asserts nothing about time, and runs only with LUMORA_BENCH=1.
    LUMORA_BENCH=1 tests/e2e/run.sh BUILD OUTDIR     (or python3 -m unittest test_runs_benchmark in tests/e2e)
"""
import json
import os
import subprocess
import sys
import time
import unittest

from lumora_gui import BUILD, OUTPUT, ROOT, WINE, GuiTestCase, wine_env

PORT = int(os.environ.get("LUMORA_SITE_PORT", "47810"))
SITE = "127.0.0.1:%d" % PORT
PLAYLIST_DONE = "悦单解析完成！"
# The watcher's pause between samples (ms) and the thread counts compared; both can be set for one run.
INTERVAL_MS = os.environ.get("LUMORA_BENCH_INTERVAL_MS", "5")
THREADS = [int(t) for t in os.environ.get("LUMORA_BENCH_THREADS", "8,1").split(",")]


def cpu_seconds(pid):
    """User and system time of a process, all its threads, from /proc (Lumora.exe runs as wine's process)."""
    if not pid:
        return 0.0
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Site:
    def __init__(self, delay_ms):
        self.process = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "site", "server.py"),
                                         "--port", str(PORT), "--delay-ms", str(delay_ms)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if not self.process.stdout.readline().startswith(b"PORT="):
            self.process.kill()
            raise RuntimeError("the bundled site did not start on port %d" % PORT)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


@unittest.skipUnless(os.environ.get("LUMORA_BENCH") == "1", "benchmark: set LUMORA_BENCH=1")
class PlaylistBenchmark(GuiTestCase):

    def measure(self, delay_ms, threads):
        site = Site(delay_ms)
        try:
            return self.measure_with(delay_ms, threads)
        finally:
            site.stop()

    def measure_with(self, delay_ms, threads):
        lumora = self.session(config="[set]\r\nthreads=%d\r\n" % threads,
                              name="runs-benchmark-delay-%d-threads-%d" % (delay_ms, threads))
        watcher = subprocess.Popen([WINE, os.path.join(BUILD, "run_responsiveness.exe"), PLAYLIST_DONE, "600000", INTERVAL_MS],
                                   stdout=subprocess.PIPE, env=wine_env())
        time.sleep(3)  # the watcher finds the window and starts sampling
        lumora.click_url_box()
        lumora.type("http://%s/playlist/200" % SITE)
        cpu_before = cpu_seconds(lumora.process.pid)
        enter = time.time() * 1000
        lumora.key("Return")
        out, _ = watcher.communicate(timeout=700)
        cpu_after = cpu_seconds(lumora.process.pid)
        figures = json.loads(out.decode("ascii").strip().splitlines()[-1])
        result = {
            "delay_ms": delay_ms,
            "threads": threads,
            "interval_ms": int(INTERVAL_MS),
            "cpu_lumora_s": round(cpu_after - cpu_before, 2),
            "rows": figures["rows"],
            "wall_s": round((figures["end"] - enter) / 1000, 2) if figures["end"] else None,
            "first_row_ms": round(figures["first_row"] - enter) if figures["first_row"] else None,
            "ui_samples": figures["samples"],
            "ui_p50_ms": figures["p50_ms"],
            "ui_p99_ms": figures["p99_ms"],
            "ui_max_ms": figures["max_ms"],
            "ui_over_100ms": figures["over_100ms"],
            "ui_max_at_ms": round(figures["max_at"] - enter),  # when the slowest answer was asked for
        }
        print("\n" + json.dumps(result, ensure_ascii=False), flush=True)
        with open(os.path.join(OUTPUT, "runs-benchmark.jsonl"), "a", encoding="utf-8") as f:
            f.write(json.dumps(result, ensure_ascii=False) + "\n")
        lumora.stop()  # the next case's watcher must find only its own window
        return result

    def test_idle_window_for_comparison(self):
        # The same watch for 20 s on a window with nothing to do: what the machine itself costs.
        lumora = self.session(name="runs-benchmark-idle")
        watcher = subprocess.Popen([WINE, os.path.join(BUILD, "run_responsiveness.exe"), "-", "20000"],
                                   stdout=subprocess.PIPE, env=wine_env())
        out, _ = watcher.communicate(timeout=60)
        figures = json.loads(out.decode("ascii").strip().splitlines()[-1])
        result = {"idle": True, "ui_samples": figures["samples"], "ui_p50_ms": figures["p50_ms"],
                  "ui_p99_ms": figures["p99_ms"], "ui_max_ms": figures["max_ms"],
                  "ui_over_100ms": figures["over_100ms"]}
        self.assertTrue(lumora.alive())
        print("\n" + json.dumps(result), flush=True)
        with open(os.path.join(OUTPUT, "runs-benchmark.jsonl"), "a", encoding="utf-8") as f:
            f.write(json.dumps(result) + "\n")

    def test_playlist_of_200_without_delay(self):
        for threads in THREADS:
            self.measure(0, threads)

    def test_playlist_of_200_with_50ms_delay(self):
        for threads in THREADS:
            self.measure(50, threads)


if __name__ == "__main__":
    unittest.main()
