# Sourced by the real-terminal tests: a tmux server of the test's own, the pane "t", and
# waiting for what the pane shows. Expects pt's path in $1; exits 77 (skipped) without tmux.
# What the tests type is as long on every machine: the working directory and pt are reached
# through fresh directories of a fixed length, not through the checkout's path or TMPDIR.
set -u
command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

work="$(mktemp -d /tmp/pt-tmux.XXXXXX)"
bin="$(mktemp -d /tmp/pt-bin.XXXXXX)"
ln -s "$(realpath "$1")" "$bin/pt"
pt="$bin/pt"
sock="pt-test-$$"
# The pane's shell keeps no history file: it would write one into the work directory while
# the cleanup removes it.
export HISTFILE=
tm() { tmux -L "$sock" -f /dev/null "$@"; }
# tmux leaves its socket behind when its server is killed: it goes with the rest.
cleanup() {
  tm kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  rm -rf "$work" "$bin"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  tm capture-pane -p -t t 2>/dev/null
  exit 1
}
# The pane the helpers look at: "t", or another one for the length of "in_pane NAME command".
screen() { tm capture-pane -p -t "${helper_pane:-t}"; }
in_pane() {
  local helper_pane="$1"
  shift
  "$@"
}
# Waits until the screen shows the text: at most about 60 s, for a busy machine.
await() {
  for _ in $(seq 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}
count() { screen | grep -cF -- "$1"; }
# Row n of the screen (the status line is row 1), trailing blanks dropped.
row() { screen | sed -n "$1p" | sed 's/ *$//'; }
# Waits (at most about 60 s) until row n shows exactly the text.
await_row() {
  for _ in $(seq 600); do
    [ "$(row "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "row $1 never showed: $2"
}
alternate() { tm display -p -t "${helper_pane:-t}" '#{alternate_on}'; }
# Waits (at most about 60 s) until the alternate screen is on (1) or off (0).
await_alternate() {
  for _ in $(seq 600); do
    [ "$(alternate)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the alternate screen never became $1"
}
# Alt+Q, and the resident editor showing the text.
pop_up() {
  tm send-keys -t t M-q
  await_alternate 1
  await "$1"
}
# Escape F L: Load from the File menu, the name typed at "File to edit:".
load_file() {
  tm send-keys -t t Escape
  await "Quit"
  tm send-keys -t t f
  await "Load"
  tm send-keys -t t l
  await "File to edit:"
  tm send-keys -t t "$1" Enter
}
# Escape Q G: Goback in the Quit menu, back to the normal screen unless "alternate" is given.
go_back() {
  tm send-keys -t t Escape
  await "Quit"
  tm send-keys -t t q
  await "Goback"
  tm send-keys -t t g
  [ "${1:-}" = alternate ] || await_alternate 0
}
# Ctrl-K Q on the last file, changed: its changes lost (Yes), then Escape at "File to edit:".
quit_last_changed_file() {
  tm send-keys -t t C-k q
  await "Lose changes?"
  tm send-keys -t t y
  await "File to edit:"
  tm send-keys -t t Escape
}
# Runs pt as PT_SESSION=popup in the directory with the arguments (and the drive map in
# $drives) and waits for the editor's screen; finish_popup types the keys that leave it (every
# file unmodified or saved) and waits for the shell's exit code 0.
runs=0
start_popup() {
  runs=$((runs + 1))
  tm send-keys -t t "clear; cd $1 && PT_SESSION=popup $drives $pt $2; echo EXIT$runs=\$?" Enter
  await_alternate 1
}
finish_popup() {
  tm send-keys -t t "$@"
  await "EXIT$runs=0"
}
# The pane "t" with a new user's shell (sh, no start-up files), and the program (pt by default)
# started in it on notes.txt of the work directory, resident over that shell.
start_resident() {
  local shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
  tm new-session -d -s t -x 80 -y 25 "$shell"
  tm send-keys -t t "umask 022; cd $work && PT_DRIVES='C=$work' ${1:-$pt} notes.txt; echo EXIT=\$?" Enter
  await "Going resident.  Hotkey is <Alt Q>"
}
