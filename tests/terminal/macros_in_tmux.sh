#!/usr/bin/env bash
# Macros in the built pt in a real terminal (a tmux pane): a recording made through the Macro
# menu and bound to Alt-T plays with Alt-T; Write macro puts it into a file of its bytes; a
# fresh pt with -L plays it again, and with -E plays it as the pop-up begins; Ctrl-] edits the
# file named under the cursor and Alt-= finds the word under it. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'hello\r\n' >"$work/notes.txt"
printf 'see other.txt\r\n' >"$work/names.txt"
printf 'OTHER\r\n' >"$work/other.txt"
printf 'alpha beta\r\ngamma\r\ndelta beta\r\n' >"$work/words.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
start() { tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt $*" Enter; }
# Escape, then the letters one at a time, each after the menu has shown what it opens.
menu() {
  tm send-keys -t t Escape
  await " File   Window   Block   Search   Print   Macro   Editing   Other   Quit"
  tm send-keys -t t "$1"
  await "$2"
  tm send-keys -t t "$3"
}
leave() {
  menu q " Purge from memory " g
  await_alternate 0
  await '$ '
}

start notes.txt
await 'c:\notes.txt'
menu m " Macro record " m
await "Assign to what key: (Enter for 'scrap', Escape to abort)"
tm send-keys -t t M-t
await 'IA R '
tm send-keys -t t abc
await 'abchello'
menu m " Macro record " m
await 'IA     '
tm send-keys -t t M-t
await 'abcabchello'
menu m " Write macro " w
await 'Macro file to write:'
tm send-keys -t t C-y keys.mac Enter
for _ in $(seq 600); do [ -s "$work/keys.mac" ] && break; sleep 0.1; done
[ "$(od -An -tx1 "$work/keys.mac" | tr -s ' ')" = " 06 00 14 00 28 61 28 62 28 63" ] ||
  fail "the macro file holds $(od -An -tx1 "$work/keys.mac")"
leave

start -Lkeys.mac notes.txt
await 'c:\notes.txt'
tm send-keys -t t M-t
await 'abchello'
leave

start -Ekeys.mac notes.txt
await 'abchello'
leave

start names.txt
await 'c:\names.txt'
tm send-keys -t t C-Right
await 'C 5 '
tm send-keys -t t 'C-]'
await 'c:\other.txt'
await_row 2 "OTHER"
leave

start words.txt
await 'c:\words.txt'
tm send-keys -t t C-Right
await 'C 7 '
tm send-keys -t t 'M-='
await 'L 3       C 7 '
leave
echo "1 passed, 0 failed"
