#!/usr/bin/env bash
# End to end under a real X server: Backspace blanks the grid's note and Ctrl+S saves the
# blank; Ctrl+Z in the grid brings the note back and Ctrl+S saves it again; Ctrl+Shift+Z
# blanks it once more.
# Usage: undo_blank.sh <program> <tessary-cli>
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

printf '0 0\r\nCatCount=2\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 [Class]02\r\nPlant tulips~end~\r\n0 0 \r\nWater the roses~end~\r\n1 0 \r\nKitchen~end~\r\n0 0 \r\nBake bread~end~\r\n' \
  >"$work/doc.tyx"
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=0\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"

dump() { "$cli" dump "$work/doc.tyx"; }
# The caret's place may join an option line as the editor leaves its note.
first_note='"number":1,"name":"Garden","options":"","notes":\[\{"row":1,"text":"Plant tulips","options":"[^"]*\[Class\]02[^"]*"\},\{"row":2,"text":"Water the roses"'
blanked='"number":1,"name":"Garden","options":"","notes":\[\{"row":1,"text":"","options":"(\[CursorPosn\][0-9]*)?"\},\{"row":2,"text":"Water the roses"'

start_app
dump | grep -Eq "$first_note" || fail "the document does not start with its note"
# The grid has the focus on (1, 1).
xdotool key BackSpace ctrl+s
wait_for 'dump | grep -Eq "$blanked"' "Backspace and Ctrl+S did not save the blanked note"
echo "ok: Backspace blanked the note"

xdotool key ctrl+z ctrl+s
wait_for 'dump | grep -Eq "$first_note"' "Ctrl+Z and Ctrl+S did not save the note back"
echo "ok: Ctrl+Z brought the note back with its class"

xdotool key ctrl+shift+z ctrl+s
wait_for 'dump | grep -Eq "$blanked"' "Ctrl+Shift+Z and Ctrl+S did not blank the note again"
echo "ok: Ctrl+Shift+Z blanked it again"
exit_app
echo "3 passed, 0 failed"
