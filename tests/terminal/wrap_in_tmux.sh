#!/usr/bin/env bash
# Reformatting text in the built pt as a user does it in a terminal (a tmux pane): a narrower
# right margin at its prompt, a ragged paragraph joined and broken at it, typing on past the
# margin, a line centred; the saved file holds the result. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'The quick brown fox\r\njumps over\r\nthe lazy dog and keeps on running far away\r\n\r\nNext part\r\n' \
  >"$work/notes.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt notes.txt; echo EXIT=\$?" Enter
await 'c:\notes.txt'
await 'The quick brown fox'

keys() { tm send-keys -t t "$@"; }

# The margin at 30 (which also turns word wrap on), then the paragraph reformatted.
keys C-o r
await 'Right margin [1..500]:'
keys -l '30' && keys Enter
await_row 2 'The quick brown fox'
keys M-b
await_row 2 'The quick brown fox jumps over'
await_row 3 'the lazy dog and keeps on'
await_row 4 'running far away'
await_row 5 ''
await_row 6 'Next part'

# Typing on at the end of the paragraph: the word that passes the margin moves down.
keys Up End && keys -l ' and never comes back'
await_row 4 'running far away and never'
await_row 5 'comes back'
await_row 7 'Next part'

# The heading centred between column 1 and the margin.
keys Down Down C-o t
await_row 7 '          Next part'

keys C-k s
for _ in $(seq 600); do grep -q 'comes back' "$work/notes.txt" && break; sleep 0.1; done
expected="$(printf 'The quick brown fox jumps over\r\nthe lazy dog and keeps on\r\nrunning far away and never\r\ncomes back\r\n\r\n          Next part\r')"
[ "$(cat "$work/notes.txt")" = "$expected" ] ||
  fail "the saved file holds: $(od -c "$work/notes.txt" | head -8)"
keys M-x
await "EXIT=0"
