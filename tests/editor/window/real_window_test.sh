#!/usr/bin/env bash
# Starts the real editor in an X server of its own, in an empty folder: its window must be
# titled "Orbelin", 680 x 700 and not resizable; a screenshot is kept as real_window.png in the
# folder the test runs in; closing the window must end the program without writing data.js or
# anything in the home folder.
# Usage: real_window_test.sh path/to/orbelin path/to/close_window_x11
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../common/editor_in_xvfb.sh"

orbelin=$(realpath "$1")
close_window=$(realpath "$2")
shot="$PWD/real_window.png"

start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

mkdir "$work/folder" "$work/home"
# A start from a terminal asks nothing and remembers nothing: the home folder stays empty.
(cd "$work/folder" && exec env -u XDG_CONFIG_HOME HOME="$work/home" ASAN_OPTIONS=detect_leaks=0 "$orbelin") \
    >"$work/editor.log" 2>&1 &
editor_pid=$!

# Only shown windows: xdotool matches names regardless of case, and Qt's hidden 1 x 1 client
# leader window is named "orbelin".
find_window() { window=$(xdotool search --onlyvisible --name '^Orbelin$' 2>/dev/null | head -n1) && [ -n "$window" ]; }
wait_for 150 find_window || fail "no window named Orbelin appeared"
# Let the window finish its first paint before it is measured and photographed.
sleep 1

title=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^.* = "\(.*\)"$/\1/p')
[ "$title" = "Orbelin" ] || fail "title is '$title'"

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = "680x700" ] || fail "geometry is '$geometry'"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 680 by 700' <<<"$hints" || fail "minimum size: $hints"
grep -q 'maximum size: 680 by 700' <<<"$hints" || fail "maximum size: $hints"

import -window "$window" "$shot" || fail "no screenshot"
echo "screenshot: $shot"

# An ended child stays a zombie until it is waited for.
editor_ended() {
    case $(ps -o stat= -p "$editor_pid" 2>/dev/null) in
    '' | Z*) return 0 ;;
    *) return 1 ;;
    esac
}
"$close_window" "$window" || fail "could not ask the window to close"
wait_for 100 editor_ended || fail "the editor did not end"
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=

[ ! -e "$work/folder/data.js" ] || fail "data.js was written"
[ -z "$(ls -A "$work/folder")" ] || fail "files appeared: $(ls -A "$work/folder")"
[ -z "$(ls -A "$work/home")" ] || fail "files appeared in the home folder: $(find "$work/home")"
echo "window test passed"
