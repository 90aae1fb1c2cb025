#!/usr/bin/env bash
# Box drawing in the built pt as a user does it in a terminal (a tmux pane): Shift-F1 switches
# it on ("B" on the status line), the cursor keys draw a single box, Alt-F1 chooses double
# lines, which cross the box's side; the saved file, plain ASCII before and so UTF-8 as the
# host's files are, holds the line-drawing characters in UTF-8. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf '\r\n\r\n\r\n\r\nend\r\n' >"$work/box.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt box.txt; echo EXIT=\$?" Enter
await 'c:\box.txt'
await 'end'

# The mark of box drawing mode on the status line.
mode_mark() { screen | sed -n 1p | cut -c23; }
await_mode() {
  for _ in $(seq 600); do
    [ "$(mode_mark)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the status line never showed box drawing as '$1'"
}
keys() { tm send-keys -t t "$@"; }

keys S-F1
await_mode B
# Round the box: the last step right turns the first cell into the top left corner.
keys Right Right Right Right Right Down Down Left Left Left Left Left Up Up Right
await_row 2 '┌────┐'
await_row 3 '│    │'
await_row 4 '└────┘'
# Off to move without drawing, then double lines from inside the box across its right side.
keys S-F1
await_mode ' '
keys Down Right Right
keys S-F1 M-F1
await 'Box Style'
keys d
keys Right Right Right Right
await_row 3 '│  ══╪═'
keys S-F1
await_mode ' '

keys C-k s
for _ in $(seq 600); do grep -q end "$work/box.txt" && [ "$(wc -l <"$work/box.txt")" = 5 ] &&
  LC_ALL=C grep -q '═╪' "$work/box.txt" && break; sleep 0.1; done
expected="$(printf '┌────┐\r\n│  ══╪═\r\n└────┘\r\n\r\nend\r')"
[ "$(cat "$work/box.txt")" = "$expected" ] ||
  fail "the saved file holds: $(od -c "$work/box.txt" | head -8)"
keys M-x
await "EXIT=0"
