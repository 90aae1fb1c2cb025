#!/usr/bin/env bash
# A pop-up over a full-screen program leaves the terminal as the program had it: at each
# size, over each program (with text above the prompt), the program's screen, its cursor
# and the cursor its alternate-screen switch saved are as before the pop-up; once the
# program ends, the prompt comes below the text, where it comes without pt.
# A program that is missing is left out; exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

printf 'hello\r\n' >"$work/notes.txt"
seq 1000 >"$work/numbers.txt"
# A program of its own: the cursor saved by DECSC across the older switch (47), which
# saves none.
printf '%s\n' 'printf "\0337\033[?47h\033[2J\033[Hon 47"; read x; printf "\033[?47l\0338"' >"$work/alt47.sh"
# And one that waits with its cursor behind the last column (a pending wrap), as top does.
printf '%s\n' 'printf "\033[?1049h\033[%s;1H" "$(tput lines)"; printf "%0$(tput cols)d" 0; read x; printf "\033[?1049l"' \
  >"$work/wrap.sh"

# Line drawing is given back in its Unicode forms, the same glyphs as the program's
# alternate character set: the box of dialog is drawn in them from the start.
# name | command | what it shows | the keys that end it | whether its screen stands still
cases=(
  "vim|vim -u NONE -N -i NONE notes.txt|hello|:q Enter|still"
  "less|less numbers.txt|numbers.txt|q|still"
  "man|PAGER=less MANWIDTH=70 man ls|NAME|q|still"
  "htop|htop -d 100|Load average|q|moving"
  "dialog|LANG=C.UTF-8 NCURSES_NO_UTF8_ACS=1 dialog --keep-tite --msgbox 'a box of dialog' 8 30|a box of dialog|Enter|still"
  "sh|sh alt47.sh|on 47|Enter|still"
  "sh|sh wrap.sh|00000|Enter|still"
)
have() {
  command -v "$1" >/dev/null || return 1
  [ "$1" != man ] || man -w ls >/dev/null 2>&1
}

shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work HISTFILE= SHELL=/bin/sh PS1='$ ' bash --norc --noprofile"
cursor() { tm display -p -t t '#{cursor_x},#{cursor_y}'; }
saved() { tm display -p -t t '#{alternate_saved_x},#{alternate_saved_y}'; }
# The pane's lines without trailing blanks, its cursor and the cursor the switch saved.
state() { screen | sed -e 's/ *$//'; cursor; saved; }
ran=0
for size in 80x24 120x40 200x60; do
  tm new-session -d -s t -x "${size%x*}" -y "${size#*x}" "$shell"
  tm send-keys -t t "cd $work && PT_DRIVES='C=$work' $pt notes.txt; echo EXIT=\$?" Enter
  await "Going resident.  Hotkey is <Alt Q>"
  for c in "${cases[@]}"; do
    IFS='|' read -r name command shows keys motion <<<"$c"
    have "$name" || { echo "$name is missing: left out"; continue; }
    what="$command at $size"
    tm send-keys -t t "clear; printf 'above 1\\nabove 2\\nabove 3\\n'; $command" Enter
    await_alternate 1
    await "$shows"
    [ "$(saved)" = "0,3" ] || fail "$what: the switch saved $(saved), not the line below the text"
    before="$(state)"
    pop_up 'c:\notes.txt'
    go_back alternate
    await "$shows"
    if [ "$motion" = still ]; then
      for _ in $(seq 100); do [ "$(state)" = "$before" ] && break; sleep 0.1; done
      [ "$(state)" = "$before" ] || fail "$what: the screen is not as it was: $(cursor) / $(saved)"
    else
      [ "$(saved)" = "0,3" ] || fail "$what: the saved cursor went to $(saved)"
    fi
    # shellcheck disable=SC2086
    tm send-keys -t t $keys
    await_alternate 0
    await_row 4 '$'
    [ "$(cursor)" = "2,3" ] || fail "$what: the prompt's cursor is at $(cursor)"
    for i in 1 2 3; do [ "$(row "$i")" = "above $i" ] || fail "$what: row $i is $(row "$i")"; done
    ran=$((ran + 1))
  done
  tm send-keys -t t exit Enter
  await "EXIT=0"
  tm kill-session -t t
done
echo "$ran passed, 0 failed"
