#!/usr/bin/env bash
# End to end under a real X server: Ctrl+F in the grid opens the find window, a term typed
# into it and Find Notes (Alt+N) mark the notes holding it in the grid (drawn bold) and
# list them in the grid navigator, so the main window changes; Esc closes the find window.
# Usage: find_notes.sh <program> [folder for screenshots]
# Skips (77) where Xvfb, trayer, xdotool or ImageMagick is missing.
set -u
app="$1"
shots="${2:-}"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool timeout import compare convert identify
fail() {
  echo "FAIL: $*"
  echo "--- program output:"
  cat "$work/app.log"
  exit 1
}

start_x_with_tray

printf '0 0\r\nCatCount=2\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant the walnut tree~end~\r\n0 0 \r\nWater the roses~end~\r\n1 0 \r\nKitchen~end~\r\n0 0 \r\n{\\rtf1\\ansi Bake \\b walnut\\b0  bread}~end~\r\n0 0 \r\nWash up~end~\r\n' \
  >"$work/doc.tyx"
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=0\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"

# Whether window $1 is shown.
shown_window() {
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1"
}

# The grid navigator's pane, at the top right of the main window: it turns from the
# categories to the found notes.
navigator() { # screenshot file
  local width
  width=$(identify -format '%w' "$1")
  convert "$1" -crop "190x90+$((width - 190))+35" +repage "$1.pane.png"
}

start_app
screenshot "$work/before.png" "$win"
navigator "$work/before.png"
xdotool key ctrl+f
# The find window takes the keyboard, in its text to find.
wait_for 'f=$(xdotool getwindowfocus 2>/dev/null); [ -n "$f" ] && [ "$f" != "$win" ] &&
          shown_window "$f"' "Ctrl+F did not open the find window"
finder=$(xdotool getwindowfocus)
xdotool getwindowname "$finder" | grep -q '^Find' ||
  fail "the window Ctrl+F opened is $(xdotool getwindowname "$finder")"
xdotool type --delay 40 "walnut"
xdotool key alt+n
sleep 1
screenshot "$work/after.png" "$win"
navigator "$work/after.png"
[ -n "$shots" ] && screenshot "$shots/find-notes.png"
changed=$(compare -metric AE "$work/before.png.pane.png" "$work/after.png.pane.png" null: 2>&1 |
  cut -d' ' -f1)
[ "${changed:-0}" -gt 0 ] 2>/dev/null ||
  fail "Find Notes did not turn the grid navigator to the found notes ($changed pixels)"
echo "ok: Ctrl+F opened the find window and Find Notes marked and listed the notes"
xdotool key Escape
wait_for '! shown_window "$finder"' "Esc did not close the find window"
echo "ok: Esc closed the find window"
focus_main
exit_app
echo "2 passed, 0 failed"
