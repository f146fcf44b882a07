#!/usr/bin/env bash
# The about box under a window manager: centred at its first showing, then
# where the user drags it, and shown again where it was when it closed.
program=$1
. "$(dirname "$0")/xsession.sh"
xs_start
xs_work_folder

"$program" &
pid=$!
XS_PIDS+=($pid)
main=$(xs_window Versidra) || fail "no window titled Versidra"
xs_focused "$main" || fail "the main window did not get the keyboard"

# Waits up to 30 s for the frame of window $1 to stand at $2 $3; the frame goes to FRAME.
frame_at() {
    for _ in $(seq 600); do
        read -r left top width height < <(xs_frame "$1")
        FRAME="$left $top"
        [ "$FRAME" = "$2 $3" ] && return 0
        sleep 0.05
    done
    return 1
}
# The frame stays at $2 $3 for a second: a box that jumps back does so at the move's first report.
stays_at() {
    for _ in $(seq 20); do
        read -r left top _ _ < <(xs_frame "$1")
        [ "$left $top" = "$2 $3" ] || return 1
        sleep 0.05
    done
}
open_about() {
    xdotool key --clearmodifiers alt+h Down Return
    box=$(xs_window "About it") || fail "Help > About did not open the about box"
    xs_focused "$box" || fail "the about box did not get the keyboard"
}

open_about
read -r _ _ width height < <(xs_frame "$box")
centre_left=$(((1024 - width) / 2)) centre_top=$(((768 - height) / 2))
frame_at "$box" $centre_left $centre_top || fail "the about box first showed at $FRAME, not centred at $centre_left $centre_top"

# Dragged by its title bar, as a person moves it. The window manager starts the
# move at the first step past its threshold and follows the steps after it; as it
# takes a pile of steps as one, the pointer goes on stepping until the frame has come.
read -r _ _ title_height _ < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
grab_x=$((centre_left + width / 2)) grab_y=$((centre_top + title_height / 2))
to_x=$((grab_x - 150)) to_y=$((grab_y - 120))
moved_left=$((centre_left - 150)) moved_top=$((centre_top - 120))
xdotool mousemove --sync $grab_x $grab_y mousedown 1 mousemove $((grab_x - 20)) $((grab_y - 10))
for _ in $(seq 600); do
    xdotool mousemove $to_x $((to_y + 1)) mousemove $to_x $to_y
    read -r left top _ _ < <(xs_frame "$box")
    [ "$left $top" = "$moved_left $moved_top" ] && break
    sleep 0.05
done
xdotool mouseup 1
[ "$left $top" = "$moved_left $moved_top" ] || fail "the drag left the about box at $left $top, not at $moved_left $moved_top"
stays_at "$box" $moved_left $moved_top || fail "the about box jumped back from where it was dragged"

xdotool key --clearmodifiers alt+F4
for _ in $(seq 600); do xs_visible "About it" || break; sleep 0.05; done
xs_visible "About it" && fail "Alt+F4 did not close the about box"
xs_focused "$main" || fail "the main window did not get the keyboard back"

open_about
frame_at "$box" $moved_left $moved_top || fail "shown again, the about box stands at $FRAME, not where it closed"
stays_at "$box" $moved_left $moved_top || fail "shown again, the about box jumped away from where it closed"
echo "PASS: the about box is centred once, then stays where it is put"
