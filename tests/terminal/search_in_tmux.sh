#!/usr/bin/env bash
# Find and replace in the built pt as a user does it in a terminal (a tmux pane): a search
# string and options at the prompts, the cursor on what was found, RepeatFind, a word not
# found, a replace that asks about each occurrence and one that does not; the saved file holds
# the result. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'the cat sat\r\non the Cat mat\r\nconcat the cat\r\n' >"$work/pets.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt pets.txt; echo EXIT=\$?" Enter
await 'c:\pets.txt'
await 'the cat sat'

keys() { tm send-keys -t t "$@"; }
# The cursor's place in the pane, 0-based column and row.
cursor() { tm display -p -t t '#{cursor_x},#{cursor_y}'; }
await_cursor() {
  for _ in $(seq 100); do
    [ "$(cursor)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the cursor never stood at $1 (it is at $(cursor))"
}

# Find "cat" ignoring case (the default option): the first, then the next with RepeatFind.
keys C-q f && await 'Search for:'
keys -l cat && keys Enter && await 'Options [BGLIW]'
keys Enter
await_cursor 4,1
keys C-l
await_cursor 7,2
keys C-l
await_cursor 3,3
# Not there.
keys C-q f && await 'Search for:'
keys -l dog && keys Enter && await 'Options [BGLIW]'
keys Enter
await 'dog Not found.'

# Replace whole words "cat" asking: yes, no, then the rest; "concat" is left alone.
keys C-Home
keys C-q a && await 'Search for:'
keys -l cat && keys Enter && await 'Replace with:'
keys -l dog && keys Enter && await 'Options [BGLIWN]'
keys -l wi && keys Enter
await 'Replace (Yes/No/Only/Rest/Quit):'
keys y && await 'the dog sat'
keys n && await 'Replace (Yes/No/Only/Rest/Quit):'
keys r
await '2 changes made.'
await 'concat the dog'
await 'on the Cat mat'

keys C-k s
for _ in $(seq 100); do grep -q 'concat the dog' "$work/pets.txt" && break; sleep 0.1; done
[ "$(cat "$work/pets.txt")" = "$(printf 'the dog sat\r\non the Cat mat\r\nconcat the dog\r')" ] ||
  fail "the saved file holds: $(od -c "$work/pets.txt" | head -5)"
keys M-x
await "EXIT=0"
