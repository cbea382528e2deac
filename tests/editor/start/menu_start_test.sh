#!/usr/bin/env bash
# The editor as the desktop's menu starts it, in an X server of its own, with a home folder of
# its own: the commands are read from the built desktop entry, with the built program in place
# of "orbelin" and no file for %f. The first start asks with the file chooser before any main
# window shows, opens the file picked and names it in the title, and remembers it; the next
# start opens it without asking; the entry's action always asks, also for a new file; a
# remembered file that is gone is asked for again; cancelling ends with 0, writes nothing and
# remembers nothing.
# Usage: menu_start_test.sh path/to/orbelin path/to/close_window_x11 path/to/the.desktop
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../common/editor_in_xvfb.sh"

orbelin=$(realpath "$1")
close_window=$(realpath "$2")
desktop=$3

# The Exec line of a group of the desktop entry, as words, with the built program first and
# the field code %f (no file, as from the menu) left out.
command_of() {
    local line
    line=$(sed -n "/^\[$1\]\$/,/^\[/s/^Exec=//p" "$desktop")
    [ -n "$line" ] || fail "no Exec line in [$1]"
    read -ra words <<<"${line//%f/}"
    [ "${words[0]}" = orbelin ] || fail "[$1] does not start orbelin: $line"
    words[0]=$orbelin
    printf '%s\n' "${words[@]}"
}
mapfile -t menu < <(command_of 'Desktop Entry')
mapfile -t other_file < <(command_of 'Desktop Action ander-bestand')

start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# Qt's own file chooser, which keys fill alike everywhere, not a desktop's.
unset XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME
export ASAN_OPTIONS=detect_leaks=0

fixture='const dashboardData = [{"group": "Beeld", "categories": []}];'
mkdir -p "$work/site" "$work/andere"
printf '%s\n' "$fixture" >"$work/site/data.js"

chooser_title='Kies of maak een data\.js — Orbelin'

# Only shown windows: xdotool matches names regardless of case, and Qt's hidden 1 x 1 client
# leader window is named "orbelin".
find_window() { window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$window" ]; }
# An ended child stays a zombie until it is waited for.
editor_ended() {
    case $(ps -o stat= -p "$editor_pid" 2>/dev/null) in
    '' | Z*) return 0 ;;
    *) return 1 ;;
    esac
}
# Starts the command given in the home folder, where the menu starts programs.
start() {
    (cd "$HOME" && exec "$@") >"$work/editor.log" 2>&1 &
    editor_pid=$!
}
# Waits for a shown window of the title given (a pattern); fails when the editor ends first.
wait_window() {
    local title=$1
    shown() {
        ! editor_ended || fail "the editor ended before a window '$title' appeared"
        find_window "$title"
    }
    wait_for 150 shown || fail "no window '$title' appeared"
    sleep 0.5 # its first paint
}
expect_exit_0() {
    wait_for 100 editor_ended || fail "the editor did not end"
    wait "$editor_pid" || fail "the editor ended with status $?"
    editor_pid=
}
close_editor() {
    "$close_window" "$window" || fail "could not ask the window to close"
    expect_exit_0
}
# Gives the chooser the keyboard, and types a path over the name it offers, then Enter.
pick() {
    xdotool windowfocus --sync "$window"
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    # Qt's completer may take the first Enter to close its list.
    wait_for 20 chooser_gone || xdotool key Return
}
chooser_gone() { ! find_window "$chooser_title"; }
# The shown windows whose title ends in "Orbelin".
orbelin_windows() { xdotool search --onlyvisible --name 'Orbelin$' 2>/dev/null | wc -l; }
# Every file under the folders given, with a checksum.
snapshot() { find "$@" -type f -exec md5sum {} + | sort; }

# --- A first start from the menu, then cancelled: nothing is written, nothing remembered ---
export HOME=$work/thuis-leeg XDG_CONFIG_HOME=$work/thuis-leeg/.config
mkdir -p "$HOME"
start "${menu[@]}"
wait_window "$chooser_title"
[ "$(orbelin_windows)" -eq 1 ] || fail "a main window shows before the choice"
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_exit_0
[ -z "$(snapshot "$HOME" "$work/andere")" ] || fail "cancelling wrote: $(snapshot "$HOME" "$work/andere")"
[ ! -e "$XDG_CONFIG_HOME/orbelin" ] || fail "cancelling remembered something"

# --- The first start from the menu: the chooser, then the file picked ---
export HOME=$work/thuis XDG_CONFIG_HOME=$work/thuis/.config
config=$XDG_CONFIG_HOME/orbelin/orbelin.conf
mkdir -p "$HOME"
start "${menu[@]}"
wait_window "$chooser_title"
pick "$work/site/data.js"
wait_window 'data\.js — Orbelin'
[ "$(orbelin_windows)" -eq 1 ] || fail "the chooser stays open"
grep -qx "last_file=$work/site/data.js" "$config" || fail "not remembered: $(cat "$config" 2>&1)"
close_editor
[ "$(cat "$work/site/data.js")" = "$fixture" ] || fail "data.js was written"

# --- The next start from the menu opens that file without asking ---
start "${menu[@]}"
asked=no
opened() {
    ! editor_ended || fail "the editor ended before its window appeared"
    find_window "$chooser_title" && asked=yes
    find_window 'data\.js — Orbelin'
}
wait_for 150 opened || fail "the file edited last was not opened"
[ "$asked" = no ] || fail "the chooser showed although the file edited last is there"
sleep 0.5
close_editor

# --- The action "Ander bestand openen…" always asks; a new name opens an empty editor on it ---
start "${other_file[@]}"
wait_window "$chooser_title"
pick "$work/andere/muziek.js"
wait_window 'muziek\.js — Orbelin'
grep -qx "last_file=$work/andere/muziek.js" "$config" || fail "not remembered: $(cat "$config")"
close_editor
[ ! -e "$work/andere/muziek.js" ] || fail "the new file was written before any change"

# --- The file edited last is gone (never made): the menu's start asks again; cancel ---
before=$(snapshot "$HOME" "$work/site" "$work/andere")
start "${menu[@]}"
wait_window "$chooser_title"
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_exit_0
[ "$(snapshot "$HOME" "$work/site" "$work/andere")" = "$before" ] || fail "cancelling wrote something"
echo "menu start test passed"
