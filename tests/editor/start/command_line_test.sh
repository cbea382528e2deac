#!/usr/bin/env bash
# The editor's command line without any display: --help and --version print and end with 0,
# a wrong call prints a short usage on standard error and ends with 2; none opens a window
# (with no display and no platform set, a QApplication would abort). A start without a display
# says so in one line and ends with 1, writing nothing; a platform that needs none still starts.
# On Windows (a third argument, "windows") the program's file is orbelin.exe, and a start with
# no platform set takes Windows' own, which needs no display.
# Usage: command_line_test.sh path/to/orbelin VERSION [windows]
set -euo pipefail

orbelin=$(realpath "$1")
version=$2
system=${3:-}
program=orbelin
[ "$system" != windows ] || program=orbelin.exe
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

fail() {
    echo "FAIL: $*" >&2
    sed 's/^/stdout: /' "$out" >&2
    sed 's/^/stderr: /' "$err" >&2
    exit 1
}

# Runs the editor with nothing but PATH and the sanitizer's setting; sets $status.
run() {
    status=0
    env -i PATH="$PATH" ASAN_OPTIONS=detect_leaks=0 "$orbelin" "$@" >"$out" 2>"$err" </dev/null ||
        status=$?
}

for help in --help -h; do
    run "$help"
    [ "$status" -eq 0 ] || fail "$help: status $status"
    grep -q "^Gebruik: .*$program \\[opties\\] \\[BESTAND\\]\$" "$out" || fail "$help: no usage line"
    grep -q 'data.js in de huidige map' "$out" || fail "$help: BESTAND not explained"
    for option in --version --laatste --kies; do
        grep -q -- "$option" "$out" || fail "$help: $option not listed"
    done
    [ ! -s "$err" ] || fail "$help: wrote to standard error"
done

# The version, then the licence.
for v in --version -v; do
    run "$v"
    [ "$status" -eq 0 ] || fail "$v: status $status"
    [ "$(head -n1 "$out")" = "orbelin $version" ] || fail "$v: wrong version"
    [ "$(sed -n 2p "$out")" = "Copyright (c) 2026 The Orbelin developers" ] || fail "$v: no copyright"
    [ "$(sed -n 3p "$out")" = "Vrije software onder de MIT-licentie." ] || fail "$v: no licence"
    [ ! -s "$err" ] || fail "$v: wrote to standard error"
done

# Each wrong call, and what its first line says after "orbelin: ": an unknown option as typed.
while IFS='|' read -r wrong says; do
    eval "run $wrong"
    [ "$status" -eq 2 ] || fail "$wrong: status $status"
    [ ! -s "$out" ] || fail "$wrong: wrote to standard output"
    [ "$(head -n1 "$err")" = "orbelin: $says" ] || fail "$wrong: first line is not 'orbelin: $says'"
    grep -q '^Gebruik: orbelin \[BESTAND\]$' "$err" || fail "$wrong: no short usage"
    [ "$(wc -l <"$err")" -le 3 ] || fail "$wrong: usage not short"
done <<'EOF'
--bogus|Onbekende optie: '--bogus'.
--bogus=1 muziek.js|Onbekende optie: '--bogus'.
-x|Onbekende optie: '-x'.
-hx|Onbekende optie: '-hx'.
--onbekend -y|Onbekende opties: '--onbekend', '-y'.
een twee|te veel argumenten; Orbelin opent één BESTAND.
--laatste --kies|--laatste en --kies gaan niet samen.
--kies muziek.js|--kies neemt geen BESTAND; het vraagt erom.
''|BESTAND is leeg.
EOF
# Starts without a display, each way, in an empty folder that must stay so: QT_QPA_PLATFORM,
# then the arguments.
folder=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$folder"' EXIT
while IFS='|' read -r platform arguments; do
    [ -n "$platform" ] || [ "$system" != windows ] || continue
    status=0
    (cd "$folder" && env -i PATH="$PATH" HOME="$folder" ASAN_OPTIONS=detect_leaks=0 \
        ${platform:+QT_QPA_PLATFORM="$platform"} "$orbelin" $arguments >"$out" 2>"$err" </dev/null) ||
        status=$?
    call="QT_QPA_PLATFORM=$platform orbelin $arguments"
    [ "$status" -eq 1 ] || fail "$call: status $status"
    [ "$(cat "$err")" = "orbelin: geen beeldscherm gevonden; is DISPLAY of WAYLAND_DISPLAY gezet?" ] ||
        fail "$call: not the one line"
    [ ! -s "$out" ] || fail "$call: wrote to standard output"
    [ -z "$(ls -A "$folder")" ] || fail "$call: wrote $(ls -A "$folder")"
done <<'EOF'
|
|muziek.js
xcb|--laatste
wayland;xcb|--kies
wayland-egl|
EOF

# Offscreen, the editor needs no display: it is still running when stopped.
status=0
(cd "$folder" && env -i PATH="$PATH" HOME="$folder" ASAN_OPTIONS=detect_leaks=0 \
    QT_QPA_PLATFORM=offscreen timeout 5 "$orbelin" >"$out" 2>"$err" </dev/null) || status=$?
[ "$status" -eq 124 ] || fail "offscreen: status $status"
echo "command line test passed"
