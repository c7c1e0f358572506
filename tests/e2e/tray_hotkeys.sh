#!/usr/bin/env bash
# End to end under a real X server: the program on a document, with a notification
# area. Super+N hides and shows the window, Alt+Super+N opens the tray menu, and
# closing saves a changed document. Skips (77) where Xvfb, trayer or xdotool is missing.
set -u
app="$1"
doc_src="$2"
shots="${3:-}"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool
fail() { echo "FAIL: $*"; cat "$work/app.log"; exit 1; }
start_x_with_tray

cp "$doc_src" "$work/doc.tyx"
printf 'SaveOnExit=1\r\nAutoSave=0\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"
TESSARY_CONFIG="$work/JB2e.cfg" QT_QPA_PLATFORM=xcb "$app" "$work/doc.tyx" \
  >"$work/app.log" 2>&1 &
app_pid=$!

wait_for '[ -n "$(visible)" ]' "the main window did not appear"
win=$(visible)
sleep 0.5
[ -n "$shots" ] && command -v import >/dev/null && import -window root "$shots/main.png"

xdotool key super+n
wait_for '[ -z "$(visible)" ]' "Super+N did not hide the window"
xdotool key super+n
wait_for '[ -n "$(visible)" ]' "Super+N did not bring the window back"
echo "ok: Super+N hides and shows the window"

before=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)
xdotool key alt+super+n
wait_for '[ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -gt "$before" ]' \
  "Alt+Super+N did not open the tray menu"
[ -n "$shots" ] && command -v import >/dev/null && import -window root "$shots/tray-menu.png"
xdotool key Escape
echo "ok: Alt+Super+N opens the tray menu"

# Change the document: "Normal" colours for the current note from the Note menu's
# Color submenu, then leave through the tray menu's last item, "Exit JB2".
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
xdotool key --delay 150 alt+n c n
sleep 0.5
xdotool key alt+super+n
sleep 0.5
xdotool key --delay 100 Up Return
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not exit"
app_pid=""
[ -s "$work/JB2e.cfg" ] || fail "the configuration was not written"
grep -q "GEView=" "$work/JB2e.cfg" || fail "the configuration was not rewritten at exit"
grep -q "\[FG\]0\[BG\]0" "$work/doc.tyx" || fail "the changed document was not saved at exit"
echo "ok: the changed document was saved at exit"
echo "1 passed, 0 failed"
