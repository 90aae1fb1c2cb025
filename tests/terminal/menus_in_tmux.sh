#!/usr/bin/env bash
# The menus and the help of the built pt in a real terminal (a tmux pane): F1 shows the help
# screen and any key brings the file back untouched; Escape opens the menu bar, Q the Quit
# menu, and G (Goback) leaves the editor. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'hello\r\n' >"$work/notes.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && PT_SESSION=popup PT_DRIVES='C=$work' $pt notes.txt" Enter
await 'c:\notes.txt'

tm send-keys -t t F1
await "<Esc> for Menus - Selected Pelma Commands By Function - Press Any Key to Return"
[ "$(screen | sed -n 25p)" = "  SaveFile       ^KS          UnKill           ^U         RepeatCmd      ^QQ" ] ||
  fail "the help's last line is not on row 25"
tm send-keys -t t x
await 'c:\notes.txt'
[ "$(count '<Esc> for Menus')" = 0 ] || fail "the help stayed"
[ "$(screen | sed -n 2p)" = "hello" ] || fail "the key that ended the help reached the file"

tm send-keys -t t Escape
await " File   Window   Block   Search   Print   Macro   Editing   Other   Quit"
tm send-keys -t t q
await " Purge from memory "
tm send-keys -t t g
await_alternate 0
[ "$(cat "$work/notes.txt")" = $'hello\r' ] || fail "the file changed"
echo "1 passed, 0 failed"
