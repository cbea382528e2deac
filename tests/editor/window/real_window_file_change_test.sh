#!/usr/bin/env bash
# The real editor, driven from the keyboard in an X server of its own, while its data file is
# changed outside it:
#  1. a broken file: the add is refused and the file left as it is; mended outside, it is read
#     by itself and the add goes through; then a change by rename and one in place, each
#     between two adds of the editor: every change ends in the file;
#  2. two editor processes on one file, adding channels in turn: the file ends with all six.
#     Its name is not UTF-8 (café.js in Latin-1): both open that very file and make no other.
# Run inside with_xvfb.sh. Usage: real_window_file_change_test.sh path/to/orbelin
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

orbelin=$(realpath "$1")
work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|$(basename "$log"): |" "$log" >&2; done
    exit 1
}

# start_editor NAME FILE: starts the editor in $work/folder; sets $editor_pid and $window.
start_editor() {
    (cd "$work/folder" && exec env ASAN_OPTIONS=detect_leaks=0 "$orbelin" "$2") >"$work/$1.log" 2>&1 &
    editor_pid=$!
    pids+=("$editor_pid")
}

# window_of PID TITLE: the visible window of the process whose title matches TITLE.
window_of() {
    xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1
}

# keys WINDOW KEY...: gives the window the keyboard and types the keys into it.
keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --delay 40 "$@"
}

# text WINDOW TEXT: types the text into the widget that has the keyboard.
text() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 20 "$2"
}

# answer_box PID TITLE: waits for the box, then closes it with Enter.
answer_box() {
    local box=
    find_box() { box=$(window_of "$1" "^$2\$") && [ -n "$box" ]; }
    wait_for 100 find_box "$1" "$2" || fail "no box '$2'"
    gone() { [ -z "$(window_of "$1" "^$2\$")" ]; }
    # A key that comes before the new box takes the keyboard is lost: pressed again.
    local try
    for try in 1 2 3 4 5; do
        keys "$box" Return
        wait_for 10 gone "$1" "$2" && return 0
    done
    fail "box '$2' stayed"
}

# no_box PID TITLE: fails when the box is up.
no_box() {
    [ -z "$(window_of "$1" "^$2\$")" ] || fail "unexpected box '$2'"
}

# first_add WINDOW NAME: from the tabs, where the keyboard starts, fills the whole form (group
# G, category C, subcategory S) and presses the add button.
first_add() {
    keys "$1" Tab
    text "$1" G; keys "$1" Tab
    text "$1" C; keys "$1" Tab
    text "$1" S; keys "$1" Tab
    text "$1" "$2"; keys "$1" Tab Tab
    text "$1" u; keys "$1" Tab space
}

# next_add WINDOW NAME: from the name entry, where an add that went through leaves the keyboard
# with the channel's entries cleared.
next_add() {
    text "$1" "$2"; keys "$1" Tab Tab
    text "$1" u; keys "$1" Tab space
}

# rewrite FILE HOW GROUP: adds a group as another program would, by rename or in place.
rewrite() {
    python3 - "$@" <<'EOF'
import json, os, sys
path, how, group = sys.argv[1].encode("utf-8", "surrogateescape"), sys.argv[2], sys.argv[3]
text = open(path, encoding="utf-8").read()
data = json.loads(text[text.index("["):text.rindex("]") + 1])
data.append({"group": group, "categories": []})
new = "const dashboardData = " + json.dumps(data, ensure_ascii=False, indent=2) + ";\n"
if how == "rename":
    with open(path + b".tmp", "w", encoding="utf-8") as out:
        out.write(new)
    os.rename(path + b".tmp", path)
else:
    with open(path, "r+", encoding="utf-8") as out:
        out.truncate(0)
        out.write(new)
EOF
}

holds() { grep -q -- "\"$2\"" "$1" || fail "$(basename "$1") lacks $2: $(cat "$1")"; }

mkdir "$work/folder"
file="$work/folder/data.js"

# 1. One editor; the file starts broken.
broken='const dashboardData = [{"group": '"'"'A'"'"'}];'
echo "$broken" >"$file"
start_editor one data.js
one=$editor_pid
answer_box "$one" "Fout in data.js"
find_main() { window=$(window_of "$one" 'Orbelin$') && [ -n "$window" ]; }
wait_for 150 find_main || fail "no main window"
sleep 0.5
first_add "$window" k0
answer_box "$one" "Fout bij opslaan"
[ "$(cat "$file")" = "$broken" ] || fail "the broken file was written over"
[ "$(ls -A "$work/folder")" = "data.js" ] || fail "files appeared: $(ls -A "$work/folder")"

# Mended outside: read by itself within a second, and the same add (its texts stayed) goes
# through.
printf 'const dashboardData = [{"group": "Hersteld", "categories": []}];\n' >"$work/mended"
mv "$work/mended" "$file"
sleep 1
keys "$window" space
answer_box "$one" Succes
holds "$file" Hersteld
holds "$file" k0

for how in rename in-place; do
    rewrite "$file" "$how" "Hand $how"
    sleep 1
    next_add "$window" "k $how"
    no_box "$one" "Bestand gewijzigd"
    answer_box "$one" Succes
    holds "$file" "Hand $how"
    holds "$file" "k $how"
done
holds "$file" k0
kill "$one"
rm -rf "$work/folder"
mkdir "$work/folder"

# 2. Two editors on a file whose name is not UTF-8, missing at the start.
name=$(printf 'caf\xe9.js')
start_editor first "$name"
first=$editor_pid
start_editor second "$name"
second=$editor_pid
find_both() {
    first_window=$(window_of "$first" 'Orbelin$') && [ -n "$first_window" ] &&
        second_window=$(window_of "$second" 'Orbelin$') && [ -n "$second_window" ]
}
wait_for 150 find_both || fail "the two windows did not appear"
sleep 0.5
for i in 0 1 2 3 4 5; do
    if ((i % 2 == 0)); then pid=$first window=$first_window; else pid=$second window=$second_window; fi
    if ((i < 2)); then first_add "$window" "kanaal $i"; else next_add "$window" "kanaal $i"; fi
    answer_box "$pid" Succes
    sleep 1 # the other window reads the file within a second
done
for i in 0 1 2 3 4 5; do holds "$work/folder/$name" "kanaal $i"; done
[ "$(ls -A "$work/folder")" = "$name" ] || fail "other files: $(ls -A "$work/folder" | od -c)"
echo "file change test passed"
