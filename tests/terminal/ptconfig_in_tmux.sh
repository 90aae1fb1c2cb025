#!/usr/bin/env bash
# A pt whose configuration ptconfig has changed, in a real terminal (a tmux pane): with
# EnhancedKeyboard on, Ctrl-Down rolls the text (RollDown) and F12 takes a recorded macro; ^QZ
# bound to GotoLine asks for the line, and F1 shows ^QZ beside ^J; the text has its new colour.
# The delivered pt, beside it, lets Ctrl-Down pass by. Expects pt's path in $1, ptconfig's in
# $2. Exit 77 (skipped) without tmux.
ptconfig="$(realpath "$2")"
. "$(dirname "$0")/tmux_session.sh"

cp "$(realpath "$1")" "$bin/edited"
"$ptconfig" --exe "$bin/edited" set EnhancedKeyboard 1 >/dev/null || fail "set EnhancedKeyboard"
"$ptconfig" --exe "$bin/edited" bind ^QZ GotoLine >/dev/null || fail "bind ^QZ"
"$ptconfig" --exe "$bin/edited" set TextColour 0x1E >/dev/null || fail "set TextColour"

seq -f 'line %g' 40 >"$work/lines.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
start() { tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $1 lines.txt" Enter; }
# Macro record in the Macro menu: the first time it asks for the key, the second it ends.
record() {
  tm send-keys -t t Escape
  await " Macro   Editing "
  tm send-keys -t t m
  await " Macro record "
  tm send-keys -t t m
}
# Leaving the editor ends this session of pt.
leave() {
  go_back
  await '$ '
}

# The delivered pt: Ctrl-Down does not reach the editor; a key behind it shows it stayed put.
start "$pt"
await 'c:\lines.txt'
tm send-keys -t t C-Down End
await 'C 7 '
await_row 2 "line 1"
screen | grep -qF 'L 1 ' || fail "the delivered pt moved on Ctrl-Down"
leave

start "$bin/edited"
await 'c:\lines.txt'
# The text in yellow on blue: the cells of "line 2" (below the cursor line) carry a blue
# background.
tm capture-pane -e -p -t t | sed -n 3p | grep -q '44m\|;44;\|\[44;' ||
  fail "the text is not on blue: $(tm capture-pane -e -p -t t | sed -n 3p | od -c | head -3)"
tm send-keys -t t C-Down
await 'L 2 '
await_row 2 "line 2"
# ^QZ: GotoLine; then F1: the help shows the new key beside the delivered one.
tm send-keys -t t C-q z
await 'Goto line:'
tm send-keys -t t 30 Enter
await 'L 30 '
tm send-keys -t t F1
await 'GotoLine       ^J ^QZ'
tm send-keys -t t Escape
await 'L 30 '
# F12 takes a recording and plays it.
record
await "Assign to what key: (Enter for 'scrap', Escape to abort)"
tm send-keys -t t F12 xyz
await 'xyzline 30'
record
tm send-keys -t t Home F12
await 'xyzxyzline 30'
leave
echo "1 passed, 0 failed"
