#!/usr/bin/env bash
# Minimising the main window takes the shown registration sheet with it and
# restoring brings it back; a hidden sheet stays hidden. The two windows stay
# free of each other in the stacking order.
program=$1
. "$(dirname "$0")/xsession.sh"
xs_start

# The sheet's map state; Qt may give a window shown anew another X window.
sheet_state() {
    local id
    for id in $(xdotool search --name '^Lyric Registration Sheet$' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo IsViewable; return; }
    done
    echo IsUnMapped
}
# Waits up to 5 s for the sheet to reach map state $1.
expect_state() {
    for _ in $(seq 100); do [ "$(sheet_state)" = "$1" ] && return 0; sleep 0.05; done
    fail "$2: the sheet is $(sheet_state), not $1"
}
# The client windows from the bottom of the stack to the top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
on_top() { # $1 above $2?
    local order
    order=" $(stacking) "
    [[ "$order" == *" $(printf '0x%x' "$2") "*"$(printf '0x%x' "$1") "* ]]
}

xs_work_folder
"$program" 2>/dev/null &
XS_PIDS+=($!)
main=$(xs_window Versidra) || fail "no main window"
xdotool windowactivate --sync "$main" key --clearmodifiers alt+r
sheet=$(xs_window "Lyric Registration Sheet") || fail "Reg. did not show the sheet"

# The X window that has the focus, after the window manager has settled.
focused() { sleep 0.8; xdotool getwindowfocus; }

# case | action | the sheet's map state after it | the window focused after it
while IFS='|' read -r name action state focus; do
    eval "$action"
    expect_state "$state" "$name"
    [ -z "$focus" ] || [ "$(focused)" = "${!focus}" ] || fail "$name: the focus is in $(focused), not the $focus window"
    echo "ok: $name"
done <<'CASES'
minimising the main window hides the shown sheet|xdotool windowminimize --sync "$main"|IsUnMapped|
restoring the main window shows it again, the main window keeps the focus|xdotool windowactivate "$main"|IsViewable|main
the sheet hidden by Finish|xdotool windowactivate --sync "$sheet" key --clearmodifiers alt+f|IsUnMapped|
minimising with the sheet hidden|xdotool windowminimize --sync "$main"|IsUnMapped|
restoring does not show a hidden sheet|xdotool windowactivate "$main"; sleep 0.5|IsUnMapped|main
CASES

# Free stacking: whichever window was activated last is on top.
xdotool key --clearmodifiers alt+r
expect_state IsViewable "Reg. again"
sheet=$(xs_window "Lyric Registration Sheet")
xdotool windowactivate --sync "$main"
sleep 0.2
on_top "$main" "$sheet" || fail "the main window stays under the sheet: $(stacking)"
xdotool windowactivate --sync "$sheet"
sleep 0.2
on_top "$sheet" "$main" || fail "the sheet stays under the main window: $(stacking)"
echo "PASS: minimising takes the sheet along; free stacking"
