#!/usr/bin/env bash
# A resize while the editor is up reaches the shell at once (its size, and SIGWINCH to the
# program in the foreground), and the editor follows it while up: its window takes the new
# rows, with the cursor line in view when they are fewer. After Goback the shell works in
# the new size.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

for i in $(seq -w 1 80); do printf 'line%s\r\n' "$i"; done >"$work/lines.txt"
# Waits for SIGWINCH and says the size the terminal has then.
printf '%s\n' 'trap "echo winch \$(stty size); exit" WINCH; echo watching; while :; do sleep 0.05; done' \
  >"$work/watch.sh"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/bash PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_DRIVES='C=$work' $pt lines.txt; echo EXIT=\$?" Enter
await "Going resident.  Hotkey is <Alt Q>"

# The shell's size after Goback, asked again while it is not yet the terminal's: pt hands a
# resize on as the signal reaches it, which on a loaded machine may be a moment after tmux
# shows the new size.
await_size() {
  for _ in $(seq 100); do
    tm send-keys -t t "clear; stty size" Enter
    for _ in $(seq 10); do
      [ "$(row 1)" = "$1" ] && return 0
      sleep 0.1
    done
  done
  fail "the shell's size never became $1: $(row 1)"
}

# size | rows the editor shows its text in | a line that shows then
cases=(
  "120x40|39|line39"
  "100x60|59|line59"
  "80x25|24|line24"
)
for c in "${cases[@]}"; do
  IFS='|' read -r size lines last <<<"$c"
  rows="${size#*x}"
  columns="${size%x*}"
  tm send-keys -t t "clear; bash watch.sh" Enter
  await watching
  pop_up 'c:\lines.txt'
  tm resize-window -t t -x "$columns" -y "$rows"
  await_row "$((lines + 1))" "$last"
  [ "$(count line)" = "$((lines + 1))" ] || fail "$size: the editor does not show $lines lines of text"
  go_back
  # The program in the foreground heard of the size while the editor was up.
  await "winch $rows $columns"
  await_size "$rows $columns"
done

# Fewer rows while up, the cursor on a line below them: that line stays in view.
tm resize-window -t t -x 80 -y 50
tm send-keys -t t "clear" Enter
pop_up 'c:\lines.txt'
tm send-keys -t t -N 44 Down
await "L 45 "
# tmux may hand a resize on to the pane a little later than it shows it: the editor's own
# last row tells when it has laid the window out for 25 rows.
tm resize-window -t t -x 80 -y 25
for _ in $(seq 600); do
  [ "$(row 25)" = line45 ] && [ "$(row 1 | cut -c1-5)" = "L 45 " ] && break
  sleep 0.1
done
[ "$(row 25)" = line45 ] && [ "$(row 1 | cut -c1-5)" = "L 45 " ] || fail "the cursor line is not in view below the status"
go_back
await_size "25 80"
tm send-keys -t t exit Enter
await "EXIT=0"
echo "$((${#cases[@]} + 1)) passed, 0 failed"
