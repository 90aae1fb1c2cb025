#!/usr/bin/env bash
# Editing in the built pt as a user does it in a terminal (a tmux pane): typing, splitting and
# joining a line, undoing the changes of a line, deleting a line and bringing it back,
# Backspace, deleting to the end of the line and bringing that back; the saved file holds the
# result. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'alpha beta\r\nsecond line\r\nthird\r\n' >"$work/notes.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt notes.txt; echo EXIT=\$?" Enter
await 'c:\notes.txt'
await 'alpha beta'

keys() { tm send-keys -t t "$@"; }

keys End && keys -l ' gamma'
await_row 2 'alpha beta gamma'
keys Home C-Right C-n
await_row 2 'alpha'
await_row 3 'beta gamma'
keys M-j
await_row 2 'alpha beta gamma'
await_row 3 'second line'
keys Down Home && keys -l 'XX'
await_row 3 'XXsecond line'
keys C-q l
await_row 3 'second line'
keys C-y
await_row 3 'third'
keys C-u
await_row 3 'second line'
await_row 4 'third'
keys Down End BSpace
await_row 4 'thir'
keys Home F6
await_row 4 ''
keys C-u
await_row 4 'thir'

keys C-k s
# The old text holds "thir" too: the wait is for the whole saved text.
expected="$(printf 'alpha beta gamma\r\nsecond line\r\nthir\r')"
for _ in $(seq 600); do [ "$(cat "$work/notes.txt")" = "$expected" ] && break; sleep 0.1; done
[ "$(cat "$work/notes.txt")" = "$expected" ] ||
  fail "the saved file holds: $(od -c "$work/notes.txt" | head -5)"
keys M-x
await "EXIT=0"
