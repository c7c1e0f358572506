# Shared by the end-to-end tests: a private X server with a notification area, and
# waiting for what the program shows. A test sources it after setting $app and defining
# fail(); it then has $work (a temporary folder, removed at exit), $display, the
# cleanup of every process it started ($x_pid, $tray_pid, $app_pid), and:
#   require TOOL...       skips the test (exit 77) when a tool is missing
#   start_x_with_tray     Xvfb and trayer, each waited for
#   wait_for COND WHAT    polls the shell condition COND for up to 10 s, else fail WHAT
#   visible               the program's visible main window on doc.tyx, if any
require() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
  done
}

work=$(mktemp -d)
display=":$((100 + RANDOM % 500))"
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  [ -n "${tray_pid:-}" ] && kill "$tray_pid" 2>/dev/null
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_x_with_tray() {
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  x_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
  tray_pid=$!
  for _ in $(seq 50); do xdotool search --class trayer >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
}

wait_for() { # condition-command, what
  for _ in $(seq 100); do eval "$1" && return 0; sleep 0.1; done
  fail "$2"
}

visible() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name "doc.tyx" 2>/dev/null | head -1
}
