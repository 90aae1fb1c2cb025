# Sourced by the real-terminal tests: a tmux server of the test's own, the pane "t", and
# waiting for what the pane shows. Expects pt's path in $1; exits 77 (skipped) without tmux.
set -u
pt="$(realpath "$1")"
command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

work="$(mktemp -d)"
sock="pt-test-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  tm capture-pane -p -t t 2>/dev/null
  exit 1
}
screen() { tm capture-pane -p -t t; }
# Waits (at most about 10 s) until the screen shows the text.
await() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}
count() { screen | grep -cF -- "$1"; }
alternate() { tm display -p -t t '#{alternate_on}'; }
# Waits (at most about 10 s) until the alternate screen is on (1) or off (0).
await_alternate() {
  for _ in $(seq 100); do
    [ "$(alternate)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the alternate screen never became $1"
}
