#!/usr/bin/env bash
# The built program in a real X server: its main window, help and closing.
program=$1
. "$(dirname "$0")/xsession.sh"
xs_start

"$program" &
pid=$!
XS_PIDS+=($pid)
main=$(xs_window Versidra) || fail "no window titled Versidra"
# The frame's size is known once the window manager has drawn it.
for _ in $(seq 600); do
    read -r left top width height < <(xs_frame "$main")
    [ "$width x $height" = "403 x 330" ] && break
    sleep 0.05
done
[ "$width x $height" = "403 x 330" ] || fail "outer size is $width x $height, not 403 x 330"
[ "$left,$top" = "229,96" ] || fail "window is at $left,$top, not 229,96"
xs_visible "Lyric Registration Sheet" && fail "the registration sheet is shown at start"
xs_visible "About it" && fail "the about box is shown at start"

# Help > How To opens the help window at its contents page.
xs_keys "$main" alt+h h
help=$(xs_window "Versidra Help: Contents") || fail "How To did not open the contents page"

# Alt+F4 on the main window ends the program at once, with exit code 0: within
# a second of its last window closing, on a loaded machine too.
xs_keys "$main" alt+F4
for _ in $(seq 600); do xs_visible Versidra || xs_visible "Versidra Help: Contents" || break; sleep 0.05; done
xs_visible Versidra && fail "Alt+F4 did not close the main window"
xs_wait_exit "$pid" 1 || fail "the program did not end within a second of its windows closing"
[ "$XS_CODE" = 0 ] || fail "exit code $XS_CODE"
echo "PASS: main window, help and Alt+F4"
