#!/usr/bin/env bash
# Nothing the user has is lost, in a real X session: a Load that is cancelled
# leaves the catalogue, so Ctrl+S writes the same file back; closing the main
# window by its frame with unsaved changes asks first: Esc (Cancel) keeps the
# program running with its change, and No ends it without touching the file.
program=$1
. "$(dirname "$0")/xsession.sh"
xs_start

xs_work_folder
printf 'Amazing Grace;grace.txt\r\nSecond;second.lyr\r\n' >songs.ldb
cp songs.ldb before.ldb

"$program" &
pid=$!
XS_PIDS+=($pid)
main=$(xs_window Versidra) || fail "no window titled Versidra"

xs_keys "$main" ctrl+o
xs_open_file songs.ldb

# Load again, and cancel.
xs_keys "$main" ctrl+o
dialog=$(xs_window Open) || fail "the second open dialog did not open"
xs_focused "$dialog" || fail "the open dialog did not get the keyboard"
xdotool key Escape
for _ in $(seq 600); do xs_visible Open || break; sleep 0.05; done
xs_visible Open && fail "the open dialog did not close on Esc"

before_save=$(stat -c %Y.%i songs.ldb)
sleep 1.1 # so that a write shows in the modification time
xs_keys "$main" ctrl+s
for _ in $(seq 600); do [ "$(stat -c %Y.%i songs.ldb)" != "$before_save" ] && break; sleep 0.05; done
[ "$(stat -c %Y.%i songs.ldb)" != "$before_save" ] || fail "Ctrl+S did not write the catalogue file"
cmp -s songs.ldb before.ldb || fail "Load, Load cancelled, Ctrl+S changed the file: $(od -c songs.ldb | head -3)"

# A change: a record added in the registration sheet.
xs_keys "$main" alt+r
sheet=$(xs_window "Lyric Registration Sheet") || fail "the registration sheet did not open"
xs_focused "$sheet" || fail "the registration sheet did not get the keyboard"
xdotool type --delay 20 "New song"
xdotool key --clearmodifiers alt+n

# Alt+F4 on the main window: the warning box, and Esc, which is Cancel: the
# program stays, still with its change, so the next Alt+F4 asks again; then No.
xs_keys "$main" alt+F4
box=$(xs_window Warning) || fail "closing with unsaved changes asked nothing ($(kill -0 "$pid" 2>/dev/null &&
    echo "the program runs on, the focus in $(xdotool getwindowname "$(xdotool getwindowfocus)")" || echo "the program has ended"))"
xs_focused "$box" || fail "the warning box did not get the keyboard"
xdotool key Escape
for _ in $(seq 600); do xs_visible Warning || break; sleep 0.05; done
xs_visible Warning && fail "the warning box did not close on Esc"
kill -0 "$pid" 2>/dev/null || fail "Esc (Cancel) on the warning box ended the program"
xs_keys "$main" alt+F4
box=$(xs_window Warning) || fail "after Cancel, closing again asked nothing: the change was lost"
xs_focused "$box" || fail "the warning box did not get the keyboard"
xdotool key --clearmodifiers alt+n
xs_wait_exit "$pid" 30 || fail "the program did not end after No"
[ "$XS_CODE" = 0 ] || fail "exit code $XS_CODE"
cmp -s songs.ldb before.ldb || fail "No saved the catalogue anyway"
echo "PASS: a cancelled Load keeps the catalogue; closing by the frame asks, Esc stays, No keeps the file"
