#!/usr/bin/env bash
# What the start-up of a resident pt has to tell is shown on the editor's screen and
# answered there: a read-only file, a line longer than the editor takes and a file larger
# than its memory each bring their box up at once; Escape answers it, the start-up lines
# follow on the normal screen, and Alt+Q then opens the editor on the file, every time.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'read only\r\n' >"$work/ro.txt"
chmod 444 "$work/ro.txt"
{ head -c 600 /dev/zero | tr '\0' x; printf '\r\n'; } >"$work/long.txt"
yes 'a line of a log, as long as most of them are' | head -c 1500000 >"$work/big.log"

# file | the box | what the editor shows of the file
cases=(
  "ro.txt|File is marked as READONLY - Press <Esc>|read only"
  "long.txt|Long lines split - Press <Esc>|xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
  "big.log|Entire file NOT loaded - Press <Esc>|a line of a log, as long as most of them are"
)
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work" Enter
for c in "${cases[@]}"; do
  IFS='|' read -r file box text <<<"$c"
  tm send-keys -t t "clear; PT_DRIVES='C=$work' $pt $file; echo EXIT=\$?" Enter
  await "$box"
  [ "$(alternate)" = 1 ] || fail "$file: the box is not on the editor's screen"
  tm send-keys -t t Escape
  await_alternate 0
  await "Going resident.  Hotkey is <Alt Q>"
  tm send-keys -t t 'echo $((20 + 1))' Enter
  await "21"
  for _ in 1 2 3; do
    pop_up "c:\\$file"
    await "$text"
    go_back
  done
  tm send-keys -t t exit Enter
  await "EXIT=0"
done
echo "${#cases[@]} passed, 0 failed"
