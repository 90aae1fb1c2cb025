#!/usr/bin/env bash
# The built pt in a real terminal (a tmux pane): the editor comes up on the alternate screen
# with its status line, Ctrl-O h splits the window, and after SIGTERM the terminal is as it
# was: the normal screen with the start-up lines, line editing and echo on again. A second
# run is left as a user leaves it: Ctrl-K Q quits the file, the banner and "File to edit:"
# follow, and Escape there ends the program with the terminal as it was before.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'hello\r\n' >"$work/notes.txt"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work PS1='$ ' bash --norc --noprofile"
modes="stty -a | tr ' ' '\n' | grep -x -e icanon -e echo | tr '\n' ' '"
tm new-session -d -s t -x 80 -y 25 "$shell"
tm send-keys -t t "cd $work && $modes; echo BEFORE" Enter
await "icanon echo BEFORE"
tm send-keys -t t "PT_SESSION=popup PT_DRIVES='C=$work' $pt notes.txt; echo EXIT=\$?" Enter

await 'c:\notes.txt'
[ "$(tm display -p -t t '#{alternate_on}')" = 1 ] ||
  fail "the editor is not on the alternate screen"
screen | head -1 | grep -qE '^L [0-9]+ +C 1 ' || fail "no status line at the top"

tm send-keys -t t C-o h
for _ in $(seq 600); do [ "$(count 'c:\notes.txt')" = 2 ] && break; sleep 0.1; done
[ "$(count 'c:\notes.txt')" = 2 ] || fail "Ctrl-O h did not split the window"

pane="$(tm display -p -t t '#{pane_pid}')"
ptpid="$(pgrep -P "$pane" | head -1)"
[ -n "$ptpid" ] || fail "no pt process under the pane's shell"
kill -TERM "$ptpid"
await "EXIT=143"
[ "$(tm display -p -t t '#{alternate_on}')" = 0 ] || fail "the alternate screen stayed on"
screen | grep -qF "BEFORE" || fail "the normal screen was not given back"
screen | grep -qF "Going resident.  Hotkey is <Alt Q>" ||
  fail "the start-up lines are not on the normal screen"
tm send-keys -t t "clear; $modes; echo AFTER" Enter
await "icanon echo AFTER"

# The pane's lines, wrapped ones joined, without trailing blanks and empty lines.
lines() { tm capture-pane -p -J -t t | sed -e 's/ *$//' -e '/^$/d'; }
mapfile -t before < <(lines)
run="PT_SESSION=popup PT_DRIVES='C=$work' $pt notes.txt; echo LEFT=\$?"
tm send-keys -t t "$run" Enter
await 'c:\notes.txt'
tm send-keys -t t C-k q
await "File to edit:"
signature="Pelma TSR v1.1  Feb 1990"
[ "$(screen | sed -n 7p)" = "$(printf '%27s%s' '' "$signature")" ] ||
  fail "no signature at column 28 of row 7"
tm send-keys -t t Escape
await "LEFT=0"
[ "$(tm display -p -t t '#{alternate_on}')" = 0 ] || fail "the alternate screen stayed on"
# The lines of before, the prompt now with the command, the start-up lines (signature, notice,
# hotkey), the exit code and a new prompt: nothing else.
mapfile -t after < <(lines)
n=${#before[@]}
[ "${#after[@]}" = $((n + 5)) ] || fail "expected $((n + 5)) lines, not ${#after[@]}"
for ((i = 0; i < n - 1; i++)); do
  [ "${after[i]}" = "${before[i]}" ] || fail "line $((i + 1)) changed: ${after[i]}"
done
[ "${after[n - 1]}" = "\$ $run" ] || fail "no command line: ${after[n - 1]}"
[ "${after[n]}" = "$signature" ] || fail "no signature line: ${after[n]}"
[ "${after[n + 2]}" = "Going resident.  Hotkey is <Alt Q>" ] || fail "no hotkey line"
[ "${after[n + 3]}" = "LEFT=0" ] && [ "${after[n + 4]}" = "\$" ] || fail "no exit code and prompt"
tm send-keys -t t "clear; $modes; echo AGAIN" Enter
await "icanon echo AGAIN"
echo "1 passed, 0 failed"
