#!/usr/bin/env bash
# Runs one of the Python end-to-end scripts on two screens: a private Xorg
# with the dummy video driver (Xvfb shows Qt only one screen), DUMMY0 at
# 1280x1024 and DUMMY1 at 1920x1080 right of it, with a window manager and an
# accessibility bus. Skips (77) where Xorg cannot start here.
# Usage: xorg_session.sh SCRIPT ARGS...
if [ -z "${VERSIDRA_IN_DBUS:-}" ]; then
    VERSIDRA_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
here=$(dirname "$0")
script=$1
shift
. "$here/xsession.sh"

skip() { echo "SKIP: $*"; exit 77; }

xorg_start() {
    local dir=$1 fd_file="$1/display"
    command -v Xorg >/dev/null || skip "no Xorg (xserver-xorg-core)"
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || skip "no dummy video driver (xserver-xorg-video-dummy)"
    command -v xrandr >/dev/null || skip "no xrandr (x11-xserver-utils)"
    mkdir "$dir/conf.d"
    # No input devices but XTEST, and no virtual terminal of its own: several
    # servers can run at once, on a machine with or without a console.
    cat >"$dir/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3200 1200
    EndSubSection
EndSection
EOF
    Xorg -displayfd 3 -config "$dir/xorg.conf" -configdir "$dir/conf.d" -sharevts -novtswitch -noreset \
        -nolisten tcp -logfile "$dir/Xorg.log" 3>"$fd_file" >"$dir/Xorg.out" 2>&1 &
    local pid=$!
    XS_PIDS+=($pid)
    for _ in $(seq 200); do
        [ -s "$fd_file" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$fd_file" ]; then
        local why
        why=$(grep -h -m1 -E '\(EE\)|not permitted|Only console users' "$dir/Xorg.log" "$dir/Xorg.out" 2>/dev/null |
            grep -v 'Markers' | head -n1)
        [ "$(id -u)" -eq 0 ] || skip "Xorg cannot start when not root${why:+: $why}"
        skip "Xorg did not start${why:+: $why}"
    fi
    export DISPLAY=":$(head -n1 "$fd_file")"
    xrandr --newmode 1920x1080_60 173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync &&
        xrandr --addmode DUMMY1 1920x1080_60 &&
        xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --output DUMMY1 --mode 1920x1080_60 --pos 1280x0 ||
        fail "xrandr could not set up the two screens"
    xs_window_manager
}

XS_WORK=$(mktemp -d) # removed when the session ends
xorg_start "$XS_WORK"
xs_accessibility_bus
# The system's Python, which has the AT-SPI bindings.
/usr/bin/python3 "$here/$script" "$@"
