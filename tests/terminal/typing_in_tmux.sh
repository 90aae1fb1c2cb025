#!/usr/bin/env bash
# Typing a block into the shell: WriteBlock of three lines to pelma.cpy, Goback, `cat > out.txt`
# in the shell, the typing hotkey (Alt+Shift+Q): out.txt gets the three lines, a character
# beyond ASCII as it was. In a directory without the copy file the hotkey types nothing.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'first line\nsecond caf\xc3\xa9\nthird line\nfourth line\n' >"$work/notes.txt"
start_resident
pop_up "first line"
# Alt-L on the first line and on the third: a block of three lines; Alt-W writes it.
tm send-keys -t t M-l Down Down M-l M-w
await "File to write:"
tm send-keys -t t pelma.cpy Enter
for _ in $(seq 600); do [ -s "$work/pelma.cpy" ] && break; sleep 0.1; done
[ -s "$work/pelma.cpy" ] || fail "no pelma.cpy"
go_back

tm send-keys -t t 'cat > out.txt' Enter
await '$ cat > out.txt'
tm send-keys -t t M-Q
await "third line"
tm send-keys -t t C-d
await '$ '
expected="$(printf 'first line\nsecond caf\xc3\xa9\nthird line\n')"
for _ in $(seq 600); do [ "$(cat "$work/out.txt")" = "$expected" ] && break; sleep 0.1; done
[ "$(cat "$work/out.txt")" = "$expected" ] || fail "out.txt holds: $(od -c "$work/out.txt")"
[ "$(wc -l <"$work/out.txt")" = 3 ] || fail "out.txt has not three lines"

# No copy file here: nothing is typed, and the shell goes on.
mkdir "$work/empty"
tm send-keys -t t 'cd empty && cat > none.txt' Enter
await '$ cd empty && cat > none.txt'
tm send-keys -t t M-Q
tm send-keys -t t 'typed by hand' Enter C-d
tm send-keys -t t 'echo "$((20 + 1))done"' Enter
await "21done"
[ "$(cat "$work/empty/none.txt")" = "typed by hand" ] || fail "none.txt holds: $(cat "$work/empty/none.txt")"
echo "PASS"
