#!/usr/bin/env bash
# pt started where there is no terminal at all (input and output not one, no controlling
# terminal): --help (or -h) prints its usage and --version its signature line, on standard
# output with exit code 0; anything else it refuses with exit 2, instead of going resident
# for nothing and reporting success. Either way it writes nothing into the home directory.
set -euo pipefail
pt=$(realpath "$1")
command -v setsid >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cd "$work"
fail() {
  echo "FAIL: $1"
  echo "--- output:"; cat "$work/out"
  echo "--- errors:"; cat "$work/err"
  exit 1
}
usage="Usage: pt [FILE...] [-Nline] [-Lmacrofile] [-Emacrofile]"
# arguments | exit code | the line it prints on its output, or on its errors
cases=(
  "notes.txt|2|err|pt: there is no terminal to work in (standard input and output are not one, and the process has no controlling terminal)"
  "notes.txt --help|0|out|$usage"
  "-h|0|out|$usage"
  "--version notes.txt|0|out|Pelma TSR v1.1  Feb 1990"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args code stream line <<<"$c"
  status=0
  # shellcheck disable=SC2086
  env -u PT_RESIDENT_SOCKET -u PT_SESSION HOME="$work/home" setsid -w "$pt" $args \
    </dev/null >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$code" ] || fail "pt $args: exit status $status, expected $code"
  grep -qxF -- "$line" "$work/$stream" || fail "pt $args: no line \"$line\""
  other=out
  [ "$stream" = out ] && other=err
  [ ! -s "$work/$other" ] || fail "pt $args printed on its std$other"
  [ -z "$(ls -A "$work/home")" ] || fail "pt $args wrote into the home directory: $(ls -A "$work/home")"
done
# The usage names the hotkey, how pt ends and the settings, within a screen.
"$pt" --help >"$work/out" 2>"$work/err"
for word in "<Alt Q>" Goback exit PurgeFromMemory PT_DRIVES PT_ADAPTER PT_EMS_KB PT_XMS_KB PT_PRN \
  PT_DOS_VERSION PT_SESSION; do
  grep -qF -- "$word" "$work/out" || fail "the usage does not name $word"
done
[ "$(wc -l <"$work/out")" -le 24 ] || fail "the usage is longer than a screen"
[ "$("$pt" --version | wc -l)" = 1 ] || fail "the version is more than its signature line"
echo "${#cases[@]} passed, 0 failed"
