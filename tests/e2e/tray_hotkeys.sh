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
start_app
[ -n "$shots" ] && screenshot "$shots/main.png"

xdotool key super+n
wait_for '[ -z "$(visible)" ]' "Super+N did not hide the window"
xdotool key super+n
wait_for '[ -n "$(visible)" ]' "Super+N did not bring the window back"
echo "ok: Super+N hides and shows the window"

before=$(shown)
xdotool key alt+super+n
wait_for '[ "$(shown)" -gt "$before" ]' "Alt+Super+N did not open the tray menu"
[ -n "$shots" ] && screenshot "$shots/tray-menu.png"
xdotool key Escape
wait_for '[ "$(shown)" -le "$before" ]' "Esc did not close the tray menu"
echo "ok: Alt+Super+N opens the tray menu"

# Change the document: Note > Color > Normal for the current note ("&Copy" has the C),
# then leave.
focus_main
menu alt+n r n
exit_app
[ -s "$work/JB2e.cfg" ] || fail "the configuration was not written"
grep -q "GEView=" "$work/JB2e.cfg" || fail "the configuration was not rewritten at exit"
grep -q "\[FG\]0\[BG\]0" "$work/doc.tyx" || fail "the changed document was not saved at exit"
echo "ok: the changed document was saved at exit"
echo "1 passed, 0 failed"
