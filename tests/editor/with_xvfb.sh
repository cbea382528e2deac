#!/usr/bin/env bash
# Runs a command in an X server of its own at 96 DPI, the resolution the layout is given for.
# Usage: [XVFB_SCREEN=WIDTHxHEIGHT] with_xvfb.sh COMMAND [ARG...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common/xvfb.sh"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A second -screen 0 replaces the default size.
start_xvfb "$work" -dpi 96 ${XVFB_SCREEN:+-screen 0 "${XVFB_SCREEN}x24"} \
    || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
"$@"
