"""Figures for docs/benchmarks.md, "lumora-cli: release build against the sanitizer build": the same playlist of
the bundled site resolved by build/release/lumora-cli (optimised, no sanitizers) and build/native/lumora-cli
(ASan and UBSan, the test build), one after the other in turns, to standard output as tsv with the default -j 8.
Per run: wall time from start to exit, processor time (user + system) and peak resident memory of the process
(getrusage of the child), rows written, and the load average. Asserts nothing.

    python3 bench/cli/cli_build_bench.py [RUNS] [PLAYLIST...]     # default 3 runs of /playlist/200
"""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LUMORA_BUILD", os.path.join(ROOT, "build"))
BUILDS = [("release", os.path.join(BUILD, "release", "lumora-cli")),
          ("sanitizer", os.path.join(BUILD, "native", "lumora-cli"))]


def measure(command, env):
    """Wall seconds, processor seconds, peak resident MiB, exit code and standard output of one run."""
    with open(os.devnull, "wb") as devnull:
        start = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=devnull, env=env)
        out = process.stdout.read()
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
    process.stdout.close()
    process.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, process.returncode, out


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    playlists = sys.argv[2:] or ["200"]
    site = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "site", "server.py")],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = "127.0.0.1:" + site.stdout.readline().strip()[5:]
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}  # straight to the site
    try:
        for playlist in playlists:
            # One run each first, not counted: the site builds and keeps the playlist page.
            page = "http://%s/playlist/%s" % (address, playlist)
            for _, program in BUILDS:
                subprocess.run([program, "--site", address, "--video-host", address, page], capture_output=True,
                               env=env)
            for _ in range(runs):
                for name, program in BUILDS:
                    load = os.getloadavg()[0]
                    wall, cpu, rss, code, out = measure([program, "--site", address, "--video-host", address, page], env)
                    print("/playlist/%-6s %-9s  wall %6.2f s  cpu %6.2f s  peak RSS %6.1f MiB  exit %d  %d rows"
                          "  load %.1f" % (playlist, name, wall, cpu, rss, code, out.count(b"\n"), load), flush=True)
    finally:
        site.terminate()
        site.wait()


if __name__ == "__main__":
    main()
