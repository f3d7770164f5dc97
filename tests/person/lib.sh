# Shared by the tests that act as a person would. Source it, then call
# start_display; everything started here is ended when the script exits.
#   start_display [WIDTHxHEIGHT]   own Xvfb on a free display; exports DISPLAY, sets XVFB_PID
#   prompt_display                 the X server at real-time priority, where the system allows it
#   start_program DIR EXE [ARGS]   the program in folder DIR; sets PROGRAM_PID
#   wait_for_window NAME [SECONDS] the id of a visible window whose title is NAME
#   wait_for_exit PID [SECONDS]    waits until the program has ended by itself
#   wait_for_focus NAME [SECONDS]  waits until the window titled NAME has the keyboard focus
#   start_experiment SUBJECT       from the main frame to the first fixation, as the experimenter does
#   wait_for_window_gone NAME      waits until no window titled NAME is shown
#   close_box SHOT                 the program's message box: a screenshot into SHOT, then Enter
#   screenshot FILE                the whole screen as PNG
#   pixel FILE X Y                 a screenshot pixel's colour as "R,G,B"
#   fail MESSAGE                   ends the test with an error
# An experiment on the 1280x1024 sample pictures; screenshots go into the
# caller's folder $work:
#   start_experiment SUBJECT       the centre click, the subject typed, the start message passed
#   answer_trial INPUT BUTTON SHOT one trial: INPUT (space or click) at the fixation, BUTTON
#                                  (1 left, 3 right) at the probe; screenshots SHOT-*.png
#   wait_for_screen lit|dark X Y W H  until the rectangle is lit or black; the shot stays in now.png
#   press BUTTON                   a child's click, held for a moment
#   csv_cell FILE ROW COLUMN       a cell of a comma-separated file (row 0 the header), without CR
#   check_results FILE RESP...     FILE holds 80 data lines: answered ones with these Resp values,
#                                  then unanswered ones, all with one date and time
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
  RUNTIME_DIR=${RUNTIME_DIR:-$(mktemp -d)}
  chmod 700 "$RUNTIME_DIR"
  export XDG_RUNTIME_DIR="$RUNTIME_DIR"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # The server picks a free display number itself and writes it to the
  # pipe: several tests may start servers at the same moment.
  # -noreset: the server would otherwise reset when its last client leaves,
  # and refuse a program connecting in that moment.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension XTEST \
    3>"$RUNTIME_DIR/display-number" >"$RUNTIME_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  PIDS_TO_END+=("$XVFB_PID")
  for _ in $(seq 200); do
    number=$(head -1 "$RUNTIME_DIR/display-number" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.05
  done
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$RUNTIME_DIR/xvfb.log")"
  export DISPLAY=":$number"
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

# A fresh work folder WORK with the sample pictures that the tool STIMULI
# writes into it, on a new X server of SIZE.
#   fresh_work_on_display WORK STIMULI SIZE
fresh_work_on_display() {
  rm -rf "$1"
  mkdir -p "$1"
  start_display "$3"
  "$2" "$1" >/dev/null || fail "the sample pictures could not be written"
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

# File -> Exit in the main window, as the experimenter ends the day, and
# the program gone.
exit_by_menu() {
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  wait_for_exit "$PROGRAM_PID"
}

wait_for_focus() {
  local name="$1" seconds="${2:-20}"
  for _ in $(seq $((seconds * 10))); do
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$name" ] && return 0
    sleep 0.1
  done
  fail "the keyboard focus is with '$(xdotool getwindowfocus getwindowname 2>/dev/null)', not '$name'"
}

# For tests that time the program against the X server: a lab machine's X
# server does not wait behind other work, but on a busy test machine it
# would, and the test would measure the machine instead of the program. The
# server sleeps until a request comes, so it takes nothing from the program.
prompt_display() {
  chrt -f -p 6 "$XVFB_PID" 2>/dev/null || echo "the X server keeps its ordinary priority" >&2
}

# Esc until the experiment window goes (an Esc that comes during a blank is
# lost: the experimenter presses it again), then its window gone.
escape_until_window_gone() {
  for _ in 1 2 3; do
    sleep 2
    xdotool search --onlyvisible --name "^Experiment Window\$" >/dev/null 2>&1 || break
    xdotool key Escape
  done
  wait_for_window_gone "Experiment Window"
}

wait_for_window_gone() {
  local name="$1"
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$name' stayed"
}

# The message box captioned with the program's name: a screenshot of it
# goes to SHOT (the text is checked by looking at it: the box's text cannot
# be read back through X11), then Enter closes it, typed as a keyboard types
# it (XTEST): a key sent to the box itself (XSendEvent) can reach the next
# dialog as well, and accept it.
close_box() {
  local shot="$1" box
  box=$(wait_for_window "brenzil")
  sleep 0.5
  screenshot "$shot"
  for _ in $(seq 20); do
    xdotool search --onlyvisible --name "^brenzil\$" >/dev/null 2>&1 || return 0
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    sleep 0.3
  done
  fail "the message box does not close"
}

screenshot() {
  /usr/bin/import -window root "$1"
}

pixel() {
  /usr/bin/convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

cross=(590 462 100 100) # the fixation texture at the centre
picture=(90 500 20 20)  # inside every sample picture on the left

# True when some pixel of the screenshot's rectangle (X, Y, W, H) is not black.
lit() {
  [ "$(/usr/bin/convert "$1" -crop "$4x$5+$2+$3" +repage -format "%[max]" info:)" != 0 ]
}

wait_for_screen() {
  local want="$1"
  shift
  for _ in $(seq 100); do
    screenshot "$work/now.png"
    if lit "$work/now.png" "$@"; then [ "$want" = lit ] && return 0; else [ "$want" = dark ] && return 0; fi
    sleep 0.05
  done
  fail "the screen at ($*) did not turn $want"
}

# A click in the main frame's central square, then the set-up and the start
# message (see enter_subject); returns once the experiment window has the
# keyboard focus.
start_experiment() {
  # The central square of the main frame starts an experiment.
  xdotool mousemove 640 512 click 1
  enter_subject "$1" "実験開始"
}

# The subject ID typed into the set-up dialog, the start message (caption
# CAPTION) answered; returns once the experiment window has the keyboard
# focus.
#   enter_subject SUBJECT CAPTION
enter_subject() {
  local subject="$1" caption="$2" dialog
  dialog=$(wait_for_window "Dialog")
  xdotool key --window "$dialog" ctrl+a
  xdotool type --window "$dialog" "$subject"
  # Return as a keyboard gives it (XTEST, to the focused dialog): a Return
  # sent to the window itself (XSendEvent) often closes the start message
  # too, the moment it opens.
  timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  dismiss_message "$caption"
}

# The experimenter presses Return until the message box of that caption
# goes, and the experiment window has the focus again: without a window
# manager, a key that comes while the box is still taking the focus can be
# lost, and a person simply presses again.
dismiss_message() {
  local caption="$1"
  wait_for_window "$caption" >/dev/null
  for _ in $(seq 20); do
    xdotool key Return
    sleep 0.3
    xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || break
  done
  xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 && fail "the message \"$caption\" does not go away"
  wait_for_window "Experiment Window" >/dev/null
  # The main frame, active again once the box has closed, hands the focus on
  # to the experiment window.
  wait_for_focus "Experiment Window"
}

# A child's click: the button is held for a moment, as a finger does.
press() {
  xdotool mousedown "$1"
  sleep 0.1
  xdotool mouseup "$1"
}

answer_trial() {
  local continue_input="$1" button="$2" shot="$3"
  wait_for_screen lit "${cross[@]}"
  cp "$work/now.png" "$work/$shot-fixation.png"
  if [ "$continue_input" = space ]; then xdotool key space; else press 1; fi
  wait_for_screen lit "${picture[@]}"
  cp "$work/now.png" "$work/$shot-pictures.png"
  wait_for_screen dark "${picture[@]}" # the boxes cover the pictures
  cp "$work/now.png" "$work/$shot-probe.png"
  press "$button"
  sleep 0.3
  screenshot "$work/$shot-blank.png"
}

csv_cell() {
  sed -n "$(($2 + 1))p" "$1" | tr -d '\r' | awk -F, -v c="$3" '{print $c}'
}

check_results() {
  local file="$1" row resp
  shift
  [ -f "$file" ] || fail "no results file $file"
  [ "$(wc -l <"$file")" -eq 81 ] || fail "$file has $(wc -l <"$file") lines, expected 81"
  [ "$(grep -c $'\r$' "$file")" -eq 81 ] || fail "not every line of $file ends in CR LF"
  row=1
  for resp in "$@"; do
    [ "$(csv_cell "$file" "$row" 12)" = "$resp" ] || fail "$file row $row: Resp $(csv_cell "$file" "$row" 12), expected $resp"
    [ "$(csv_cell "$file" "$row" 13)" -gt 20 ] || fail "$file row $row: RT $(csv_cell "$file" "$row" 13)"
    row=$((row + 1))
  done
  for row in $(seq "$row" 80); do
    local answer
    answer="$(csv_cell "$file" "$row" 12),$(csv_cell "$file" "$row" 13),$(csv_cell "$file" "$row" 14)"
    [ "$answer" = "-1,0,0" ] || fail "$file row $row should be unanswered, is $answer"
  done
  [ "$(tail -n 80 "$file" | cut -d, -f2,3 | sort -u | wc -l)" -eq 1 ] || fail "the lines of $file carry several dates"
}

