# Sourced (bash) by the tests that run the editor in an X server of their own: makes the
# folder `work`, which goes at exit with the editor ($editor_pid) and the server ($xvfb_pid),
# and `fail MESSAGE`, which shows the editor's log (and the server's, when it had ended) and
# exits with 1.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

work=$(mktemp -d)
xvfb_pid=
editor_pid=

cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb had ended:" >&2
        sed 's/^/Xvfb: /' "$work/xvfb.log" >&2
    fi
    exit 1
}
