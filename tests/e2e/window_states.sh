#!/usr/bin/env bash
# End to end under a real X server with a window manager and a notification area: a
# maximised window hidden with Super+N comes back maximised, with its panes where they
# were; Esc from the Editor menu gives the keys back to the editor at once. Skips (77) where Xvfb, trayer, xdotool, openbox, wmctrl or xprop is missing.
# Usage: window_states.sh <program> [folder for screenshots]
set -u
app="$1"
shots="${2:-}"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool openbox wmctrl xprop
fail() {
  echo "FAIL: $*"
  echo "--- program output:"
  cat "$work/app.log" 2>/dev/null
  exit 1
}

start_x_with_tray
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; cleanup' EXIT
wait_for 'wmctrl -m >/dev/null 2>&1' "openbox did not start"

printf '0 0\r\nCatCount=3\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant the tulips~end~\r\n1 0 \r\nKitchen~end~\r\n0 0 \r\nBake bread~end~\r\n1 0 \r\nStudy~end~\r\n0 0 \r\nRead a chapter~end~\r\n' \
  >"$work/doc.tyx"
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=0\r\nTop=40\r\nLeft=40\r\nWidth=727\r\nHeight=427\r\n' \
  >"$work/JB2e.cfg"

maximised() { xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_VERT; }
geometry() { xdotool getwindowgeometry "$win" 2>/dev/null | sed -n 's/ *Geometry: //p'; }

start_app
# Into the first note's editor; Alt+E opens the Editor menu (enabled: the editor is where
# the user came from), Esc closes it, and the next keys are typed into the note.
xdotool key Return ctrl+End
base=$(shown)
xdotool key alt+e
wait_for '[ "$(shown)" -gt "$base" ]' "Alt+E opened no menu"
xdotool key Escape
wait_for '[ "$(shown)" -le "$base" ]' "Esc did not close the Editor menu"
xdotool type --delay 40 " today"
xdotool key ctrl+s
wait_for 'grep -q "Plant the tulips today" "$work/doc.tyx"' \
  "the keys typed after Esc did not reach the editor"
echo "ok: after Esc from the Editor menu the keys go to the editor"

wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
wait_for 'maximised && [ "$(geometry | cut -dx -f1)" -gt 1200 ]' "the window did not maximise"
# The layout settles on the new size before it is measured.
wait_for '[ "$(geometry)" = "$(sleep 0.2; geometry)" ]' "the maximised window kept changing"
before=$(geometry)
[ -n "$shots" ] && screenshot "$shots/maximised-before.png"

xdotool key super+n
wait_for '[ -z "$(visible)" ]' "Super+N did not hide the window"
xdotool key super+n
wait_for '[ -n "$(visible)" ]' "Super+N did not bring the window back"
win=$(visible)
wait_for 'maximised' "the window came back not maximised ($(geometry), was $before)"
wait_for '[ "$(geometry)" = "$before" ]' "the window came back at $(geometry), was $before"
[ -n "$shots" ] && screenshot "$shots/maximised-after.png"
echo "ok: a maximised window comes back from the tray maximised"

echo "2 passed, 0 failed"
