#!/usr/bin/env bash
# The resident pt takes the terminal's size, whatever it is: on 80x24 the status line, 23 rows
# of text and the cursor line in view after paging to the end; on 200x60 the windows, the menu
# bar and the help across the width; a terminal smaller than 80x24 gets a notice at the hotkey
# until a key, then the shell again, and in place of the editor while it is that small.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

for i in $(seq 1 100); do printf 'line%s\r\n' "$i"; done >"$work/lines.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 24 "$shell"
tm send-keys -t t "cd $work && PT_DRIVES='C=$work' $pt lines.txt; echo EXIT=\$?" Enter
await "Going resident.  Hotkey is <Alt Q>"
passed=0

# A frame's row from column 1 to column n: the corners and n - 2 lines between.
frame_row() { printf '%s' "$1"; printf -- '─%.0s' $(seq $(($3 - 2))); printf '%s' "$2"; }
cursor_row() { tm display -p -t t '#{cursor_y}'; }
# Resizes the window and waits until the shell has the size: pt hands it on as it takes it.
resize_to() {
  tm resize-window -t t -x "$1" -y "$2"
  for _ in $(seq 100); do
    tm send-keys -t t "clear; stty size" Enter
    for _ in $(seq 10); do
      [ "$(row 1)" = "$2 $1" ] && tm send-keys -t t clear Enter && return 0
      sleep 0.1
    done
  done
  fail "the shell's size never became $2 $1: $(row 1)"
}

# 80x24: the status line on row 1, the file's lines on rows 2 to 24.
pop_up 'c:\lines.txt'
await_row 24 line23
[ "$(row 1 | cut -c1-4)" = "L 1 " ] || fail "80x24: no status line on row 1"
[ "$(row 2)" = line1 ] || fail "80x24: the text does not begin on row 2"
# Paging to the end: the cursor line is on the screen and shows the last line.
tm send-keys -t t -N 8 PgDn
await "L 100 "
y=$(cursor_row)
[ "$y" -ge 1 ] && [ "$y" -le 23 ] || fail "80x24: the cursor is on row $((y + 1)) after paging to the end"
[ "$(row $((y + 1)))" = line100 ] || fail "80x24: the cursor's row does not show the last line"
go_back
passed=$((passed + 1))

# 200x60: one window over all of it, two after a split, each status line on its row; the
# menu bar's frame to the last column; the help over the width.
resize_to 200 60
pop_up 'c:\lines.txt'
tm send-keys -t t C-PgUp
await_row 60 line59
tm send-keys -t t C-o h
await_row 32 line1
[ "$(row 31 | cut -c1-4)" = "L 1 " ] && [ "$(count 'c:\lines.txt')" = 2 ] ||
  fail "200x60: the split gave no second window with its status line in the middle"
tm send-keys -t t C-o o
await_row 31 line30
tm send-keys -t t Escape
await "Quit"
[ "$(row 2)" = "$(frame_row ┌ ┐ 200)" ] && [ "$(row 4)" = "$(frame_row └ ┘ 200)" ] ||
  fail "200x60: the menu bar's frame is not as wide as the screen"
tm send-keys -t t Escape
await_row 2 line1
tm send-keys -t t F1
await "<Esc> for Menus"
[ "$(row 26)" = line25 ] || fail "200x60: the help went below its 25 lines"
tm send-keys -t t x
await_row 26 line25
go_back
passed=$((passed + 1))

# 70x20: the hotkey shows the notice over the shell's screen; a key gives the shell back,
# with what it showed, and is not typed into it.
resize_to 70 20
tm send-keys -t t "clear; echo shell-was-here" Enter
await_row 1 "shell-was-here"
tm send-keys -t t M-q
await_alternate 1
await_row 1 "the editor needs a terminal of at least 80x24"
tm send-keys -t t x
await_alternate 0
await_row 1 "shell-was-here"
tm send-keys -t t "echo typed-after" Enter
await_row 3 "typed-after"
screen | grep -q "xecho" && fail "70x20: the key that ended the notice reached the shell"
passed=$((passed + 1))

# Shrunk below 80x24 while up: the notice in place of the editor, keys held back; grown
# again, the editor as it was.
resize_to 80 24
pop_up 'c:\lines.txt'
tm resize-window -t t -x 60 -y 15
await_row 1 "the editor needs a terminal of at least 80x24"
tm send-keys -t t z
tm resize-window -t t -x 100 -y 30
await_row 30 line29
row 1 | grep -qF '*' && fail "the key typed while the editor was hidden changed the text"
[ "$(row 2)" = line1 ] || fail "the editor did not come back as it was"
go_back
passed=$((passed + 1))

tm send-keys -t t exit Enter
await "EXIT=0"
echo "$passed passed, 0 failed"
