#!/usr/bin/env bash
# Sessions of pt that share a home directory, and the ways a session can end with unsaved
# text, with the swap files on disk (no EMS, no XMS):
# - a link planted at a swap file's name is refused and its target left as it was;
# - two sessions keep apart: each pops up its own file, ending one leaves the other's files;
# - SIGTERM while the editor is up after the shell ended keeps the text;
# - a session killed without warning leaves its swap image, whose unsaved text the next start
#   turns into a recovery copy.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'first\r\n' >"$work/one.txt"
printf 'second\r\n' >"$work/two.txt"
printf 'victim\n' >"$work/victim.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
# pt with a file in pane $1.
start_pt() {
  tm new-session -d -s "$1" -x 80 -y 25 "$shell"
  tm send-keys -t "$1" "umask 022; cd $work && PT_EMS_KB=0 PT_XMS_KB=0 PT_DRIVES='C=$work' $pt $2; echo EXIT=\$?" Enter
  await_in "$1" "Going resident.  Hotkey is <Alt Q>"
}
await_in() { in_pane "$1" await "$2"; }
# Waits until pane $1 shows the text, lines the terminal wrapped joined.
await_joined_in() {
  for _ in $(seq 600); do
    tm capture-pane -p -J -t "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "never showed: $2"
}
await_alt_in() { in_pane "$1" await_alternate "$2"; }
# The pt process running in pane $1.
pt_of() { pgrep -P "$(tm display -p -t "$1" '#{pane_pid}')" -f "$bin/pt"; }
await_gone() {
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "pt $1 still runs after: $2"
}
go_back_in() {
  tm send-keys -t "$1" Escape
  await_in "$1" "Quit"
  tm send-keys -t "$1" q
  await_in "$1" "Goback"
  tm send-keys -t "$1" g
  await_alt_in "$1" 0
}
expect_file() {
  [ -f "$work/$1" ] || fail "no $1: $(ls "$work")"
  [ "$(stat -c %a "$work/$1")" = 600 ] || fail "$1 is readable by others: $(stat -c %a "$work/$1")"
  cmp -s "$work/$1" <(printf "$2") || fail "$1 holds $(od -c "$work/$1")"
}

# A link where the first session's image would go: refused, said so, the victim untouched.
ln -s "$work/victim.txt" "$work/pelma000.sw1"
start_pt a one.txt
await_joined_in a "Not pt's own, left as it is: c:\\pelma000.sw1 ($work/pelma000.sw1)"
[ "$(cat "$work/victim.txt")" = victim ] || fail "the link's target changed"
[ -L "$work/pelma000.sw1" ] || fail "the link was replaced"
[ -f "$work/pelma001.sw1" ] || fail "no swap image under the next name part: $(ls "$work")"
[ "$(stat -c %a "$work/pelma001.sw1")" = 600 ] || fail "the swap image is readable by others"
rm "$work/pelma000.sw1"

# A second session beside it takes a name part of its own and pops up its own file.
start_pt b two.txt
[ -f "$work/pelma000.sw1" ] || fail "the second session has no image of its own: $(ls "$work")"
# Pane $1 pops up its own file $2, types $3 into it ($4 shows) and goes back.
edit_in() {
  tm send-keys -t "$1" M-q
  await_alt_in "$1" 1
  await_in "$1" "$2"
  tm send-keys -t "$1" "$3"
  await_in "$1" "$4"
  go_back_in "$1"
}
edit_in a 'c:\one.txt' 1 1first
edit_in b 'c:\two.txt' 2 2second
# The first's shell ends: its editor comes up for the unsaved text.
tm send-keys -t a exit Enter
await_alt_in a 1
await_in a "1first"
pid_a="$(pt_of a)"
# Asked to end while up for the unsaved text: the text is kept.
tm send-keys -t a 3
await_in a "13first"
kill -TERM "$pid_a"
await_gone "$pid_a" "SIGTERM after the shell ended"
copy="$(cd "$work" && ls pelmatsr.r?? 2>/dev/null | head -1)"
[ -n "$copy" ] || fail "no recovery copy after SIGTERM: $(ls "$work")"
grep -q "13first" "$work/$copy" || fail "the copy holds $(od -c "$work/$copy")"
[ "$(stat -c %a "$work/$copy")" = 600 ] || fail "the copy is readable by others"
[ ! -e "$work/pelma001.sw1" ] || fail "the ended session's swap files are left: $(ls "$work")"
for f in pelma000.sw0 pelma000.sw1 pelma000.sw2 pelma000.sw3; do
  [ -f "$work/$f" ] || fail "ending one session took the other's $f"
done
cmp -s "$work/one.txt" <(printf 'first\r\n') || fail "one.txt changed"

# The second, killed without warning while hidden: the next start turns the unsaved text of
# its image into a recovery copy, says so, and then removes the dead session's files.
pid_b="$(pt_of b)"
kill -KILL "$pid_b"
await_gone "$pid_b" "SIGKILL"
tm kill-session -t b
start_pt c one.txt
await_in c 'Unsaved text recovered from a pt that ended without warning: 1 file'
await_in c 'Unsaved text of c:\two.txt is kept in c:\pelmatsr.r'
copy="$(cd "$work" && grep -l 'two.txt' pelmatsr.n?? | sed 's/\.n/.r/')"
[ -n "$copy" ] || fail "no copy of two.txt: $(ls "$work")"
expect_file "$copy" '2second\r\n'
cmp -s "$work/two.txt" <(printf 'second\r\n') || fail "two.txt changed"
[ "$(grep -c 'without warning' <<<"$(tm capture-pane -p -t c)")" = 1 ] || fail "the dead session was named as well"
tm send-keys -t c exit Enter
await_in c "EXIT=0"
echo "sessions_in_tmux: ok"
