#!/usr/bin/env bash
# Installs the build into a temporary root (DESTDIR, prefix /usr) as a package would, and checks
# what a user gets: every file in its place, the desktop entry and the metainfo valid and
# sharing the application id, the installed orbelin-data on a fixture, and the installed editor
# in a real X server on a file in another folder, which it must read and write while nothing
# appears in its working directory.
# Usage: installed_layout_test.sh BUILD_DIR TEST_DATA_DIR VERSION APP_ID CLOSE_WINDOW_X11
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common/editor_in_xvfb.sh"

build=$(realpath "$1")
fixtures=$(realpath "$2")
version=$3
id=$4
close_window=$(realpath "$5")
root="$work/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
    fail "install: $(cat "$work/install.log")"

# --- The layout ---
expected=(
    usr/bin/orbelin
    usr/bin/orbelin-data
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    usr/share/man/man1/orbelin.1.gz
    usr/share/man/man1/orbelin-data.1.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "not installed: /$file"
done
[ -x "$root/usr/bin/orbelin" ] && [ -x "$root/usr/bin/orbelin-data" ] || fail "programs not executable"
file "$root/usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q 'PNG image data, 48 x 48' ||
    fail "48 x 48 icon: $(file "$root/usr/share/icons/hicolor/48x48/apps/$id.png")"

# --- Desktop entry and metainfo: valid, and one application id ---
desktop="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream.log")"
grep -qx 'Exec=orbelin --laatste %f' "$desktop" || fail "Exec line"
grep -qx 'Exec=orbelin --kies' "$desktop" || fail "Exec line of the action that always asks"
grep -qx "Icon=$id" "$desktop" || fail "Icon line"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo project_license"
grep -qx "License: MIT" "$root/usr/share/doc/orbelin/copyright" || fail "copyright: no MIT licence"

# --- The manual pages render without warnings and name the version ---
for page in orbelin orbelin-data; do
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man.log") ||
        fail "man $page"
    [ ! -s "$work/man.log" ] || fail "man $page: $(cat "$work/man.log")"
    grep -q "Orbelin $version" <<<"$text" || fail "man $page lacks the version"
done

# --- The installed orbelin-data ---
export ASAN_OPTIONS=detect_leaks=0
[ "$("$root/usr/bin/orbelin-data" --version | head -n1)" = "orbelin-data $version" ] || fail "orbelin-data --version"
counts=$("$root/usr/bin/orbelin-data" check "$fixtures/elders.js") || fail "orbelin-data check"
[ "$counts" = "$fixtures/elders.js: 2 groepen, 1 categorie, 1 subcategorie, 1 kanaal" ] ||
    fail "orbelin-data check printed '$counts'"
[ "$("$root/usr/bin/orbelin" --version | head -n1)" = "orbelin $version" ] || fail "orbelin --version"

# --- The installed editor on a file in another folder ---
# An ended child stays a zombie until it is waited for.
editor_ended() {
    case $(ps -o stat= -p "$editor_pid" 2>/dev/null) in
    '' | Z*) return 0 ;;
    *) return 1 ;;
    esac
}
mkdir "$work/werk" "$work/elders"
cp "$fixtures/elders.js" "$work/elders/lijst.js"

start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

(cd "$work/werk" && exec "$root/usr/bin/orbelin" ../elders/lijst.js) >"$work/editor.log" 2>&1 &
editor_pid=$!

# Only shown windows: xdotool matches names regardless of case, and Qt's hidden 1 x 1 client
# leader window is named "orbelin".
find_window() { window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$window" ]; }
# An editor that could not start (no display, say) is reported at once.
# The window is titled after the file named on the command line.
editor_window() {
    ! editor_ended || fail "the editor ended before its window appeared"
    find_window 'lijst\.js — Orbelin'
}
wait_for 150 editor_window || fail "no window named 'lijst.js — Orbelin' appeared"
main_window=$window
sleep 1
# Read whole first: grep -q stops at the first match, and under pipefail the pictures of the
# larger sizes that xprop then cannot write would fail the pipe.
icons=$(xprop -id "$main_window" _NET_WM_ICON)
grep -q 'Icon (48 x 48)' <<<"$icons" || fail "the window has no icon"

# The keyboard starts on the tab bar; Tab leads through the three pickers, the three entries
# and the add button. The group, category and subcategory typed are the file's own, so the
# channel goes under them only if the editor read that file.
xdotool windowfocus --sync "$main_window"
sleep 0.5
xdotool key Tab
for text in Muziek Zang Coaches Tweede "Nog een" "https://www.youtube.com/@tweede"; do
    xdotool type --delay 20 "$text"
    xdotool key Tab
done
xdotool key space
wait_for 100 find_window Succes || fail "no box 'Succes' after adding the channel"
xdotool key Return

cmp -s "$work/elders/lijst.js" "$fixtures/elders_na_toevoegen.js" ||
    fail "the file was not written as expected: $(diff "$fixtures/elders_na_toevoegen.js" "$work/elders/lijst.js")"

"$close_window" "$main_window" || fail "could not ask the window to close"
wait_for 100 editor_ended || fail "the editor did not end"
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=

[ -z "$(ls -A "$work/werk")" ] || fail "files appeared in the working directory: $(ls -A "$work/werk")"
[ "$(ls -A "$work/elders")" = "lijst.js" ] || fail "files beside the data file: $(ls -A "$work/elders")"
echo "installed layout test passed"
