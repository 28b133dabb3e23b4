"""The demo of tools/run.sh on a display without a person: Lumora resolves the bundled site's demo playlist
with auto-export on, as a user would (click into the address box, type, Enter), then the exported .downlist
file is printed. Environment as for the GUI tests (LUMORA_E2E_BUILD, LUMORA_E2E_OUTPUT, DISPLAY, WINEPREFIX).
"""
import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import lumora_gui  # noqa: E402

PLAYLIST_DONE = "悦单解析完成！"
EXPORTED = "下载列表文件已生成！"


def main():
    address = sys.argv[1]
    session = lumora_gui.LumoraSession("demo", config="[set]\r\ncolor=14662942\r\nsave=true\r\n")
    try:
        session.start()
        session.click_url_box()
        session.type(address)
        session.key("Return")
        print(f"resolving {address} ...", flush=True)
        lumora_gui.wait_until(lambda: session.status() == EXPORTED, timeout=120, what="the exported list")
        rows = session.rows()
        print(f"{len(rows)} rows listed; screenshot: {session.screenshot()}")
        for path in glob.glob(os.path.join(session.folder, "*.downlist")):
            print(f"\n== {path}")
            with open(path, "rb") as f:
                sys.stdout.write(f.read().decode("gbk").replace("\r\n", "\n"))
    finally:
        session.stop()


if __name__ == "__main__":
    main()
