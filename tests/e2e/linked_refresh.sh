#!/usr/bin/env bash
# End to end under a real X server: a note linked to a text file shows the file's text,
# and after the file is changed by another program the note shows the new text the next
# time it is selected. The link is made with `tessary-cli import --as-links`, the headless
# form of "Import Text Files as links".
# Usage: linked_refresh.sh <program> <tessary-cli> [folder for screenshots]
# Skips (77) where Xvfb, trayer, xdotool or xclip is missing.
set -u
app="$1"
cli="$2"
shots="${3:-}"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool xclip timeout
fail() {
  echo "FAIL: $*"
  echo "--- document:"
  "$cli" dump "$work/doc.tyx"
  echo "--- linked file:"
  cat -v "$work/list.txt"
  echo "--- program output:"
  cat "$work/app.log"
  exit 1
}

clip() { timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }

start_x_with_tray

printf '0 0\r\nCatCount=1\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant tulips~end~\r\n' \
  >"$work/doc.tyx"
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=0\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"
printf 'apples\nbread\n' >"$work/list.txt"
"$cli" import "$work/doc.tyx" "$work/list.txt" --as-links || fail "tessary-cli import failed"
"$cli" dump "$work/doc.tyx" | grep -q '"name":"Imported Files (links)"' ||
  fail "the import made no category of links"

start_app
# The grid has the focus on (1, 1); the linked note is (2, 1).
xdotool key Right Return ctrl+a ctrl+c
wait_for '[ "$(clip)" = "$(printf "apples\nbread")" ]' \
  "the linked note does not show its file's text: [$(clip)]"
echo "ok: the linked note shows its file's text"

# Another program rewrites the file (a later time than the one the note recorded).
printf 'pears\nplums\n' >"$work/list.txt"
touch -d "@$(($(date +%s) + 5))" "$work/list.txt"
xdotool key Escape Left Right Return ctrl+a ctrl+c
wait_for '[ "$(clip)" = "$(printf "pears\nplums")" ]' \
  "the note was not refreshed after its file changed: [$(clip)]"
[ -n "$shots" ] && screenshot "$shots/linked-refreshed.png" "$win"
echo "ok: the note shows the file's new text"
exit_app
echo "1 passed, 0 failed"
