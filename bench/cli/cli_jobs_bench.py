"""Figures for docs/benchmarks.md, "lumora-cli requests at once": the 200-video playlist of the bundled site with
50 ms before every reply, resolved by lumora-cli with -j 1 and -j 8, native and lumora-cli.exe under wine64.
Prints one line per run (wall time from start to exit, rows written) and the load average; asserts nothing.

    source tools/lib/common.sh; source tools/lib/wine.sh; lumora_wine_prefix
    python3 bench/cli/cli_jobs_bench.py [RUNS]          # RUNS per case, default 3
"""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LUMORA_BUILD", os.path.join(ROOT, "build"))
NATIVE = os.path.join(BUILD, "native", "lumora-cli")
WINDOWS = os.path.join(BUILD, "x86_64", "lumora-cli.exe")
WINE = "/usr/lib/wine/wine64"


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    site = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "site", "server.py"), "--delay-ms", "50"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = "127.0.0.1:" + site.stdout.readline().strip()[5:]
    try:
        programs = [("native", [NATIVE])]
        if os.path.exists(WINDOWS) and os.environ.get("WINEPREFIX"):
            subprocess.run([WINE, WINDOWS, "--version"], capture_output=True)  # start the wineserver once
            programs.append(("wine64", [WINE, WINDOWS]))
        for name, program in programs:
            for jobs in (1, 8):
                for _ in range(runs):
                    command = program + ["--site", address, "--video-host", address, "-j", str(jobs),
                                         "http://%s/playlist/200" % address]
                    start = time.monotonic()
                    done = subprocess.run(command, capture_output=True)
                    seconds = time.monotonic() - start
                    print("%-7s -j %d  %6.2f s  exit %d  %d rows  load %.1f" % (
                        name, jobs, seconds, done.returncode, done.stdout.count(b"\n"), os.getloadavg()[0]),
                        flush=True)
    finally:
        site.terminate()
        site.wait()


if __name__ == "__main__":
    main()
