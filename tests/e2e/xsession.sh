# Sourced by the end-to-end sessions and the benchmarks: a private X server
# with a window manager, and an accessibility bus. Everything started here,
# and the folder XS_WORK when set, ends with the session.
set -u

XS_PIDS=()
XS_WORK=
xs_cleanup() {
    for pid in "${XS_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [ -z "$XS_WORK" ] || rm -rf "$XS_WORK"
}
trap xs_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# XS_SCREEN sets the screen's size and depth (1024x768x24 unless given).
xs_start() {
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${XS_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fd_file" 2>/dev/null &
    XS_PIDS+=($!)
    for _ in $(seq 600); do [ -s "$fd_file" ] && break; sleep 0.05; done
    [ -s "$fd_file" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    rm -f "$fd_file"
    xs_window_manager
}

# openbox on $DISPLAY, waited for until it manages the screen and says what it
# supports: xdotool activates no window before openbox lists _NET_ACTIVE_WINDOW,
# which it does a moment after it has taken the screen.
xs_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    XS_PIDS+=($!)
    local ready=
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW' && ready=1 && break
        sleep 0.05
    done
    [ -n "$ready" ] || fail "openbox did not take the screen"
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR
}

# An accessibility bus of the session's own (inside dbus-run-session), for the
# accessibility tree that the tests and screen readers read.
xs_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    XS_PIDS+=($!)
}
