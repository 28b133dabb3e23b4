"""Figures for docs/benchmarks.md, "lumora-cli -d: downloads": files of the bundled site on loopback fetched by
build/release/lumora-cli -d against aria2c, wget and curl. Per run: wall time from start to exit, processor time
(user + system of the child, getrusage), bytes on disk checked against the site's pattern, the load average.
Asserts nothing; each case starts its own site on a free port.

    python3 bench/cli/cli_download_bench.py [RUNS] [CASE...]   # cases: full capped playlist200 (default: all)

full:        /playlist/20 (twenty files of 20 MB), 3 at once, no rate cap: lumora-cli -d, aria2c -j 3 -x 1 -i,
             wget -i, and curl to /dev/null over one connection and with three at once (-Z --parallel-max 3),
             and curl into files three at once (the disk's share).
capped:      the same files at 4 MiB/s per connection (--rate-all-media --media-rate-kib 4096), one run each.
playlist200: /playlist/200 with 50 ms before every reply and small files (--media-scale 0.001): lumora-cli -d
             (resolving and downloading together) against lumora-cli -f aria2 -o LIST then aria2c -j 3 -x 1 -i
             LIST (one after the other).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LUMORA_BUILD", os.path.join(ROOT, "build"))
LUMORA = os.path.join(BUILD, "release", "lumora-cli")
sys.path.insert(0, os.path.join(ROOT, "tools", "site"))
import media  # noqa: E402

ENV = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}  # straight to the site
MIB = 1048576


def start_site(*extra):
    site = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "site", "server.py")] + list(extra),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return site, "127.0.0.1:" + site.stdout.readline().strip()[5:]


def stop_site(site):
    site.terminate()
    site.wait()


def measure(command, cwd=None):
    """Wall seconds, processor seconds and exit code of one run (output thrown away)."""
    with open(os.devnull, "wb") as devnull:
        start = time.monotonic()
        process = subprocess.Popen(command, stdout=devnull, stderr=devnull, env=ENV, cwd=cwd)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, process.returncode


def check_folder(folder, files):
    """How many of `files` ((name, path, size)) are in `folder` with exactly the site's bytes."""
    good = 0
    for name, path, size in files:
        full = os.path.join(folder, name)
        if os.path.exists(full) and os.path.getsize(full) == size:
            with open(full, "rb") as f:
                good += f.read() == media.media_bytes(path, 0, size)
    return good


def report(case, tool, wall, cpu, code, total_bytes, good, count, checked="exact"):
    print("%-11s %-26s wall %7.2f s  cpu %6.2f s  %7.1f MiB/s  exit %d  %d/%d files %s  load %.1f"
          % (case, tool, wall, cpu, total_bytes / MIB / wall, code, good, count, checked, os.getloadavg()[0]),
          flush=True)


def twenty_files(runs, case, site_options, tools):
    site, address = start_site(*site_options)
    ids = [str(3000001 + i) for i in range(20)]
    files = [("高清-基准曲目%d.mp4" % (i + 1), "/media/%s/1.mp4" % vid, 20 * MIB) for i, vid in enumerate(ids)]
    urls = ["http://%s%s" % (address, path) for _, path, _ in files]
    total = sum(size for _, _, size in files)
    work = tempfile.mkdtemp(prefix="lumora-dl-bench-")
    url_file = os.path.join(work, "urls.txt")
    with open(url_file, "w") as f:
        f.write("".join(u + "\n" for u in urls))
    aria_file = os.path.join(work, "list.aria2")
    with open(aria_file, "w", encoding="utf-8") as f:
        f.write("".join("%s\n  out=%s\n" % (u, name) for u, (name, _, _) in zip(urls, files)))
    commands = {
        "lumora-cli -d": lambda d: [LUMORA, "--site", address, "--video-host", address, "--quiet", "--downloads",
                                    "3", "-d", d, "http://%s/playlist/20" % address],
        "aria2c -j 3 -x 1 -i": lambda d: ["aria2c", "-q", "-j", "3", "-x", "1", "-d", d, "-i", aria_file],
        "wget -i": lambda d: ["wget", "-q", "-P", d, "-i", url_file],
        "curl /dev/null, 1 conn": lambda d: ["curl", "-s"] + sum([["-o", "/dev/null", u] for u in urls], []),
        "curl /dev/null, 3 at once": lambda d: ["curl", "-s", "-Z", "--parallel-max", "3"]
                                              + sum([["-o", "/dev/null", u] for u in urls], []),
        "curl to files, 3 at once": lambda d: ["curl", "-s", "-Z", "--parallel-max", "3"]
                                             + sum([["-o", os.path.join(d, n), u] for u, (n, _, _) in zip(urls, files)],
                                                   []),
    }
    try:
        for _ in range(runs):
            for tool in tools:
                folder = os.path.join(work, "out")
                os.mkdir(folder)
                wall, cpu, code = measure(commands[tool](folder))
                if tool.startswith("wget"):
                    # wget names every file 1.mp4, the later ones 1.mp4.1, 1.mp4.2, ... in list order.
                    for i, (name, path, _) in enumerate(files):
                        got = os.path.join(folder, "1.mp4" + ("" if i == 0 else ".%d" % i))
                        if os.path.exists(got):
                            os.rename(got, os.path.join(folder, name))
                good = len(files) if "/dev/null" in tool else check_folder(folder, files)
                report(case, tool, wall, cpu, code, total, good, len(files))
                shutil.rmtree(folder)
    finally:
        stop_site(site)
        shutil.rmtree(work)


def playlist200(runs):
    scale = "0.001"
    site, address = start_site("--delay-ms", "50", "--media-scale", scale, "--list-scaled-sizes")
    work = tempfile.mkdtemp(prefix="lumora-dl-bench-")
    page = "http://%s/playlist/200" % address
    base = [LUMORA, "--site", address, "--video-host", address, "--quiet"]
    try:
        subprocess.run(base + ["-o", os.path.join(work, "warm.tsv"), page], env=ENV, check=False)  # page built once
        for _ in range(runs):
            folder = os.path.join(work, "together")
            wall, cpu, code = measure(base + ["-d", folder, page])
            count = len([n for n in os.listdir(folder) if n.endswith(".mp4")])
            total = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
            report("playlist200", "lumora-cli -d (together)", wall, cpu, code, total, count, 200, "there")
            shutil.rmtree(folder)
            folder = os.path.join(work, "after")
            listed = os.path.join(work, "list.aria2")
            wall1, cpu1, code1 = measure(base + ["-f", "aria2", "-o", listed, page])
            wall2, cpu2, code2 = measure(["aria2c", "-q", "-j", "3", "-x", "1", "-d", folder, "-i", listed])
            count = len([n for n in os.listdir(folder) if n.endswith(".mp4")])
            total = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
            report("playlist200", "resolve, then aria2c", wall1 + wall2, cpu1 + cpu2, code1 or code2, total, count,
                   200, "there")
            print("%-11s   (resolve %.2f s, then aria2c %.2f s)" % ("", wall1, wall2), flush=True)
            shutil.rmtree(folder)
            os.remove(listed)
    finally:
        stop_site(site)
        shutil.rmtree(work)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    cases = sys.argv[2:] or ["full", "capped", "playlist200"]
    all_tools = ["lumora-cli -d", "aria2c -j 3 -x 1 -i", "wget -i", "curl /dev/null, 1 conn",
                 "curl /dev/null, 3 at once", "curl to files, 3 at once"]
    if "full" in cases:
        twenty_files(runs, "full", [], all_tools)
    if "capped" in cases:
        twenty_files(1, "capped", ["--rate-all-media", "--media-rate-kib", "4096"],
                     ["lumora-cli -d", "aria2c -j 3 -x 1 -i", "curl /dev/null, 3 at once"])
    if "playlist200" in cases:
        playlist200(runs)


if __name__ == "__main__":
    main()
