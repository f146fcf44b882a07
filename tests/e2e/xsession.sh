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

# Starts Xvfb with one screen of $1 (1024x768 unless given) and a window manager on it.
xs_start() {
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$fd_file" 2>/dev/null &
    XS_PIDS+=($!)
    for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.05; done
    [ -s "$fd_file" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    rm -f "$fd_file"
    xs_window_manager
}

# openbox on $DISPLAY, waited for until it manages the screen.
xs_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    XS_PIDS+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR
}

# The id of the visible window whose title is exactly $1, waiting up to 10 s.
xs_window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

xs_visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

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
    xs_window Open >/dev/null || fail "the open dialog did not open"
    sleep 0.3
    xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 40); do xs_visible Open || return 0; sleep 0.05; done
    xdotool key Return
    for _ in $(seq 100); do xs_visible Open || return 0; sleep 0.05; done
    fail "the open dialog did not close"
}
