#!/usr/bin/env bash
# Saving as a user does it in a terminal (a tmux pane), the files checked byte for byte: a
# symbolic link is written through and stays, a.c and a.h keep backups of their own, an alias
# shared with another file reaches nothing of it, hard links stay one file, a file changed on
# disk is overwritten only after Yes, a link laid at the backup's name is never followed; as
# root, another user's file keeps its owner and WriteBlock over a file on a full tmpfs leaves it
# whole. Exit 77 (skipped) without tmux.
. "$(dirname "$0")/tmux_session.sh"

home="$work/home"
mkdir -p "$home/dots"
shell="env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$home HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
tm new-session -d -s t -x 80 -y 25 "$shell"
drives="PT_DRIVES='C=$home;D=$work'"
# Whether the file holds exactly these bytes (printf format).
holds() { cmp -s "$1" <(printf "$2"); }
# Waits (at most about 60 s) until the file holds the bytes.
await_file() {
  for _ in $(seq 600); do
    holds "$1" "$2" && return 0
    sleep 0.1
  done
  fail "$1 never held $(printf "$2" | od -c | head -3): $(od -c "$1" | head -3)"
}
expect_file() { holds "$1" "$2" || fail "$1 holds $(od -c "$1" | head -3)"; }

# A symbolic link (a dotfile kept in a directory of its own).
printf 'old\n' >"$home/dots/target.txt"
ln -s dots/target.txt "$home/link.txt"
start_popup "$home" link.txt
await 'c:\link.txt'
tm send-keys -t t new C-k s
await_file "$home/dots/target.txt" 'newold\n'
finish_popup M-x
[ "$(readlink "$home/link.txt")" = dots/target.txt ] || fail "the link did not stay"
expect_file "$home/dots/target.txt.bak" 'old\n'
[ ! -e "$home/link.txt.bak" ] || fail "a backup beside the link"

# Backups of their own, and an alias (REPORT~1.TXT) shared with an unrelated REPORT~1.BAK.
printf 'c\r\n' >"$home/a.c"
printf 'h\r\n' >"$home/a.h"
printf 'report\n' >"$home/report_final_X.txt"
printf 'unrelated\n' >"$home/report_other_Y.bak"
start_popup "$home" "a.c a.h report_final_X.txt"
await 'c:\a.c'
tm send-keys -t t 1 C-k s
await_file "$home/a.c" '1c\r\n'
tm send-keys -t t M-n
await 'c:\a.h'
tm send-keys -t t 2 C-k s
await_file "$home/a.h" '2h\r\n'
tm send-keys -t t M-n
await 'c:\report~1.txt'
tm send-keys -t t 3 C-k s
await_file "$home/report_final_X.txt" '3report\n'
finish_popup M-x
expect_file "$home/a.c.bak" 'c\r\n'
expect_file "$home/a.h.bak" 'h\r\n'
expect_file "$home/report_final_X.txt.bak" 'report\n'
expect_file "$home/report_other_Y.bak" 'unrelated\n'

# Two hard links stay one file.
printf 'linked\n' >"$home/h1.txt"
ln "$home/h1.txt" "$home/h2.txt"
inode=$(stat -c %i "$home/h1.txt")
start_popup "$home" h1.txt
await 'c:\h1.txt'
tm send-keys -t t x C-k s
await_file "$home/h2.txt" 'xlinked\n'
finish_popup M-x
[ "$(stat -c %i:%h "$home/h1.txt")" = "$inode:2" ] || fail "the hard links were parted"
expect_file "$home/h1.txt.bak" 'linked\n'

# Changed on disk by another program: No keeps its text, Yes writes the editor's.
printf 'mine\n' >"$home/c.txt"
start_popup "$home" c.txt
await 'c:\c.txt'
printf 'theirs\n' >>"$home/c.txt"
tm send-keys -t t x C-k s
await 'File changed on disk.  Overwrite?'
tm send-keys -t t n C-k s
await 'File changed on disk.  Overwrite?'
expect_file "$home/c.txt" 'mine\ntheirs\n' # the first save was over before the second asked
tm send-keys -t t y
await_file "$home/c.txt" 'xmine\n'
finish_popup M-x
expect_file "$home/c.txt.bak" 'mine\ntheirs\n'

# A link laid at the backup's name is replaced, never written through.
printf 'victim\n' >"$work/victim"
printf 'p\n' >"$home/p.txt"
ln -s "$work/victim" "$home/p.txt.bak"
start_popup "$home" p.txt
await 'c:\p.txt'
tm send-keys -t t x C-k s
await_file "$home/p.txt" 'xp\n'
finish_popup M-x
expect_file "$work/victim" 'victim\n'
[ -L "$home/p.txt.bak" ] && fail "the link at the backup's name stayed"
expect_file "$home/p.txt.bak" 'p\n'

passed=6
if [ "$(id -u)" = 0 ] && chown 65534:65534 "$home/p.txt" 2>/dev/null; then
  # Root saves another user's file: owner, group and permissions stay.
  chmod 640 "$home/p.txt"
  start_popup "$home" p.txt
  await 'c:\p.txt'
  tm send-keys -t t y C-k s
  await_file "$home/p.txt" 'yxp\n'
  finish_popup M-x
  [ "$(stat -c %u:%g:%a "$home/p.txt")" = 65534:65534:640 ] || fail "owner lost: $(stat -c %u:%g:%a "$home/p.txt")"
  [ "$(stat -c %u:%g:%a "$home/p.txt.bak")" = 65534:65534:640 ] || fail "backup's owner: $(stat -c %u:%g:%a "$home/p.txt.bak")"
  passed=$((passed + 1))
  # WriteBlock over a file on a full disk (a small tmpfs) leaves it whole.
  mkdir "$home/small"
  if mount -t tmpfs -o size=64k tmpfs "$home/small" 2>/dev/null; then
    trap 'umount "$home/small"; cleanup' EXIT
    head -c 30000 /dev/zero | tr '\0' o >"$home/small/out.txt"
    cp "$home/small/out.txt" "$work/out.expected"
    for i in $(seq 4000); do echo "line $i of the text to write"; done >"$home/big.txt"
    start_popup "$home" big.txt
    await 'c:\big.txt'
    tm send-keys -t t M-w
    await 'File to write:'
    tm send-keys -t t C-y 'small\out.txt' Enter
    await 'Overlay existing file'
    tm send-keys -t t o
    await 'Disk full. - Press <Esc>'
    tm send-keys -t t Escape
    await 'File to write:'
    finish_popup Escape M-x
    cmp -s "$home/small/out.txt" "$work/out.expected" || fail "out.txt is $(stat -c %s "$home/small/out.txt") bytes"
    [ "$(ls -A "$home/small")" = out.txt ] || fail "left in small/: $(ls -A "$home/small")"
    passed=$((passed + 1))
  fi
fi
echo "$passed passed, 0 failed"
