# Shared by the tests that act as a person would. Source it, then call
# start_display; everything started here is ended when the script exits.
#   start_display [WIDTHxHEIGHT]   own Xvfb on a free display; exports DISPLAY
#   start_program DIR EXE [ARGS]   the program in folder DIR; sets PROGRAM_PID
#   wait_for_window NAME [SECONDS] the id of a visible window whose title is NAME
#   wait_for_exit PID [SECONDS]    waits until the program has ended by itself
#   wait_for_focus NAME [SECONDS]  waits until the window titled NAME has the keyboard focus
#   screenshot FILE                the whole screen as PNG
#   pixel FILE X Y                 a screenshot pixel's colour as "R,G,B"
#   fail MESSAGE                   ends the test with an error
set -euo pipefail

PIDS_TO_END=()
end_started() {
  local pid
  for pid in "${PIDS_TO_END[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS_TO_END[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${RUNTIME_DIR:-}" ] && rm -rf "$RUNTIME_DIR"
}
trap end_started EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_display() {
  local size="${1:-1280x1024}" number=""
  RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$RUNTIME_DIR"
  export XDG_RUNTIME_DIR="$RUNTIME_DIR"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # The server picks a free display number itself and writes it to the
  # pipe: several tests may start servers at the same moment.
  # -noreset: the server would otherwise reset when its last client leaves,
  # and refuse a program connecting in that moment.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension XTEST \
    3>"$RUNTIME_DIR/display-number" >"$RUNTIME_DIR/xvfb.log" 2>&1 &
  PIDS_TO_END+=("$!")
  for _ in $(seq 200); do
    number=$(head -1 "$RUNTIME_DIR/display-number" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.05
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$RUNTIME_DIR/xvfb.log")"
  export DISPLAY=":$number"
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

start_program() {
  local dir="$1"
  shift
  (cd "$dir" && exec "$@") >"$dir/program.log" 2>&1 &
  PROGRAM_PID=$!
  PIDS_TO_END+=("$PROGRAM_PID")
}

wait_for_window() {
  local name="$1" seconds="${2:-20}" id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named '$name' after $seconds s"
}

# Waits until the program has ended by itself; fails after SECONDS.
wait_for_exit() {
  local pid="$1" seconds="${2:-20}"
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  fail "the program did not end within $seconds s"
}

wait_for_focus() {
  local name="$1" seconds="${2:-20}"
  for _ in $(seq $((seconds * 10))); do
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$name" ] && return 0
    sleep 0.1
  done
  fail "the keyboard focus is with '$(xdotool getwindowfocus getwindowname 2>/dev/null)', not '$name'"
}

screenshot() {
  /usr/bin/import -window root "$1"
}

pixel() {
  /usr/bin/convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
