#!/usr/bin/env bash
# pt started where there is no terminal at all (input and output not one, no controlling
# terminal) says so and fails, instead of going resident for nothing and reporting success.
set -euo pipefail
pt=$(realpath "$1")
command -v setsid >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cd "$work"
status=0
env -u PT_RESIDENT_SOCKET -u PT_SESSION HOME="$work/home" setsid -w "$pt" notes.txt \
  </dev/null >"$work/out" 2>"$work/err" || status=$?
fail() {
  echo "$1"
  echo "--- output:"; cat "$work/out"
  echo "--- errors:"; cat "$work/err"
  exit 1
}
[ "$status" = 2 ] || fail "exit status $status, expected 2"
grep -q "^pt: there is no terminal to work in" "$work/err" || fail "no message"
[ ! -s "$work/out" ] || fail "it printed on its output"
[ -z "$(ls -A "$work/home")" ] || fail "it wrote into the home directory: $(ls -A "$work/home")"
echo "no terminal: refused with exit 2"
