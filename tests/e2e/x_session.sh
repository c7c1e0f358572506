# Shared by the end-to-end tests: a private X server with a notification area, the
# program on a document, and waiting for what the program shows. A test sources it after
# setting $app and defining fail(); it then has $work (a temporary folder, removed at
# exit), $display, the cleanup of every process it started ($x_pid, $tray_pid,
# $app_pid), and:
#   require TOOL...       skips the test (exit 77) when a tool is missing
#   start_x_with_tray     Xvfb and trayer, each waited for
#   wait_for COND WHAT    polls the shell condition COND for up to 10 s, else fail WHAT;
#                         every wait of the tests goes through it, none sleeps a fixed time
#   start_app             the program on $work/doc.tyx with $work/JB2e.cfg; waits for its
#                         main window ($win) and gives it the keyboard focus
#   focus_main            gives the main window the keyboard focus, waiting until it has it
#   visible               the program's visible main window on doc.tyx, if any
#   shown                 how many of the program's windows are visible (menus count)
#   menu KEY...           opens a menu with its shortcut or mnemonic (the first key), then
#                         chooses by mnemonic (each further key), waiting for every
#                         menu to open and at the end for all of them to close
#   exit_app              leaves through File > Exit and waits for the program to end
#   screenshot FILE [WIN] the screen (or one window) once it has stopped changing
require() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
}

work=$(mktemp -d)
display=""
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  [ -n "${tray_pid:-}" ] && kill "$tray_pid" 2>/dev/null
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() { # condition-command, what
  for _ in $(seq 100); do eval "$1" && return 0; sleep 0.1; done
  fail "$2"
}

start_x_with_tray() {
  # The server picks a display number nobody uses and tells it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  x_pid=$!
  wait_for '[ -s "$work/display" ]' "Xvfb did not start"
  display=":$(head -1 "$work/display")"
  export DISPLAY="$display"
  wait_for 'xdotool getmouselocation >/dev/null 2>&1' "Xvfb did not answer"
  local try
  for try in 1 2 3; do
    trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
      >"$work/trayer.log" 2>&1 &
    tray_pid=$!
    # The notification area is ready once its window is shown; a tray that gave up
    # (it can lose the race with a server still starting) is started again.
    for _ in $(seq 50); do
      [ -n "$(xdotool search --onlyvisible --class trayer 2>/dev/null)" ] && return 0
      kill -0 "$tray_pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  fail "trayer did not start: $(cat "$work/trayer.log")"
}

visible() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name "doc.tyx" 2>/dev/null | head -1
}

shown() {
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l
}

start_app() {
  TESSARY_CONFIG="$work/JB2e.cfg" QT_QPA_PLATFORM=xcb "$app" "$work/doc.tyx" \
    >>"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for '[ -n "$(visible)" ]' "the main window did not appear"
  win=$(visible)
  focus_main
}

focus_main() {
  wait_for 'xdotool windowfocus "$win" 2>/dev/null;
            [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]' \
    "the main window did not take the keyboard focus"
}

menu() {
  local base opened=0 key
  base=$(shown)
  for key in "$@"; do
    xdotool key "$key"
    opened=$((opened + 1))
    # Every key but the last opens one more menu.
    [ "$opened" -lt "$#" ] &&
      wait_for '[ "$(shown)" -ge $((base + opened)) ]' "the menu key $key opened no menu"
  done
  wait_for '[ "$(shown)" -le "$base" ]' "the menus stayed open after: $*"
}

exit_app() {
  menu alt+f x
  wait_for '! kill -0 "$app_pid" 2>/dev/null' "the program did not exit"
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

screenshot() { # file, window (default: the whole screen)
  command -v import >/dev/null || return 0
  local target="${2:-root}" last="" now
  for _ in $(seq 50); do
    now=$(import -window "$target" png:- 2>/dev/null | md5sum)
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.1
  done
  import -window "$target" "$1"
}
