"""What the lumora-cli test modules share: the bundled site, running lumora-cli (native, or lumora-cli.exe
under wine64), and the rows and list bytes the site's catalogue calls for.

Environment: LUMORA_SITE_PORT (the site's port), LUMORA_BUILD (default build/), WINEPREFIX for the Windows part.
"""
import http.client
import json
import math
import os
import re
import subprocess
import sys
import threading
import time
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LUMORA_BUILD", os.path.join(ROOT, "build"))
PORT = int(os.environ.get("LUMORA_SITE_PORT", "47810"))
SITE = "127.0.0.1:%d" % PORT
NATIVE = os.path.join(BUILD, "native", "lumora-cli")
WINDOWS = os.path.join(BUILD, "x86_64", "lumora-cli.exe")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
FORMATS = ["tsv", "downlist", "aria2", "ef2", "urls", "json", "jsonl"]
PLAYLIST_12 = ["%d" % i for i in range(1000001, 1000013)]
ARTIST_102 = ["1000002", "1000005", "1000008"]
PROXY_VARIABLES = ["http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                   "NO_PROXY"]

_shared_site = None


def start_site(port, *extra):
    process = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "site", "server.py"), "--port", str(port)]
                               + list(extra), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline()
    if not line.startswith("PORT="):
        process.kill()
        raise RuntimeError("the site did not start: %r" % line)
    return process, int(line.strip()[5:])


def stop_site(process):
    process.terminate()
    process.wait()
    process.stdout.close()


def start_shared_site():
    """The site every test of a module uses, on LUMORA_SITE_PORT (the Windows build is made for it)."""
    global _shared_site
    _shared_site, _ = start_site(PORT)


def stop_shared_site():
    stop_site(_shared_site)


def cli_environment(extra=None):
    """The caller's environment without proxy settings, so no machine's proxy comes between lumora-cli and the
    site; `extra` adds variables."""
    env = {k: v for k, v in os.environ.items() if k not in PROXY_VARIABLES}
    env.update(extra or {})
    return env


def cli_command(args, program=NATIVE, site_address=SITE):
    command = [program, "--site", site_address, "--video-host", site_address] + args
    return [WINE] + command if program.endswith(".exe") else command


def run(args, program=NATIVE, stdin=None, site_address=SITE, timeout=120, env=None):
    done = subprocess.run(cli_command(args, program, site_address), input=stdin, capture_output=True,
                          timeout=timeout, env=cli_environment(env))
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def url(path, site_address=SITE):
    return "http://%s%s" % (site_address, path)


def site_get(path, site_address=SITE):
    with urllib.request.urlopen(url(path, site_address)) as reply:
        return reply.read()


def site_log(site_address=SITE):
    return [json.loads(line) for line in site_get("/__log", site_address).splitlines()]


def size_text(size):
    # One decimal, halves away from zero, as the window shows it.
    fraction, whole = math.modf(size / 1048576.0 * 10 + 1e-12)
    return "%.13gMB" % ((whole + 1 if fraction >= 0.5 else whole) / 10)


def video_levels(video_id, site_address=SITE):
    """Every level of a video as a row, in the service's order."""
    reply = json.loads(site_get("/api/client/get-video-file-info?json=true&videoId=" + video_id, site_address))
    return [{"title": reply["title"], "quality": f["qualityLevelName"], "size": size_text(f["fileSize"]),
             "bytes": f["fileSize"], "url": f["videoUrl"], "videoId": video_id} for f in reply["videoFiles"]]


def expected_rows(video_ids, last_only, site_address=SITE):
    rows = []
    for video_id in video_ids:
        levels = video_levels(video_id, site_address)
        rows += levels[-1:] if last_only else levels
    return rows


def file_stem(row):
    # The naming rule as it touches the catalogue's titles: characters Windows forbids and controls become "_".
    return re.sub(r'[\\/:*?"<>|\x00-\x1f]', "_", "%(quality)s-%(title)s" % row)


def expected_bytes(fmt, rows, site_address=SITE):
    if fmt == "tsv":
        return "".join("%(title)s\t%(quality)s\t%(size)s\t%(url)s\n" % r for r in rows).encode()
    if fmt == "urls":
        return "".join(r["url"] + "\n" for r in rows).encode()
    if fmt == "downlist":
        return "".join("filename=%(quality)s-%(title)s&fileurl=%(url)s\r\n" % r for r in rows).encode("gbk")
    if fmt == "aria2":
        return "".join("%s\n  out=%s.mp4\n" % (r["url"], file_stem(r)) for r in rows).encode()
    if fmt == "ef2":
        return "".join("<\r\n%s\r\nreferer: http://%s/\r\n>\r\n" % (r["url"], site_address) for r in rows).encode("gbk")
    if fmt == "json":
        return (json.dumps(rows, indent=2, ensure_ascii=False) + "\n").encode()
    if fmt == "jsonl":
        return "".join(json.dumps(r, ensure_ascii=False, separators=(",", ":")) + "\n" for r in rows).encode()
    raise ValueError(fmt)


def wait_until(condition, seconds=60, step=0.02):
    """Polls `condition` until it holds; False when `seconds` pass first."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


class OutputReader:
    """Collects a running process's standard output on a thread of its own, so a test can wait for what has
    been written so far."""

    def __init__(self, stream):
        self.stream = stream
        self.lock = threading.Lock()
        self.data = b""
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            chunk = self.stream.read1(65536)
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def text(self):
        with self.lock:
            return self.data

    def finish(self):
        self.thread.join(timeout=30)
        self.stream.close()
        return self.text()


class ForwardingProxy:
    """An HTTP proxy: takes absolute-form requests, keeps their request lines and passes them on."""

    def __init__(self):
        self.lines = []
        proxy = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                proxy.lines.append(self.requestline)
                target = urlsplit(self.path)
                upstream = http.client.HTTPConnection(target.netloc, timeout=30)
                headers = {k: v for k, v in self.headers.items() if k.lower() not in ("proxy-connection",
                                                                                       "connection")}
                upstream.request("GET", target.path + ("?" + target.query if target.query else ""), headers=headers)
                reply = upstream.getresponse()
                body = reply.read()
                self.send_response(reply.status)
                for name, value in reply.getheaders():
                    if name.lower() not in ("connection", "transfer-encoding", "content-length"):
                        self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                upstream.close()

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = "127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def wine_ready():
    return os.path.exists(WINDOWS) and os.path.exists(WINE) and bool(os.environ.get("WINEPREFIX"))
