#!/usr/bin/env bash
# No text is lost when the terminal goes away: pt resident over the user's shell with an
# unsaved edit, its tmux pane killed (SIGHUP), leaves a recovery copy of the text that only
# the user may read, and no swap file. The next pt says where the copy is; a pt hung up while
# the editor is up keeps its text too; a copy the user removed is no longer mentioned.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'hello\r\n' >"$work/notes.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
start_pt() {
  tm new-session -d -s t -x 80 -y 25 "$shell"
  tm send-keys -t t "umask 022; cd $work && PT_DRIVES='C=$work' $pt notes.txt; echo EXIT=\$?" Enter
  await "Going resident.  Hotkey is <Alt Q>"
}
# Waits (at most about 60 s) until no pt of this test runs any more.
await_pt_gone() {
  for _ in $(seq 600); do
    pgrep -f "$bin/pt" >/dev/null || return 0
    sleep 0.1
  done
  fail "pt still runs after: $1"
}
# The mode and text of a file of $work, checked.
expect_file() {
  [ -f "$work/$1" ] || fail "no $1: $(ls "$work")"
  [ "$(stat -c %a "$work/$1")" = 600 ] || fail "$1 is readable by others: $(stat -c %a "$work/$1")"
  [ "$(cat "$work/$1")" = "$2" ] || fail "$1 holds $(od -c "$work/$1")"
}
expect_no_swap_files() {
  [ -z "$(find "$work" -maxdepth 1 -iname 'pelma???.sw?')" ] || fail "swap files left: $(ls "$work")"
}

start_pt
tm send-keys -t t M-q
await_alternate 1
await 'c:\notes.txt'
tm send-keys -t t abc
await "abchello"
# Goback: the editor is swapped out with the edit unsaved.
go_back
tm kill-pane -t t
await_pt_gone "its terminal was killed"
expect_file pelmatsr.r01 $'abchello\r'
expect_file pelmatsr.n01 $'c:\\notes.txt\r'
expect_no_swap_files
[ "$(cat "$work/notes.txt")" = $'hello\r' ] || fail "notes.txt changed"

# The next start says where the text is; a hang-up while the editor is up keeps its text too.
start_pt
await 'Unsaved text of c:\notes.txt is kept in c:\pelmatsr.r01'
tm send-keys -t t M-q
await_alternate 1
tm send-keys -t t xyz
await "xyzhello"
kill -HUP "$(pgrep -P "$(tm display -p -t t '#{pane_pid}')")"
await "EXIT=129"
await_pt_gone "SIGHUP"
expect_file pelmatsr.r02 $'xyzhello\r'
expect_file pelmatsr.r01 $'abchello\r'
expect_no_swap_files
tm kill-server

# A copy the user removed is not mentioned again, and its name file goes.
rm "$work/pelmatsr.r01"
start_pt
await 'Unsaved text of c:\notes.txt is kept in c:\pelmatsr.r02'
[ "$(count 'pelmatsr.r01')" = 0 ] || fail "the removed copy is still mentioned"
[ ! -e "$work/pelmatsr.n01" ] || fail "the removed copy's name file is left"
tm send-keys -t t exit Enter
await "EXIT=0"
await_pt_gone "exit"
expect_no_swap_files
echo "recover_in_tmux: ok"
