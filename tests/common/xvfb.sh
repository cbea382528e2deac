# Sourced (bash) by the tests that run a program in an X server of their own.

# wait_for TENTHS COMMAND [ARG...]
# Waits up to TENTHS tenths of a second for the command to succeed.
wait_for() {
    local tries=$1 i
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# start_xvfb WORK_DIR [XVFB_OPTION...]
# Starts Xvfb (1024 x 768, 24 bits, no TCP, and the options given) on a display that it picks
# itself, logging to WORK_DIR/xvfb.log; sets xvfb_pid, which the caller's cleanup ends, and
# exports DISPLAY. Returns 1 when the server has not come up within ten seconds; its log then
# says why.
start_xvfb() {
    local work=$1
    shift
    # -displayfd: Xvfb writes the number of the display it took to the file once it listens.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for 100 test -s "$work/display" || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
    # The number comes when the server listens; a client that comes at once was now and then
    # still turned away, so the server is asked to answer first.
    wait_for 100 xdpyinfo >/dev/null 2>&1 || return 1
    # Without a session bus, Qt's screen reader bridge has libdbus start one, forking from a
    # thread; under AddressSanitizer the child can then wait forever for an allocator lock that
    # another thread held at the fork. A bus that is plainly absent is given up at once. (A
    # test that wants a bus starts its own with dbus-run-session.)
    export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=$work/no-bus}"
}
