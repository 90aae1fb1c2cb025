#!/usr/bin/env bash
# Files handed to the resident editor from its shell, as a new user would: `pt --open a.txt`
# brings the editor up on a.txt with the file that was open before still in the ring; while
# the editor is hidden over a program on the alternate screen, --open gives that screen back
# as Goback does; `EDITOR='pt --wait' git commit` opens the message in the editor and the
# commit is made with the text typed there once it is saved and left. Without a resident pt,
# --open says so and ends with 2. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

# No resident pt: nothing to hand the files to.
env -u PT_RESIDENT_SOCKET "$pt" --open "$work/a.txt" 2>"$work/err.txt" && fail "--open without a resident pt succeeded"
code=$?
[ "$code" = 2 ] || fail "--open without a resident pt ended with $code, not 2"
grep -qF "no resident pt" "$work/err.txt" || fail "no message without a resident pt: $(cat "$work/err.txt")"
rm -f "$work/err.txt"

printf 'hello\r\n' >"$work/notes.txt"
printf 'alpha text\r\n' >"$work/a.txt"
start_resident
tm send-keys -t t "clear; $pt --open a.txt; echo OPENED=\$?" Enter
await_alternate 1
await 'c:\a.txt'
await "alpha text"
# The file that was open is still in the ring: NextFile (Alt-N) shows it.
tm send-keys -t t M-n
await 'c:\notes.txt'
await "hello"
go_back
await "OPENED=0"

# Over a program on the alternate screen: its screen comes back after Goback.
state() { tm capture-pane -p -t t | sed -e 's/ *$//'; }
tm send-keys -t t "clear; (sleep 0.5; $pt --open a.txt) & seq 1000 | less" Enter
await_alternate 1
await "alpha text"
tm send-keys -t t M-n
await "hello"
go_back alternate
for _ in $(seq 100); do state | grep -qxF "23" && ! state | grep -qF "alpha" && break; sleep 0.1; done
state | grep -qxF "23" || fail "less's screen did not come back"
state | grep -qF "alpha" && fail "the editor's text stayed over less"
tm send-keys -t t q
await_alternate 0

# git commit with pt as its editor.
if command -v git >/dev/null; then
  mkdir "$work/repo"
  tm send-keys -t t "clear; cd repo && git init -q && git config user.email u@example.org && git config user.name U && echo x >f && git add f && EDITOR='$pt --wait' git commit -q; echo COMMITTED=\$?" Enter
  await_alternate 1
  # The message file under its DOS name, at its first line.
  await 'c:\repo\git~1\commit~1'
  tm send-keys -t t "Message from the editor" Enter
  await "Message from the editor"
  # SaveFile (Ctrl-K S), then Goback.
  tm send-keys -t t C-k s
  for _ in $(seq 600); do head -1 "$work/repo/.git/COMMIT_EDITMSG" | grep -q "^Message from the editor" && break; sleep 0.1; done
  go_back
  await "COMMITTED=0"
  subject="$(git -C "$work/repo" log -1 --format=%s)"
  [ "$subject" = "Message from the editor" ] || fail "the commit's message is: $subject"
else
  echo "git is missing: the commit part skipped"
fi

tm send-keys -t t "cd $work; exit" Enter
await "EXIT="
