"""The window for everyday use: "另存为..." in each list format through the standard Save dialog, the clipboard
watch, and the keys and double click of ResultList, against the bundled site. Saved lists are compared byte for
byte with what the program's own list writers make of the same rows (list_writer.exe); the dialog is driven by
keys, the clipboard through xclip, runs are seen in the rows and the site's request log."""
import os
import subprocess
import tempfile
import unittest

from lumora_gui import (BUILD, GuiTestCase, WINE, module_site, read_x_clipboard, wait_until, wine_env,
                        xdotool)
from test_runs import (DATE_NAME, EXPORT_DONE, SITE, VIDEO_DONE, clear_site_log, downlist_bytes, expected_rows,
                       requested_paths, service_path)

DELAY_MS = 50
RUN_WAIT_S = 120.0
SAVE_AS = 6  # ListMenu's sixth item
WATCH_ITEM = 2  # OptionsMenu's second item
WATCH_ON = "[set]\r\nwatch=true\r\n"
SAVE_DIALOG = "^(Save As|另存为)$"
# The dialog's own overwrite prompt (Wine titles it "Error").
OVERWRITE_PROMPT = "^(Error|Confirm Save As|确认另存为)$"

# The dialog's file types in their order: (list format, ending the dialog adds to a bare name).
SAVE_TYPES = [("downlist", ".downlist"), ("aria2", ".txt"), ("ef2", ".ef2"), ("urls", ".txt"), ("json", ".json")]

setUpModule, tearDownModule = module_site("everyday", "--delay-ms", DELAY_MS)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def writers_bytes(format_name, rows):
    """The list the program's own writers make of the rows (as lumora_probe reads them)."""
    with tempfile.TemporaryDirectory() as folder:
        rows_file = os.path.join(folder, "rows.tsv")
        out_file = os.path.join(folder, "list.out")
        with open(rows_file, "w", encoding="utf-8", newline="\n") as f:
            f.writelines("\t".join(row) + "\n" for row in rows)
        subprocess.run([WINE, os.path.join(BUILD, "list_writer.exe"), format_name, windows_path(rows_file),
                        windows_path(out_file)], env=wine_env(), check=True, timeout=60)
        with open(out_file, "rb") as f:
            return f.read()


def visible_windows(name_pattern):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern], capture_output=True,
                           text=True, timeout=30)
    return found.stdout.split()


def video_address(video_id):
    return "http://%s/video/%s" % (SITE, video_id)


class EverydayTestCase(GuiTestCase):

    def setUp(self):
        clear_site_log()

    def wait_rows(self, lumora, rows, what="rows"):
        wait_until(lambda: lumora.rows() == rows, timeout=RUN_WAIT_S, interval=0.1, what=what)

    def list_video(self, lumora, video_id):
        lumora.enter_address(video_address(video_id))
        self.wait_rows(lumora, expected_rows(video_id, batch=False), what="rows of " + video_id)
        wait_until(lambda: lumora.status() == VIDEO_DONE, timeout=RUN_WAIT_S, what="end text")
        return lumora.rows()


class SaveAsTest(EverydayTestCase):

    def open_save_dialog(self, lumora):
        lumora.open_list_menu(0)
        lumora.pick_menu_item(SAVE_AS)
        return wait_until(lambda: visible_windows(SAVE_DIALOG), what="Save dialog")

    def save_as(self, lumora, type_number, name):
        """Picks file type `type_number` (1-based) in the open dialog, types the name and presses Enter."""
        # The name field has the focus; the file type box follows it.
        lumora.key("Tab", "alt+Down")
        lumora.key(*(["Down"] * (type_number - 1)), "Return")
        lumora.key("shift+Tab", "Home", "shift+End")
        lumora.type(name)
        lumora.key("Return")

    def wait_bytes(self, path, expected):
        """Until the file holds exactly `expected` (the program may still be writing it)."""
        def written():
            with open(path, "rb") as f:
                return f.read() == expected
        wait_until(written, what="the writers' bytes in " + os.path.basename(path))

    def test_every_format_byte_for_byte_then_one_row(self):
        lumora = self.session()
        rows = self.list_video(lumora, "1000001")
        for number, (format_name, ending) in enumerate(SAVE_TYPES, 1):
            with self.subTest(format_name):
                name = "list-%s" % format_name
                path = os.path.join(lumora.folder, name + ending)
                self.open_save_dialog(lumora)
                lumora.screenshot("dialog-%s" % format_name)
                self.save_as(lumora, number, name)
                wait_until(lambda: not visible_windows(SAVE_DIALOG), what="dialog closed")
                wait_until(lambda: lumora.status() == EXPORT_DONE and os.path.exists(path), what=path)
                self.wait_bytes(path, writers_bytes(format_name, rows))
        # Delete removes the selected row, twice: one row is saved too.
        # Each click on a row of its own: a second click on the same spot at once would be a double click.
        for row, left in ((0, 2), (1, 1)):
            lumora.select_row(row)
            lumora.key("Delete")
            wait_until(lambda: len(lumora.rows()) == left, what="%d rows left" % left)
        self.open_save_dialog(lumora)
        self.save_as(lumora, 5, "one-row")
        path = os.path.join(lumora.folder, "one-row.json")
        wait_until(lambda: os.path.exists(path), what=path)
        self.wait_bytes(path, writers_bytes("json", lumora.rows()))

    def test_default_name_and_place_then_replacing_only_after_the_prompt(self):
        lumora = self.session()
        rows = self.list_video(lumora, "1000002")
        # Enter at once: the export's date-and-time name, in the program's folder, as a .downlist.
        self.open_save_dialog(lumora)
        lumora.key("Return")
        names = wait_until(lambda: [n for n in os.listdir(lumora.folder) if DATE_NAME.match(n)], what="default name")
        self.wait_bytes(os.path.join(lumora.folder, names[0]), writers_bytes("downlist", rows))
        self.assertEqual(lumora.status(), EXPORT_DONE)
        path = os.path.join(lumora.folder, "links.txt")
        with open(path, "wb") as f:
            f.write(b"earlier list\n")

        # No at the prompt: the dialog stays, Esc closes it, the file keeps its bytes.
        self.open_save_dialog(lumora)
        self.save_as(lumora, 4, "links")
        wait_until(lambda: visible_windows(OVERWRITE_PROMPT), what="overwrite prompt")
        lumora.screenshot("prompt")
        lumora.key("n")
        wait_until(lambda: not visible_windows(OVERWRITE_PROMPT), what="prompt closed")
        lumora.key("Escape")
        wait_until(lambda: not visible_windows(SAVE_DIALOG), what="dialog closed")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"earlier list\n")
        self.assertEqual(lumora.status(), EXPORT_DONE, "a cancelled dialog says nothing")

        # Yes at the prompt: replaced.
        self.open_save_dialog(lumora)
        self.save_as(lumora, 4, "links")
        wait_until(lambda: visible_windows(OVERWRITE_PROMPT), what="overwrite prompt")
        lumora.key("y")
        self.wait_bytes(path, writers_bytes("urls", rows))
        self.assertEqual(lumora.status(), EXPORT_DONE)


class ClipboardWatchTest(EverydayTestCase):

    def wait_run_of(self, lumora, video_id):
        """Until the run of a copied video address has added its rows below those listed."""
        wait_until(lambda: lumora.control_text("kUrlBoxId") == video_address(video_id), what="address in UrlBox")
        rows = expected_rows(video_id, batch=False)
        wait_until(lambda: lumora.rows()[-len(rows):] == rows, timeout=RUN_WAIT_S, what="rows of " + video_id)

    def test_copied_addresses_start_runs_once_and_own_copies_and_plain_text_do_not(self):
        lumora = self.session(config=WATCH_ON)
        lumora.offer_clipboard(video_address("1000001"))
        self.wait_run_of(lumora, "1000001")
        wait_until(lambda: lumora.status() == VIDEO_DONE, what="end text")

        # The same address again, plain text, then the window's own copy of an address (the link of a video
        # whose link is a video page): none of them starts a run. A further address copied afterwards shows that
        # the watch went through them.
        lumora.offer_clipboard(video_address("1000001"))
        lumora.offer_clipboard("just some words")
        lumora.offer_clipboard(video_address("1000020"))
        self.wait_run_of(lumora, "1000020")
        wait_until(lambda: lumora.status() == VIDEO_DONE, what="end text")
        lumora.select_row(3)
        lumora.key("ctrl+c")
        wait_until(lambda: read_x_clipboard() == video_address("1000003"), what="own copy")
        lumora.offer_clipboard(video_address("1000002"))
        self.wait_run_of(lumora, "1000002")
        self.assertEqual(requested_paths(),
                         [service_path("1000001"), service_path("1000020"), service_path("1000002")])

    def test_addresses_copied_during_a_run_wait_for_it_and_build_one_list(self):
        lumora = self.session(config=WATCH_ON + "save=true\r\n")
        # A playlist whose page comes 3 s late: the run is surely going while the next two addresses are copied.
        playlist = "http://%s/playlist/12?delay_ms=3000" % SITE
        lumora.offer_clipboard(playlist)
        wait_until(lambda: lumora.control_text("kUrlBoxId") == playlist, what="the playlist's run started")
        lumora.offer_clipboard_to_window(video_address("1000001"))
        lumora.offer_clipboard(video_address("1000002"))
        self.wait_run_of(lumora, "1000002")
        playlist_ids = ["10000%02d" % n for n in range(1, 13)]
        expected = ([row for v in playlist_ids for row in expected_rows(v, batch=True)] +
                    expected_rows("1000001", batch=False) + expected_rows("1000002", batch=False))
        self.assertEqual(lumora.rows(), expected)
        # Each waited for the run before it; the list was exported once, whole, after the last.
        paths = requested_paths()
        self.assertEqual(paths[-2:], [service_path("1000001"), service_path("1000002")])
        self.assertEqual(sorted(paths[1:13]), sorted(service_path(v) for v in playlist_ids))
        lumora.wait_runs_ended()
        exports = wait_until(lambda: [n for n in os.listdir(lumora.folder) if DATE_NAME.match(n)], what="export")
        wait_until(lambda: lumora.status() == EXPORT_DONE, what="export text")
        self.assertEqual(len(exports), 1, exports)
        with open(os.path.join(lumora.folder, exports[0]), "rb") as f:
            self.assertEqual(f.read(), downlist_bytes(expected))

    def test_off_by_default_until_checked_in_the_menu(self):
        lumora = self.session()
        lumora.offer_clipboard(video_address("1000001"))
        lumora.open_options_menu()
        lumora.pick_menu_item(WATCH_ITEM)
        wait_until(lambda: lumora.config_value("watch") == "true", what="watch=true")
        lumora.offer_clipboard(video_address("1000002"))
        self.wait_run_of(lumora, "1000002")
        self.assertEqual(requested_paths(), [service_path("1000002")])

        lumora.open_options_menu()
        lumora.pick_menu_item(WATCH_ITEM)
        wait_until(lambda: lumora.config_value("watch") == "false", what="watch=false")
        clear_site_log()
        lumora.offer_clipboard(video_address("1000003"))
        # Enter on another address is the barrier: had the copy started a run, its request would come first.
        lumora.enter_address(video_address("1000004"))
        self.wait_rows(lumora, expected_rows("1000004", batch=False))
        self.assertEqual(requested_paths(), [service_path("1000004")])


class ListKeysTest(EverydayTestCase):

    def test_copy_keys_delete_and_double_click(self):
        lumora = self.session()
        rows = self.list_video(lumora, "1000001")
        urls = [row[3] for row in rows]
        lumora.select_row(1)
        lumora.key("ctrl+c")
        wait_until(lambda: read_x_clipboard() == urls[1], what="selected link copied")
        lumora.key("ctrl+a", "ctrl+c")
        wait_until(lambda: read_x_clipboard() == "".join(u + "\n" for u in urls), what="every link copied")
        lumora.key("Delete")
        wait_until(lambda: lumora.rows() == [rows[0], rows[2]], what="selected row removed")
        # Away from where select_row clicked this row: on a quick machine that click is still within the
        # double-click time, and the first click here would pair with it.
        x, top, _, bottom = lumora.row_rect(1)
        xdotool("mousemove", "--window", lumora.window, x + 60, (top + bottom) // 2, "click", "--repeat", 2,
                "--delay", 80, 1)
        wait_until(lambda: read_x_clipboard() == urls[2], what="double-clicked link copied")

    def test_ctrl_l_and_f6_select_the_address(self):
        lumora = self.session()
        for keys in (("ctrl+l",), ("F6",)):
            with self.subTest(keys[0]):
                lumora.click(350, 380)  # the focus in ResultList
                lumora.key(*keys)
                lumora.type("abc")
                wait_until(lambda: lumora.control_text("kUrlBoxId") == "abc", what="UrlBox text replaced")
                lumora.click_url_box()  # empties it for the next case
                lumora.type("start")


if __name__ == "__main__":
    unittest.main()
