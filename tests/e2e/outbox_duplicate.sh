#!/usr/bin/env bash
# End to end under a real X server: notes of two categories marked for the Outbox with the
# space bar are duplicated into a third category with the grid menu's Ctrl+D, saved with
# Ctrl+S, and the saved file holds the copies above the third category's note, in reading
# order, while the originals stay where they were and stay in the Outbox.
# Usage: outbox_duplicate.sh <program> <tessary-cli>
# Skips (77) where Xvfb, trayer or xdotool is missing.
set -u
app="$1"
cli="$2"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool timeout
fail() {
  echo "FAIL: $*"
  echo "--- document:"
  "$cli" dump "$work/doc.tyx"
  echo "--- program output:"
  cat "$work/app.log"
  exit 1
}

start_x_with_tray

printf '0 0\r\nCatCount=3\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant tulips~end~\r\n1 0 \r\nKitchen~end~\r\n0 0 \r\nBake bread~end~\r\n0 0 \r\nWash up~end~\r\n1 0 \r\nWeekend~end~\r\n0 0 \r\nRest~end~\r\n' \
  >"$work/doc.tyx"
# No questions: the Outbox stays, the copies are not added to it.
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=0\r\nOutboxOnDupe=2\r\nDupesOnDupe=2\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"

dump() { "$cli" dump "$work/doc.tyx"; }

start_app
# The grid has the focus on (1, 1): mark it, then (2, 2), then duplicate at (3, 1).
xdotool key space Right Down space Right Up ctrl+d ctrl+s
wait_for 'dump | grep -q "\"Weekend\".*\"Plant tulips\""' "Ctrl+D and Ctrl+S did not save the copies"
dump | grep -q '"number":3,"name":"Weekend","options":"","notes":\[{"row":1,"text":"Plant tulips","options":"[^"]*"},{"row":2,"text":"Wash up","options":"[^"]*"},{"row":3,"text":"Rest"' ||
  fail "the third category does not hold the copies in reading order above its note"
dump | grep -q '"number":3.*"text":"Plant tulips","options":"[^"]*\[S\]' &&
  fail "a copy stayed in the Outbox"
dump | grep -q '"number":1,"name":"Garden","options":"","notes":\[{"row":1,"text":"Plant tulips","options":"[^"]*\[S\]' ||
  fail "the first original is not where it was, in the Outbox"
dump | grep -q '"number":2,"name":"Kitchen","options":"","notes":\[{"row":1,"text":"Bake bread","options":""},{"row":2,"text":"Wash up","options":"[^"]*\[S\]' ||
  fail "the second original is not where it was, in the Outbox"
echo "ok: the marked notes were duplicated in reading order and saved"
exit_app
echo "1 passed, 0 failed"
