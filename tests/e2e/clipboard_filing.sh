#!/usr/bin/env bash
# End to end under a real X server, with xclip as the other program on the clipboard:
# a styled note copied with Ctrl+C in the grid is offered as text/rtf and text/html;
# then, with the main window hidden in the notification area, plain text (with a
# character Windows-1252 lacks) and text/rtf put on the clipboard by xclip are filed
# into categories through the tray menu's hot key, and the saved document holds them;
# Ctrl+Super+N brings up the TessaryPad, whose Ctrl+S files what was typed into it.
# Usage: clipboard_filing.sh <program> <tessary-cli>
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

# One category whose first note is bold rich text.
rich='{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Plain and \b bold\b0  words\par }'
printf '0 0\r\nCatCount=1\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nStyled~end~\r\n0 0 \r\n%s~end~\r\n' \
  "$rich" >"$work/doc.tyx"
# Every change is saved at once, so the document on disk shows each filing.
printf 'SaveOnExit=0\r\nKeepOldCopy=0\r\nAutoSave=1\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"

dump() { "$cli" dump "$work/doc.tyx"; }
clip_targets() { timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null; }

start_app

# The grid has the focus on the styled note.
xdotool key ctrl+c
wait_for 'clip_targets | grep -qx "text/rtf"' "Ctrl+C in the grid offered no text/rtf"
timeout 5 xclip -selection clipboard -t text/rtf -o >"$work/copied.rtf" 2>/dev/null
grep -q '\\b bold' "$work/copied.rtf" || fail "the copied RTF lost the bold word: $(cat "$work/copied.rtf")"
clip_targets | grep -qx "text/html" || fail "the copied note was not offered as text/html"
timeout 5 xclip -selection clipboard -o | grep -q "Plain and bold words" ||
  fail "the copied note's plain text is not on the clipboard"
echo "ok: a styled note is copied as text/rtf, text/html and plain text"

# Files the clipboard into a category named $1 through Alt+Super+N and "&new category".
ids() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort; }
new_window() { # the visible windows not among $1
  comm -13 <(printf '%s\n' "$1") <(ids) | head -1
}
file_into() {
  local before menu dialog
  before=$(ids)
  xdotool key alt+super+n
  wait_for '[ -n "$(new_window "$before")" ]' "Alt+Super+N did not open the tray menu"
  menu=$(new_window "$before")
  xdotool key n
  # The menu goes and the name box comes.
  wait_for '! ids | grep -qx "$menu" && [ -n "$(new_window "$before")" ]' \
    "the category name was not asked for"
  dialog=$(new_window "$before")
  wait_for 'xdotool windowfocus "$dialog" 2>/dev/null;
            [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]' \
    "the name box did not take the keyboard focus"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for '[ -z "$(new_window "$before")" ]' "the name box stayed open"
}

xdotool key super+n
wait_for '[ -z "$(visible)" ]' "Super+N did not hide the window"

# Plain text from another program, with a check mark Windows-1252 cannot hold.
printf 'Buy milk \xe2\x9c\x93\nand eggs' | xclip -selection clipboard -i
file_into "Errands"
wait_for 'dump | grep -q "\"name\":\"Errands\""' "the plain clipboard was not filed and saved"
dump | grep -q '"name":"Errands","options":"[^"]*","notes":\[{"row":1,"text":"{\\\\rtf[^"]*\\\\u10003' ||
  fail "the check mark was not kept as \\u10003 in rich text"
"$cli" dump "$work/doc.tyx" | grep -q '"name":"Errands".*and eggs' || fail "the second line was lost"
echo "ok: plain text filed from the hidden window keeps a character beyond Windows-1252"

# Rich text alone (text/rtf) from another program.
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Remember \i this\i0\par }' |
  xclip -selection clipboard -t text/rtf -i
file_into "Ideas"
wait_for 'dump | grep -q "\"name\":\"Ideas\""' "the rich clipboard was not filed and saved"
dump | grep -q '"name":"Ideas","options":"[^"]*","notes":\[{"row":1,"text":"{\\\\rtf1[^"]*\\\\i this' ||
  fail "the filed rich text lost its italics"
[ -z "$(visible)" ] || fail "filing brought the hidden window forward"
echo "ok: text/rtf filed from the hidden window stays rich text"

# The TessaryPad from anywhere: Ctrl+Super+N, then Ctrl+S files its text to "Notes".
xdotool key ctrl+super+n
pad_window() { xdotool search --onlyvisible --pid "$app_pid" --name "^TessaryPad" 2>/dev/null | head -1; }
wait_for '[ -n "$(pad_window)" ]' "Ctrl+Super+N did not bring up the TessaryPad"
pad=$(pad_window)
wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$pad" ]' "the TessaryPad did not take the focus"
xdotool type --delay 20 "Jotted on the pad"
xdotool key ctrl+s
wait_for 'dump | grep -q "\"name\":\"Notes\""' "Ctrl+S on the pad filed nothing"
dump | grep -q '"name":"Notes","options":"[^"]*","notes":\[{"row":1,"text":"Jotted on the pad"' ||
  fail "the pad's text is not the first note of Notes"
echo "ok: Ctrl+Super+N brings up the TessaryPad and Ctrl+S files its text"

xdotool key super+n
wait_for '[ -n "$(visible)" ]' "Super+N did not bring the window back"
focus_main
exit_app
echo "1 passed, 0 failed"
