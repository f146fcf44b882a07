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
# Waits up to 30 s for the sheet to reach map state $1.
expect_state() {
    for _ in $(seq 600); do [ "$(sheet_state)" = "$1" ] && return 0; sleep 0.05; done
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
xs_keys "$main" alt+r
sheet=$(xs_window "Lyric Registration Sheet") || fail "Reg. did not show the sheet"


# Window $1 gets the keyboard focus and keeps it for half a second, while the window manager settles.
keeps_focus() {
    xs_focused "$1" || return 1
    for _ in $(seq 10); do [ "$(xdotool getwindowfocus)" = "$1" ] || return 1; sleep 0.05; done
}

# case | action | the sheet's map state after it | the window focused after it
while IFS='|' read -r name action state focus; do
    eval "$action"
    expect_state "$state" "$name"
    [ -z "$focus" ] || keeps_focus "${!focus}" || fail "$name: the focus is in $(xdotool getwindowfocus), not the $focus window"
    echo "ok: $name"
done <<'CASES'
minimising the main window hides the shown sheet|xdotool windowminimize --sync "$main"|IsUnMapped|
restoring the main window shows it again, the main window keeps the focus|xdotool windowactivate "$main"|IsViewable|main
the sheet hidden by Finish|xs_keys "$sheet" alt+f|IsUnMapped|
minimising with the sheet hidden|xdotool windowminimize --sync "$main"|IsUnMapped|
restoring does not show a hidden sheet|xdotool windowactivate "$main"; sleep 0.5|IsUnMapped|main
CASES

# Free stacking: whichever window was activated last is on top.
xs_keys "$main" alt+r
expect_state IsViewable "Reg. again"
sheet=$(xs_window "Lyric Registration Sheet")
# Waits up to 30 s for window $1 to be above window $2.
comes_on_top() {
    for _ in $(seq 600); do on_top "$1" "$2" && return 0; sleep 0.05; done
    return 1
}
xdotool windowactivate --sync "$main"
comes_on_top "$main" "$sheet" || fail "the main window stays under the sheet: $(stacking)"
xdotool windowactivate --sync "$sheet"
comes_on_top "$sheet" "$main" || fail "the sheet stays under the main window: $(stacking)"
echo "PASS: minimising takes the sheet along; free stacking"
