#!/usr/bin/env bash
# The DOS shell as a user meets it, with PromptMarker on: F9 shows "Type EXIT to return to the
# editor." and a working shell whose prompt ends in "[PT] " (ls, vim, exit work); the editor
# comes back with its window and text. Alt-F9 runs one command, its output above "Press any
# key to continue...", and a command that does not exist shows what the shell says. Alt-F10
# shows the shell's screen as it was at the pop-up. SIGTERM while F9's shell runs leaves the
# unsaved text in a recovery copy. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

# The same editor with PromptMarker on in its configuration area.
cp "$(realpath "$1")" "$bin/ptm"
area="$(grep -obUa 'Pelma TSR v1.1  Feb 1990' "$bin/ptm" | head -1 | cut -d: -f1)"
[ -n "$area" ] || fail "no configuration area in pt"
printf '\001' | dd of="$bin/ptm" bs=1 seek=$((area + 0xC2A)) conv=notrunc status=none

printf 'hello\r\n' >"$work/notes.txt"
start_resident "$bin/ptm"
tm send-keys -t t 'echo MARK$((40 + 2))' Enter
await "MARK42"

pop_up 'c:\notes.txt'
tm send-keys -t t abc
await "abchello"
tm send-keys -t t F9
await "Type EXIT to return to the editor."
# (the pane's lines come without their trailing blanks)
await ">[PT]"
[ "$(alternate)" = 0 ] || fail "the DOS shell is not on the normal screen"
tm send-keys -t t 'ls; echo "$((6 * 7))x"' Enter
await "42x"
screen | grep -qF "notes.txt" || fail "ls showed no notes.txt"
prompt="$(screen | grep -F '[PT]' | tail -1)"
case "$prompt" in *">[PT]") ;; *) fail "the prompt does not end in [PT]: $prompt" ;; esac
tm send-keys -t t 'vim x' Enter
await_alternate 1
tm send-keys -t t i vimtext Escape ':wq' Enter
await_alternate 0
await "$prompt"
[ "$(cat "$work/x")" = vimtext ] || fail "vim did not write x"
tm send-keys -t t exit Enter
await_alternate 1
await "abchello"
await 'c:\notes.txt'

# One command: its output, then the key that brings the editor back.
tm send-keys -t t M-F9
await "Execute what:"
tm send-keys -t t ls Enter
await "Press any key to continue..."
screen | grep -qF "notes.txt" || fail "Alt-F9 ls showed no notes.txt"
tm send-keys -t t x
await "abchello"
tm send-keys -t t M-F9
await "Execute what:"
tm send-keys -t t C-y nosuchcommand42 Enter
await "Press any key to continue..."
await "nosuchcommand42: not found"
tm send-keys -t t x
await "abchello"

# The shell's screen as it was at the pop-up.
tm send-keys -t t M-F10
await "MARK42"
tm send-keys -t t x
await "abchello"

# Asked to end while F9's shell runs: the unsaved text is kept.
tm send-keys -t t F9
await "Type EXIT to return to the editor."
kill -TERM "$(pgrep -P "$(tm display -p -t t '#{pane_pid}')")"
await "EXIT=143"
[ "$(cat "$work/pelmatsr.r01" 2>/dev/null)" = "$(printf 'abchello\r')" ] || fail "no recovery copy: $(ls "$work")"
ls "$work" | grep -qi 'pelma...\.sw' && fail "swap files left: $(ls "$work")"
echo "1 passed, 0 failed"
