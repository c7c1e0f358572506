#!/usr/bin/env bash
# End to end under a real X server: F11 makes the first note a SynchroNote, the space bar
# puts it into the Outbox and Ctrl+D duplicates it into the second category, so that the
# copy belongs to the same group. Text typed into the copy shows in the first note when the
# grid moves back to it (copied from its editor), and Ctrl+S saves both notes with the
# typed text and the same group ID.
# Usage: synchronote.sh <program> <tessary-cli>
# Skips (77) where Xvfb, trayer, xdotool or xclip is missing.
set -u
app="$1"
cli="$2"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool xclip timeout
fail() {
  echo "FAIL: $*"
  echo "--- document:"
  "$cli" dump "$work/doc.tyx"
  echo "--- program output:"
  cat "$work/app.log"
  exit 1
}

start_x_with_tray

printf '0 0\r\nCatCount=2\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant tulips~end~\r\n0 0 \r\nWater~end~\r\n1 0 \r\nKitchen~end~\r\n0 0 \r\nBake bread~end~\r\n' \
  >"$work/doc.tyx"
# No questions: the copy leaves the Outbox, the Outbox stays.
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=0\r\nOutboxOnDupe=2\r\nDupesOnDupe=2\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"

dump() { "$cli" dump "$work/doc.tyx"; }
clip() { timeout 5 xclip -o -selection clipboard "$@" 2>/dev/null; }
typed="Plant tulips in spring"

start_app
# (1, 1): a group of its own, into the Outbox; (2, 1): the copy, same group.
xdotool key F11 space Right ctrl+d
# Into the copy's editor, type, and back to the grid (Esc stores the edit).
xdotool key Return ctrl+End
xdotool type --delay 40 " in spring"
xdotool key Escape Left
# The first note's editor shows the group's text.
xdotool key Return ctrl+a ctrl+c
wait_for '[ "$(clip)" = "$typed" ]' \
  "the first note does not show the text typed into its copy: [$(clip)]"
echo "ok: the text typed into one member shows in the other"
xdotool key Escape ctrl+s
wait_for 'dump | grep -q "\"number\":2,\"name\":\"Kitchen\",\"options\":\"\",\"notes\":\[{\"row\":1,\"text\":\"$typed\""' \
  "Ctrl+S did not save the typed text in the copy"
dump | grep -q "\"number\":1,\"name\":\"Garden\",\"options\":\"\",\"notes\":\[{\"row\":1,\"text\":\"$typed\"" ||
  fail "the first member was not saved with the typed text"
ids=$(dump | grep -o '\[Synchronize\][0-9a-f]\{8\}' | sort | uniq -c)
[ "$(printf '%s\n' "$ids" | wc -l)" = 1 ] && printf '%s' "$ids" | grep -q '^ *2 ' ||
  fail "the two notes do not share one group ID: [$ids]"
echo "ok: both members were saved with the typed text and one group ID"
exit_app
echo "2 passed, 0 failed"
