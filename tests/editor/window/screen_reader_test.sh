#!/usr/bin/env bash
# Runs screen_reader_test.py against the real editor in a D-Bus session of its own; the X server
# is with_xvfb.sh's (see CMakeLists.txt). Skipped (exit 77) when the accessibility tools are not
# installed.
# Usage: with_xvfb.sh screen_reader_test.sh path/to/orbelin
set -euo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
orbelin=$(realpath "$1")

command -v dbus-run-session >/dev/null || { echo "SKIP: no dbus-run-session"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null \
    || { echo "SKIP: no AT-SPI for Python (gir1.2-atspi-2.0, python3-gi)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
cat >"$work/folder/data.js" <<'DATA'
const dashboardData = [
  {"group": "Beeld", "categories": []},
  {"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
    {"name": "Vocal Coaches", "channels": [{"name": "Rijksmuseum", "desc": "", "url": "u"}]}]}]}
];
DATA
dbus-run-session -- /usr/bin/python3 "$here/screen_reader_test.py" "$orbelin" "$work/folder"
