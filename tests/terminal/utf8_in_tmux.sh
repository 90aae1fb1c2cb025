#!/usr/bin/env bash
# UTF-8 files as a new user meets them in a terminal (a tmux pane): "café über" shows as those
# letters; ñ typed after "café" goes in, one Backspace takes the whole é, and the file saved is
# valid UTF-8 with every other line as it was. In a file with a euro sign and a CJK line, the
# euro sign typed is refused and an edit of another line is the only change cmp finds. The
# help screen keeps its PC line drawing. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 HOME=$work HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
drives="PT_DRIVES='C=$work'"
await_file() {
  for _ in $(seq 600); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  fail "$1 never held what $2 holds: $(od -c "$1" | head -4)"
}

printf 'café über\nzweite Zeile: straße\n┌─┐ ±½°\n' >"$work/names.txt"
start_popup "$work" names.txt
await_row 2 'café über'
await_row 4 '┌─┐ ±½°'
tm send-keys -t t Right Right Right Right ñ Left BSpace
await_row 2 'cafñ über'
tm send-keys -t t C-k s
printf 'cafñ über\nzweite Zeile: straße\n┌─┐ ±½°\n' >"$work/names.want"
await_file "$work/names.txt" "$work/names.want"
iconv -f UTF-8 -t UTF-32 "$work/names.txt" >/dev/null || fail "the saved file is not UTF-8"
finish_popup M-x

printf 'Preis: 5€\n日本語のテキスト\nlast line\n' >"$work/mixed.txt"
cp "$work/mixed.txt" "$work/mixed.old"
start_popup "$work" mixed.txt
await_row 4 'last line'
tm send-keys -t t Down Down End € ' edited' C-k s
printf 'Preis: 5€\n日本語のテキスト\nlast line edited\n' >"$work/mixed.want"
await_file "$work/mixed.txt" "$work/mixed.want"
# cmp names the first difference: in the third line, the first two are as they were.
differs="$(cmp "$work/mixed.old" "$work/mixed.txt" | grep -o 'line [0-9]*')"
[ "$differs" = "line 3" ] || fail "cmp: $differs"
finish_popup M-x
