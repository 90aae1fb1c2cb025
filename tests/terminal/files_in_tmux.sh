#!/usr/bin/env bash
# File names on the command line of the built pt, typed as a user types them in a terminal (a
# tmux pane): a quoted wildcard loads every match, -n puts the cursor on a line, a directory
# opens the picklist, a name that matches nothing is refused, and a relative path into the
# home directory from outside it opens the file there, which is saved back with its LF ends.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

home="$work/home"
mkdir -p "$home/sub" "$home/docs"
printf 'a\n' >"$home/a.c"
printf 'b\n' >"$home/b.c"
printf 'in docs\n' >"$home/docs/d.txt"
printf 'unix\n' >"$home/sub/Unix.txt"
for i in $(seq 200); do echo "line $i"; done >"$home/long.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$home HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
drives="PT_DRIVES='C=$home;D=$work'"

start_popup "$home" "'*.c'"
await 'c:\a.c'
tm send-keys -t t M-n
await 'c:\b.c'
finish_popup M-x

start_popup "$home" "-n120 long.txt"
await 'c:\long.txt'
screen | head -1 | grep -qE '^L 120 ' || fail "-n120 did not put the cursor on line 120"
finish_popup M-x

start_popup "$home" "docs"
await 'c:\docs\*.*'
screen | grep -qF 'd        txt' || fail "the picklist does not list d.txt"
tm send-keys -t t d Enter
await 'c:\docs\d.txt'
finish_popup M-x

start_popup "$home" "'*.zzz'"
await 'Error opening file. - Press <Esc>'
tm send-keys -t t Escape
await 'File to edit:'
finish_popup Escape

start_popup "$work" "home/sub/Unix.txt"
await 'c:\sub\unix.txt'
tm send-keys -t t x C-k s
for _ in $(seq 600); do [ "$(cat "$home/sub/Unix.txt")" = xunix ] && break; sleep 0.1; done
[ "$(od -An -c "$home/sub/Unix.txt" | tr -s ' ')" = " x u n i x \n" ] ||
  fail "the saved file is not the text with its LF end: $(od -c "$home/sub/Unix.txt")"
finish_popup M-x
[ -e "$home/sub/Unix.txt" ] && [ ! -e "$home/sub/unix.txt" ] || fail "the host name changed"
echo "1 passed, 0 failed"
