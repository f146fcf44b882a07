#!/usr/bin/env bash
# Copy and Cut from the lyric pad, in a real X session: the clipboard offers
# text only (no HTML, ODF or Markdown with the pad's font), and its text is the
# selection's characters as they are, no-break spaces included.
program=$1
. "$(dirname "$0")/xsession.sh"
xs_start

xs_work_folder
printf 'one\xc2\xa0two\r\nthree  four\r\n' >song.txt
printf 'Song;song.txt\r\n' >songs.ldb

"$program" &
XS_PIDS+=($!)
main=$(xs_window Versidra) || fail "no window titled Versidra"
xs_keys "$main" ctrl+o
xs_open_file songs.ldb

# Pick the title, Show, and select the whole lyric in the pad.
# A click on the title box opens its list; Esc closes it with the box focused.
xs_focused "$main" || fail "the main window did not get the keyboard back"
xdotool mousemove --window "$main" 150 42 click 1
sleep 0.4
xdotool key Escape
sleep 0.2
xdotool key Down
sleep 0.3
xdotool key --clearmodifiers alt+s
sleep 0.5
xdotool mousemove --window "$main" 100 95 click 1 # into the two-line pad
sleep 0.2
xdotool key --clearmodifiers ctrl+Home ctrl+shift+End

check_clipboard() { # $1: what was done
    local targets text
    targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null) || fail "$1: nothing on the clipboard"
    for t in $targets; do
        case $t in
        TARGETS | MULTIPLE | TIMESTAMP | SAVE_TARGETS | text/plain | "text/plain;charset=utf-8" | UTF8_STRING | TEXT | STRING | COMPOUND_TEXT) ;;
        *) fail "$1: the clipboard offers $t (all: $(echo $targets))" ;;
        esac
    done
    text=$(xclip -o -selection clipboard -t UTF8_STRING | od -An -tx1 | tr -d ' \n')
    [ "$text" = "$(printf 'one\xc2\xa0two\nthree  four\n' | od -An -tx1 | tr -d ' \n')" ] ||
        fail "$1: the clipboard holds $(xclip -o -selection clipboard -t UTF8_STRING | od -c | head -3)"
}

# Waits for the clipboard to offer text, as the last command left it.
clipboard_filled() {
    for _ in $(seq 600); do
        [ -n "$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null)" ] && return 0
        sleep 0.05
    done
}
xdotool key --clearmodifiers ctrl+c
clipboard_filled
check_clipboard Copy
xclip -selection clipboard </dev/null # emptied, so that the wait below waits for Cut
xdotool key --clearmodifiers ctrl+x
clipboard_filled
check_clipboard Cut
echo "PASS: Copy and Cut put the pad's plain text on the clipboard"
