#!/usr/bin/python3
"""What a screen reader hears from the running editor, read over AT-SPI as Orca reads it.

Started inside a D-Bus session of its own with an X server (screen_reader_test.sh). Starts the
editor, drives it from the keyboard as the README tells users to, and checks after each step
what has the focus or the selection; at the end, the names and roles of the windows and
controls. Then an editor on a file that cannot be used, and the line that says so. Exits 77 (skipped) when the accessibility bus cannot be started.
Usage: screen_reader_test.py ORBELIN FOLDER
"""
import os
import subprocess
import sys
import time
import unicodedata

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio  # noqa: E402

# Keys typed in turn (xdotool names; None: no more keys), and what must then hold: (the state,
# the role, the name[, the description]).
STEPS = [
    (["Tab"], ("focused", "combo box", "1. Hoofdgroep (bijv. Beeld, Muziek):")),
    (["shift+Tab"], ("focused", "page tab list", None)),
    (["ctrl+Tab"], ("focused", "page tab", "Beheren & Rangschikken")),
    (["ctrl+shift+Tab"], ("focused", "page tab", "Kanaal Toevoegen")),
    (["ctrl+Tab"], ("focused", "page tab", "Beheren & Rangschikken")),
    (["Tab"], ("focused", "tree", "Structuur van je Dashboard")),
    (None, ("selected", None, "Groep Beeld")),  # the framed row is selected on arrival
    (["Down"], ("selected", None, "Groep Muziek")),
    (["Up"], ("selected", None, "Groep Beeld")),
    (["M", "u"], ("focused", None, "Zoeken")),  # typing opens the tree's search entry
    (["z"], ("selected", None, "Groep Muziek")),  # the first row that holds the text
    # Each row says where it stands, a channel its URL too, and a row marked to be moved so.
    (["Escape", "Down"], ("selected", None, "Categorie Zang", "in Muziek")),
    (["Down"], ("selected", None, "Subcategorie Vocal Coaches", "in Muziek › Zang")),
    (["Down"], ("selected", None, "Kanaal Rijksmuseum", "in Muziek › Zang › Vocal Coaches, u")),
    (["ctrl+x"], ("selected", None, "Kanaal Rijksmuseum",
                  "gemarkeerd om te verplaatsen, in Muziek › Zang › Vocal Coaches, u")),
    (["Escape"], ("selected", None, "Kanaal Rijksmuseum", "in Muziek › Zang › Vocal Coaches, u")),
    (["Tab", "Tab", "Tab"], ("focused", "push button", "Bewerken")),
    (["space"], ("showing", "dialog", "Item Bewerken")),
]

# Every one of these must be in the accessible tree once the dialog is open.
EXPECTED = [
    ("frame", "Orbelin"),
    ("page tab", "Kanaal Toevoegen"),
    ("page tab", "Beheren & Rangschikken"),
    ("push button", "Kanaal Toevoegen & Opslaan"),
    ("push button", "Omhoog"),
    ("push button", "Omlaag"),
    ("push button", "Bewerken"),
    ("push button", "Verwijderen"),
    ("push button", "A-Z Sorteren"),
    ("tree", "Structuur van je Dashboard"),
    # Rows by kind and name, without the drawn symbols and brackets.
    ("table cell", "Groep Beeld"),
    ("table cell", "Categorie Zang"),
    ("table cell", "Subcategorie Vocal Coaches"),
    ("table cell", "Kanaal Rijksmuseum"),
    ("dialog", "Item Bewerken"),
    ("push button", "Opslaan"),
]
NAMED_BY_WORDS = {"frame", "dialog", "page tab", "push button", "tree"}

STATES = {
    "focused": Atspi.StateType.FOCUSED,
    "selected": Atspi.StateType.SELECTED,
    "showing": Atspi.StateType.SHOWING,
}


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(77)


def fail(why):
    print(f"FAIL: {why}")
    sys.exit(1)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def find_app(name, seconds, editor):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and editor.poll() is None:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.2)
    return None


def holds(app, state, role, name, description=None):
    for node in walk(app):
        if (role is None or node.get_role_name() == role) and (
            name is None or node.get_name() == name
        ) and (description is None or node.get_description() == description):
            if node.get_state_set().contains(STATES[state]):
                return True
    return False


def wait_until(app, check, seconds=5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if holds(app, *check):
            return True
        time.sleep(0.1)
    return False


def describe(app, state):
    return [
        (node.get_role_name(), node.get_name(), node.get_description())
        for node in walk(app)
        if node.get_state_set().contains(STATES[state])
    ]


def starts_with_symbol(text):
    return bool(text) and unicodedata.category(text[0]) in ("So", "Sk", "Zs")


BROKEN = "const dashboardData = [{\"group\": 'A'}];\n"
UNUSABLE_LINE = ("data.js kon niet worden ingelezen (regel 1, kolom 34): er wordt niets "
                 "opgeslagen tot het bestand hersteld is.")


def start_editor(orbelin, folder, env):
    editor = subprocess.Popen([orbelin], cwd=folder, env=env)
    app = find_app("orbelin", 30, editor)
    if app is None and editor.poll() is not None:
        # Now and then, under a busy CTest, the first start is turned away by the X server
        # that has just come up ("could not connect to display"); once more.
        editor = subprocess.Popen([orbelin], cwd=folder, env=env)
        app = find_app("orbelin", 30, editor)
    if app is None:
        editor.kill()
        fail(f"the editor did not appear on the accessibility bus (exit status "
             f"{editor.poll()})")
    return editor, app


def focus_window(name):
    window = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", name],
        capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def check_unusable_file_line(orbelin, folder, env):
    """A file that cannot be used: after its box, the line at the top of the page is heard as an
    alert, without the keyboard going there; it goes once the file is mended."""
    os.makedirs(folder)
    with open(os.path.join(folder, "data.js"), "w", encoding="utf-8") as out:
        out.write(BROKEN)
    editor, app = start_editor(orbelin, folder, env)
    try:
        focus_window("^Fout in data.js$")
        subprocess.run(["xdotool", "key", "Return"], check=True)
        if not wait_until(app, ("showing", "alert", UNUSABLE_LINE)):
            fail(f"no line for the unusable file; showing: {describe(app, 'showing')}")
        if holds(app, "focused", "alert", UNUSABLE_LINE):
            fail("the line took the keyboard")
        print("ok: the unusable file's line is heard")
        mended = os.path.join(folder, "mended.tmp")
        with open(mended, "w", encoding="utf-8") as out:
            out.write('const dashboardData = [{"group": "A", "categories": []}];\n')
        os.rename(mended, os.path.join(folder, "data.js"))
        deadline = time.monotonic() + 5
        while holds(app, "showing", "alert", UNUSABLE_LINE):
            if time.monotonic() > deadline:
                fail("the line stayed after the file was mended")
            time.sleep(0.1)
        print("ok: the line goes once the file is mended")
    finally:
        editor.kill()
        editor.wait()


def main():
    orbelin, folder = sys.argv[1], sys.argv[2]
    try:
        Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
            None, None, Gio.DBusCallFlags.NONE, 10000, None)
    except Exception as error:  # the bus launcher is missing or cannot start
        skip(f"no accessibility bus: {error}")

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               ASAN_OPTIONS="detect_leaks=0")
    editor, app = start_editor(orbelin, folder, env)
    try:
        focus_window("^Orbelin$")
        if not wait_until(app, ("focused", "page tab list", None)):
            fail(f"the tabs do not have the focus at start-up: {describe(app, 'focused')}")

        for keys, check in STEPS:
            if keys:
                subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)
            if not wait_until(app, check):
                fail(f"after {keys}: expected {check}; focused: {describe(app, 'focused')}; "
                     f"selected: {describe(app, 'selected')}")
            print(f"ok: {' '.join(keys) if keys else '(no key)'} -> {check}")

        heard = {(node.get_role_name(), node.get_name()) for node in walk(app)}
        missing = [item for item in EXPECTED if item not in heard]
        if missing:
            fail(f"not heard: {missing}; heard: {sorted(heard)}")
        noisy = [item for item in heard if item[0] in NAMED_BY_WORDS
                 and (starts_with_symbol(item[1]) or item[1] != item[1].strip())]
        if noisy:
            fail(f"names with pictographs or padding: {noisy}")
    finally:
        editor.kill()
        editor.wait()
    check_unusable_file_line(orbelin, os.path.join(folder, "kapot"), env)
    print("screen reader test passed")


if __name__ == "__main__":
    main()
