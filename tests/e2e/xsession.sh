# Sourced by the end-to-end tests: a private X server with a window manager,
# and small helpers over xdotool. Everything started here ends with the test.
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

# openbox on $DISPLAY, waited for until it manages the screen.
xs_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    XS_PIDS+=($!)
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR
}

# An accessibility bus of the session's own (inside dbus-run-session), for the
# accessibility tree that the tests and screen readers read.
xs_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    XS_PIDS+=($!)
}

# The id of the visible window whose title is exactly $1, waiting up to 30 s:
# long enough for a loaded machine, and no longer than needed on any.
xs_window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

xs_visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Waits up to 30 s for window $1 to have the keyboard focus, so that keys sent next reach it.
xs_focused() {
    for _ in $(seq 600); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Activates window $1 through the window manager, as a task bar does, and once it
# has the keyboard sends it the keys named after it.
xs_keys() {
    local id=$1
    shift
    # --sync waits for ever for a change when the window is active already.
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] || xdotool windowactivate --sync "$id"
    xs_focused "$id" || fail "window $id did not get the keyboard"
    xdotool key --clearmodifiers "$@"
}

# Outer frame of a client window as "left top width height", as the window manager draws it.
xs_frame() {
    local id=$1 x y w h l r t b info
    # xwininfo, not xdotool: xdotool counts the frame offset twice for reparented windows.
    info=$(xwininfo -id "$id")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Waits up to $2 seconds for process $1, a child of this shell, to end and
# leaves its exit code in XS_CODE. Not for $(...): a subshell cannot wait for it.
xs_wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq $((limit * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            XS_CODE=$?
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# A fresh folder for the test's files, removed when it ends; the shell moves into it.
xs_work_folder() {
    XS_WORK=$(mktemp -d)
    cd "$XS_WORK" || fail "no work folder"
}

# Answers the open dialog with a file name typed as a person would; the
# completer's list may take the first Return.
xs_open_file() {
    local dialog
    dialog=$(xs_window Open) || fail "the open dialog did not open"
    xs_focused "$dialog" || fail "the open dialog did not get the keyboard"
    xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 60); do xs_visible Open || return 0; sleep 0.05; done
    xs_focused "$dialog" && xdotool key Return
    for _ in $(seq 600); do xs_visible Open || return 0; sleep 0.05; done
    fail "the open dialog did not close"
}
