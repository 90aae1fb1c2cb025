#!/usr/bin/env bash
# The terminal's paste (tmux paste-buffer -p, bracketed where the pane asked for it) with pt
# resident over the user's shell:
# - a program of the shell that did not ask for bracketed paste gets the text without
#   markers, before a pop-up and after it; one that asked gets the markers;
# - in the editor, with auto-indent and word wrap on, a 40-line indented block with tabs
#   lands as pasted and saves byte for byte;
# - `exit` with unsaved text brings the editor up saying which file holds it.
# Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'top\nbottom\n' >"$work/notes.txt"
block=""
for i in $(seq 0 9); do
  block+="int f$i(int a) {"$'\n'
  block+=$'\t'"if (a > $i) {  "$'\n'
  block+=$'\t'"    return g(\"a [long] string that goes on past the right margin of the editor\", a);"$'\n'
  block+=$'\t'"}"$'\n'
done
printf '%s' "$block" >"$work/block.txt"
[ "$(wc -l <"$work/block.txt")" = 40 ] || fail "the block is not 40 lines"
tm_paste() { tm load-buffer -b block "$work/block.txt" && tm paste-buffer -p -d -b block -t t; }

start_resident

# $1: what the shell's program is to get ("plain" or "marked": it asks for bracketed paste),
# into $2. The paste goes once the program runs (it has said READY-2, which the typed line
# does not hold).
paste_into_cat() {
  local ask=""
  [ "$1" = marked ] && ask="printf '\\033[?2004h'; "
  tm send-keys -t t "clear; ${ask}echo READY-\$((1 + 1))-$2; cat >$2; printf '\\033[?2004l'; echo DONE-$2" Enter
  await "READY-2-$2"
  tm_paste
  await "a [long] string"
  tm send-keys -t t Enter C-d
  await "DONE-$2"
  if [ "$1" = marked ]; then
    grep -q $'\e\\[200~' "$work/$2" || fail "$2 got no paste markers: $(od -c "$work/$2" | head)"
  else
    ! grep -q $'\e' "$work/$2" || fail "$2 got paste markers: $(od -c "$work/$2" | head)"
    cmp -s "$work/$2" <(printf '%s\n' "$block") || fail "$2 holds $(od -c "$work/$2" | head)"
  fi
}
paste_into_cat plain before.out
paste_into_cat marked asked.out

# Into the editor, below "top", with word wrap switched on (auto-indent is on).
pop_up 'c:\notes.txt'
tm send-keys -t t C-o w
await "IAW "
tm send-keys -t t Down
tm_paste
await "L 42 "
tm send-keys -t t C-k s
for _ in $(seq 100); do
  cmp -s "$work/notes.txt" <(printf 'top\n%sbottom\n' "$block") && break
  sleep 0.1
done
cmp -s "$work/notes.txt" <(printf 'top\n%sbottom\n' "$block") ||
  fail "the saved file differs: $(diff <(printf 'top\n%sbottom\n' "$block") "$work/notes.txt" | head)"
go_back
paste_into_cat plain after.out

# The shell ends with an unsaved change: the editor comes up and says why.
pop_up 'c:\notes.txt'
tm send-keys -t t x
await "xbottom"
go_back
tm send-keys -t t exit Enter
await_alternate 1
await "Shell ended. Unsaved: notes.txt - save or quit them to end pt"
quit_last_changed_file
await "EXIT=0"
echo "paste_in_tmux: ok"
