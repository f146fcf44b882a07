#!/usr/bin/env bash
# A save that wrote over a catalogue in place (a file with two names) and was
# killed midway leaves the file mixed and a copy of the old one; the real
# program offers it back in a real X session. At start: Enter (Yes) puts the
# file back byte for byte. Then, killed again and named on the command line:
# its Load asks, Esc (No) keeps the copy and loads the file as it is, and the
# question at start is not asked again; a Save of the file ends the copy.
# Usage: unfinished_save.sh PROGRAM REPLACE_TOOL SAVE_FAULT_LIBRARY
program=$1 replace_tool=$2 save_fault=$3
. "$(dirname "$0")/xsession.sh"
xs_start

xs_work_folder
export XDG_STATE_HOME=$XS_WORK/state
for i in $(seq 200); do printf 'Old song %d;old/%d.txt\r\n' "$i" "$i"; done >songs.ldb
cp songs.ldb before.ldb
ln songs.ldb second.ldb

# Killed halfway through writing 100 records over the 200: the tail not yet cut.
cut_off() {
    LD_PRELOAD=$save_fault VERSIDRA_KILL_AFTER_BYTES=$(($(stat -c %s songs.ldb) + 1000)) \
        "$replace_tool" "$XS_WORK/songs.ldb" $'New song;new.txt\r\n' 100 && fail "the save was not killed"
    cmp -s songs.ldb before.ldb && fail "the killed save did not write over the file"
    [ -n "$(ls "$XDG_STATE_HOME/versidra/"*.record 2>/dev/null)" ] || fail "the killed save left no copy"
}
# The one question on screen (a second opened inside it would be the same one asked twice).
one_question() {
    local box
    box=$(xs_window Confirm) || fail "$1"
    sleep 0.5
    [ "$(xdotool search --onlyvisible --name '^Confirm$' | wc -l)" = 1 ] || fail "two questions open at once"
    xs_focused "$box" || fail "the question did not get the keyboard"
}
cut_off

"$program" &
pid=$!
XS_PIDS+=($pid)
one_question "the copy left was not offered at start"
xdotool key Return
for _ in $(seq 600); do xs_visible Confirm || break; sleep 0.05; done
xs_visible Confirm && fail "the question did not close on Enter"
for _ in $(seq 600); do cmp -s songs.ldb before.ldb && break; sleep 0.05; done
cmp -s songs.ldb before.ldb || fail "Yes did not put the file back: $(wc -l <songs.ldb) lines"
cmp -s second.ldb before.ldb || fail "the file's second name does not show the file put back"
[ -z "$(ls "$XDG_STATE_HOME/versidra/"*.record 2>/dev/null)" ] || fail "the copy stayed after Yes"
main=$(xs_window Versidra) || fail "no window titled Versidra"
xs_keys "$main" alt+F4
xs_wait_exit "$pid" 30 || fail "the program did not end on Alt+F4"

cut_off
cp songs.ldb mixed.ldb
"$program" songs.ldb &
pid=$!
XS_PIDS+=($pid)
one_question "the Load of the file named at start did not offer the copy"
xdotool key Escape
for _ in $(seq 600); do xs_visible Confirm || break; sleep 0.05; done
xs_visible Confirm && fail "the question did not close on Esc"
main=$(xs_window Versidra) || fail "no window titled Versidra"
sleep 1 # the question at start comes after the Load: it must not come at all
xs_visible Confirm && fail "the copy declined on Load was offered again at start"
cmp -s songs.ldb mixed.ldb || fail "No changed the file"
[ -n "$(ls "$XDG_STATE_HOME/versidra/"*.record 2>/dev/null)" ] || fail "No did not keep the copy"
xs_keys "$main" ctrl+s
for _ in $(seq 600); do [ -z "$(ls "$XDG_STATE_HOME/versidra/"*.record 2>/dev/null)" ] && break; sleep 0.05; done
[ -z "$(ls "$XDG_STATE_HOME/versidra/"*.record 2>/dev/null)" ] || fail "a Save of the file did not end the copy"
xs_keys "$main" alt+F4
xs_wait_exit "$pid" 30 || fail "the program did not end on Alt+F4"
[ "$XS_CODE" = 0 ] || fail "exit code $XS_CODE"
echo "PASS: a copy left by a killed save is offered at start and on Load; Yes puts the file back, No keeps the copy until a Save"
