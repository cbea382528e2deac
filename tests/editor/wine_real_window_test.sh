#!/usr/bin/env bash
# The Windows editor in a real window under wine, in an X server of its own, driven from the
# keyboard as a user drives it: it adds a channel, moves a channel to another subcategory and
# deletes a third, in a data file whose folder name is not ASCII. The Linux editor is driven by
# the same keys over the same file: the two files must end with the same bytes.
# Usage: wine_real_window_test.sh path/to/run-orbelin path/to/linux/orbelin
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common/editor_in_xvfb.sh"

windows_editor=$(realpath "$1")
linux_editor=$2
[ -x "$linux_editor" ] || { echo "SKIP: no Linux editor at $linux_editor to compare with"; exit 77; }

start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

fixture='const dashboardData = [
  {"group": "Wetenschap", "categories": [
    {"name": "Proeven", "subcategories": [
      {"name": "Natuurkunde", "channels": [
        {"name": "📺 Steve Mould", "desc": "proeven", "url": "https://www.youtube.com/@SteveMould"},
        {"name": "Été", "desc": "", "url": "https://e.example"}]},
      {"name": "Scheikunde", "channels": [
        {"name": "Vogels", "desc": "", "url": "https://v.example"}]}]}]},
  {"group": "Muziek", "categories": [
    {"name": "Zang", "subcategories": [
      {"name": "Koor", "channels": [{"name": "Koorzang", "desc": "", "url": "https://k.example"}]}]}]}
];
'

window=
# find_window TITLE: the shown window whose name is TITLE; sets $window.
find_window() { window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$window" ]; }
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# keys KEY...: gives the main window the keyboard and types the keys into it.
keys() {
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key --delay 60 "$@"
    sleep 0.3
}
text() {
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool type --delay 40 "$1"
    sleep 0.3
}

# answer TITLE KEY...: waits for the box, then answers it with the keys.
answer() {
    local title=$1
    shift
    wait_for 200 find_window "$title" || fail "no box '$title'"
    local box=$window try
    for try in 1 2 3 4 5; do
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key --delay 60 "$@"
        wait_for 20 gone "$title" && return 0
    done
    fail "box '$title' stayed"
}

# drive NAME COMMAND...: starts the editor (COMMAND and the file) and goes through the scenario.
drive() {
    local name=$1
    shift
    "$@" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    wait_for 600 find_window 'data.js — Orbelin' || fail "$name: no main window"
    main=$window
    sleep 2
    # The add page: group, category, subcategory, name, (description), URL, the add button.
    keys Tab
    text Nieuw; keys Tab
    text Cat; keys Tab
    text Sub; keys Tab
    text Kanaal; keys Tab Tab
    text https://n.example; keys Tab space
    answer Succes Return
    # The structure page (Ctrl+Tab), where the tree has the keyboard, from the top (the new
    # group comes last):
    # "Vogels" (the 7th row) cut and pasted on "Natuurkunde" (the 3rd) ...
    keys ctrl+Tab
    sleep 1
    keys Home Down Down Down Down Down Down ctrl+x Up Up Up Up ctrl+v
    sleep 1
    # ... and "Koorzang" (now the 11th) deleted: the delete button is the fourth from the tree
    # once the move's undo notice, whose button comes first, has gone (after eight seconds);
    # the question's default is "Nee".
    sleep 9
    keys Home Down Down Down Down Down Down Down Down Down Down Tab Tab Tab Tab space
    answer 'Verwijderen bevestigen' alt+j
    sleep 1
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=
    sleep 1
}

folder_name='Kanalen van José ✓'
mkdir -p "$work/linux/$folder_name" "$work/windows/$folder_name"
linux_file=$work/linux/$folder_name/data.js
windows_file=$work/windows/$folder_name/data.js
printf '%s' "$fixture" >"$linux_file"
printf '%s' "$fixture" >"$windows_file"

drive linux env QT_QPA_PLATFORM=xcb XDG_STATE_HOME="$work/state" ASAN_OPTIONS=detect_leaks=0 \
    "$linux_editor" "$linux_file"
# The Windows editor gets the file as a Windows path (wine's drive Z: is the root folder).
drive windows "$windows_editor" "Z:$(tr / '\\' <<<"$windows_file")"

# The Linux editor did all three (a scenario gone wrong would leave both files alike).
python3 - "$linux_file" <<'PY' || fail "the Linux editor's file: $(cat "$linux_file")"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
data = json.loads(text[text.index("["):text.rindex("]") + 1])
subs = {(g["group"], s["name"]): [c["name"] for c in s["channels"]]
        for g in data for c in g["categories"] for s in c["subcategories"]}
assert subs[("Nieuw", "Sub")] == ["Kanaal"], subs
assert subs[("Wetenschap", "Natuurkunde")] == ["📺 Steve Mould", "Été", "Vogels"], subs
assert subs[("Wetenschap", "Scheikunde")] == [] and subs[("Muziek", "Koor")] == [], subs
PY
cmp "$linux_file" "$windows_file" || fail "the files differ: $(diff "$linux_file" "$windows_file")"
echo "wine real window test passed"
