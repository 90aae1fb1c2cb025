#!/usr/bin/env bash
# pt as a user starts it: it goes resident over their shell. The shell's prompt works; Alt+Q
# shows the editor, Escape Q G (Goback) leaves it with the shell's screen as it was; the next
# Alt+Q shows the text as left; `exit` with the edit unsaved brings the editor up instead of
# ending pt, and once the file is quit the shell's exit code is pt's. A pt started in the
# shell says the editor is already resident.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'hello\r\n' >"$work/notes.txt"
start_resident
tm send-keys -t t 'echo $((40 + 2))' Enter
await "42"
[ "$(alternate)" = 0 ] || fail "the shell is not on the normal screen"
# The swap files hold the user's text: only the user may read them.
swaps="$(find "$work" -maxdepth 1 -iname 'pelma???.sw?' -printf '%m %f\n')"
[ -n "$swaps" ] || fail "no swap file while resident"
! grep -qv '^600 ' <<<"$swaps" || fail "swap files readable by others: $swaps"
# A second pt in that shell finds the resident one.
tm send-keys -t t "$pt notes.txt; echo SECOND=\$? \"\$PT_RESIDENT_SOCKET\"" Enter
await "SECOND=1"
screen | grep -qF "Pelma TSR already resident or error going resident." || fail "no already-resident message"
socket="$(screen | sed -n 's/^SECOND=1 //p')"
[ -S "$socket" ] || fail "no resident socket: $socket"

# The pane's lines without trailing blanks, and the cursor.
state() { tm capture-pane -p -t t | sed -e 's/ *$//'; tm display -p -t t '#{cursor_x},#{cursor_y}'; }
before="$(state)"

pop_up 'c:\notes.txt'
tm send-keys -t t abc
await "abchello"
go_back
[ "$(state)" = "$before" ] || fail "the shell's screen is not as it was"
tm send-keys -t t 'echo $((6 * 7))x' Enter
await "42x"

pop_up "abchello"
go_back

# DOS's current directory follows the shell's: Load (Escape F L) opens a relative name there.
mkdir "$work/sub"
printf 'inner text\r\n' >"$work/sub/inner.txt"
tm send-keys -t t 'cd sub && echo "$((5 * 5))in"' Enter
await "25in"
pop_up "abchello"
load_file inner.txt
await 'c:\sub\inner.txt'
await "inner text"
go_back

# A program on the alternate screen gets its screen back too.
tm send-keys -t t 'seq 1000 | less' Enter
await_alternate 1
await "23"
before="$(state)"
pop_up "inner text"
go_back alternate
for _ in $(seq 100); do [ "$(state)" = "$before" ] && break; sleep 0.1; done
[ "$(state)" = "$before" ] || fail "less's screen is not as it was"
tm send-keys -t t q
await_alternate 0

# A job left running still holds the shell's terminal: the shell's end is what counts.
tm send-keys -t t 'sleep 5 & exit 3' Enter
await_alternate 1
await "inner text"
tm send-keys -t t C-k q
await "abchello"
quit_last_changed_file
await "EXIT=3"
[ ! -e "$socket" ] || fail "the resident socket outlived pt"
[ "$(alternate)" = 0 ] || fail "the alternate screen stayed on"
echo "1 passed, 0 failed"
