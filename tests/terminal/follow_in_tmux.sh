#!/usr/bin/env bash
# The editor follows the shell it pops up over: a terminal made taller while the shell has
# it gives the next pop-up its rows; a directory too deep for DOS's current directory gets a
# drive of its own, where a relative name at the Load prompt opens the file there.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

for i in $(seq -w 1 60); do printf 'line%s\r\n' "$i"; done >"$work/lines.txt"
deep="$work"
for i in 0 1 2 3 4 5 6; do deep="$deep/dirdir0$i"; done
deep="$deep/x"
mkdir -p "$deep"
printf 'deep text\r\n' >"$deep/inner.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_DRIVES='C=$work' $pt lines.txt; echo EXIT=\$?" Enter
await "Going resident.  Hotkey is <Alt Q>"


# Taller while the shell has the terminal: the shell sees it at once, the editor at its
# next pop-up (a status line and 39 lines of text).
tm resize-window -t t -x 80 -y 40
tm send-keys -t t clear Enter 'stty size' Enter
await "40 80"
tm send-keys -t t M-q
await_alternate 1
await "line39"
[ "$(count line40)" = 0 ] || fail "more lines than the terminal has rows"
go_back

# A deep directory: its own drive, E:, and a relative name opens the file there.
tm send-keys -t t "cd $deep" Enter
tm send-keys -t t clear Enter 'pwd | tail -c 6' Enter
await "/x"
tm send-keys -t t M-q
await_alternate 1
load_file inner.txt
await 'e:\inner.txt'
await "deep text"
go_back
tm send-keys -t t exit Enter
await "EXIT=0"
echo "follow_in_tmux: ok"
