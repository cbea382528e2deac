#!/usr/bin/env bash
# The editor where no thread can start (a limit of one process for its user): it must not
# abort, but do the work of its threads itself and run. It runs on Qt's offscreen platform, as
# an unprivileged user (root is not held to the limit), until the test ends it.
# Usage: no_thread_test.sh path/to/orbelin
set -euo pipefail

[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to run as another user"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The unprivileged user must reach the program and its folder, wherever the build lies.
cp "$1" "$work/orbelin"
mkdir "$work/folder"
printf 'const dashboardData = [{"group": "A", "categories": []}];\n' >"$work/folder/data.js"
chmod -R a+rwX "$work"

unprivileged() {
    setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1 "$@"
}
# The limit holds: not even a process can start.
if unprivileged bash -c '/bin/true & wait' 2>/dev/null; then
    echo "FAIL: the limit does not stop a new process; the test proves nothing"
    exit 1
fi

status=0
(cd "$work/folder" && timeout 5 setpriv --reuid=65534 --regid=65534 --clear-groups \
    prlimit --nproc=1 env -i PATH="$PATH" HOME="$work" QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=0 "$work/orbelin") >"$work/log" 2>&1 || status=$?
# 124: still running when the time was up.
[ "$status" -eq 124 ] || { echo "FAIL: ended with status $status"; cat "$work/log"; exit 1; }
echo "no thread test passed"
