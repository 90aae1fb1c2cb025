#!/usr/bin/env bash
# Blocks in the built pt as a user marks and moves them in a terminal (a tmux pane): a column
# block sorted, a line copied and pasted with the keypad keys, a word marked and moved to the
# end of another line; the saved file holds the result. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'delta 3\r\nalpha 1\r\ncharlie 2\r\nbravo 4\r\n' >"$work/s.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt s.txt; echo EXIT=\$?" Enter
await 'c:\s.txt'
await 'charlie 2'

keys() { tm send-keys -t t "$@"; }
# The lines of the pane from row 2 on (below the status line).
text_rows() { tm capture-pane -p -t t | sed -n "2,$(($1 + 1))p"; }
await_rows() {
  for _ in $(seq 100); do
    [ "$(text_rows "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the window shows: $(text_rows "$1")"
}

# Columns 1 and 2 of the four lines marked as a column block, then sorted by them.
keys M-k Down Down Down Right M-k S-F3
await_rows 4 "$(printf 'alpha 1\nbravo 4\ncharlie 2\ndelta 3')"
# The first line marked, copied, and pasted below the last.
keys M-u C-PageUp Home M-l M-l KP+ Down Down Down 'KP*'
await_rows 5 "$(printf 'alpha 1\nbravo 4\ncharlie 2\ndelta 3\nalpha 1')"
# "bravo" marked as characters and moved behind the text of the last line.
keys M-u C-PageUp Down Home M-a Right Right Right Right M-a Down Down Down End M-m
await_rows 5 "$(printf 'alpha 1\n 4\ncharlie 2\ndelta 3\nalpha 1bravo')"

keys C-k s
for _ in $(seq 100); do grep -q 'alpha 1bravo' "$work/s.txt" && break; sleep 0.1; done
[ "$(cat "$work/s.txt")" = "$(printf 'alpha 1\r\n 4\r\ncharlie 2\r\ndelta 3\r\nalpha 1bravo\r')" ] ||
  fail "the saved file holds: $(od -c "$work/s.txt" | head -5)"
keys M-x
await "EXIT=0"
