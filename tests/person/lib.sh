# Shared by the tests that act as a person would. Source it, then call
# start_display; everything started here is ended when the script exits.
# Every step waits for the state it then checks or acts on, with a deadline
# in seconds of the wall clock, and fails naming the state that never came:
# a fixed pause would be a race that a fast or a busy machine loses.
#   wait_until SECONDS STATE COMMAND [ARGS]  until COMMAND succeeds, else fails naming STATE
#   within SECONDS COMMAND [ARGS]   the same, but false instead of failing (for a retry)
#   wait_for_file_gone FILE [SECONDS]  until FILE is removed
#   wait_for_lines FILE N [SECONDS] until FILE has at least N lines
#   start_display [WIDTHxHEIGHT]   own Xvfb on a free display; exports DISPLAY, sets XVFB_PID
#   prompt_display                 the X server at real-time priority, where the system allows it
#   start_program DIR EXE [ARGS]   the program in folder DIR; sets PROGRAM_PID
#   wait_for_window NAME [SECONDS] the id of a visible window whose title is NAME
#   wait_for_exit PID [SECONDS]    waits until the program has ended by itself
#   wait_for_focus NAME [SECONDS]  waits until the window titled NAME has the keyboard focus
#   start_experiment SUBJECT       from the main frame to the first fixation, as the experimenter does
#   wait_for_window_gone NAME      waits until no window titled NAME is shown
#   exit_by_menu                   File -> Exit once the menu is open, and the program gone
#   escape_until_window_gone       Esc at a fixation cross until the experiment window goes
#   selection_owned SELECTION      true while an X client owns SELECTION (a compositor's)
#   wait_for_painted ID SHOT       until window ID is drawn and still; its picture goes to SHOT
#   close_box SHOT                 the program's message box: a screenshot into SHOT, then Enter
#   screenshot FILE                the whole screen as PNG
#   pixel FILE X Y                 a screenshot pixel's colour as "R,G,B"
#   fail MESSAGE                   ends the test with an error
# An experiment on the 1280x1024 sample pictures; screenshots go into the
# caller's folder $work:
#   start_experiment SUBJECT [BEFORE_START]  the centre click, the subject typed, the start message
#                                  passed (BEFORE_START run while it is open)
#   answer_trial INPUT BUTTON SHOT one trial: INPUT (space or click) at the fixation, BUTTON
#                                  (1 left, 3 right) at the probe; screenshots SHOT-*.png
#   wait_for_screen lit|dark X Y W H  until the rectangle is lit or black; the shot stays in now.png
#   wait_for_screen_change SHOT    until the screen differs from SHOT; the shot stays in now.png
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

# Hundredths of a second since boot (/proc/uptime): a clock that only goes
# forward. The wall clock of these virtual machines can jump ahead, and a
# deadline on it would run out early.
uptime_cs() {
  local up
  read -r up _ </proc/uptime
  echo $((10#${up/./}))
}

within() {
  local deadline
  deadline=$(($(uptime_cs) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 100 }')))
  shift
  until "$@"; do
    [ "$(uptime_cs)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

wait_until() {
  local seconds="$1" state="$2"
  shift 2
  within "$seconds" "$@" || fail "$state: not within $seconds s"
}

wait_for_file_gone() {
  wait_until "${2:-20}" "$1 removed" test ! -e "$1"
}

has_lines() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }

wait_for_lines() {
  within "${3:-20}" has_lines "$1" "$2" ||
    fail "$1 has $(wc -l <"$1" 2>/dev/null || echo no) lines after ${3:-20} s, expected $2"
}

start_display() {
  local size="${1:-1280x1024}" number=""
  SCREEN_WIDTH=${size%x*} SCREEN_HEIGHT=${size#*x}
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
  within 10 test -s "$RUNTIME_DIR/display-number" || fail "Xvfb did not start: $(cat "$RUNTIME_DIR/xvfb.log")"
  number=$(head -1 "$RUNTIME_DIR/display-number")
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

# True when a window titled NAME is shown.
window_shown() {
  xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

window_gone() { ! window_shown "$1"; }

wait_for_window() {
  local name="$1" seconds="${2:-20}"
  within "$seconds" window_shown "$name" || fail "no window named '$name' after $seconds s"
  xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits until the program has ended by itself; fails after SECONDS.
wait_for_exit() {
  local pid="$1" seconds="${2:-20}"
  wait_until "$seconds" "the end of process $pid" process_gone "$pid"
  wait "$pid" 2>/dev/null || true
}

# True when a menu of the main frame is open: a small window of the
# program's class just under the menu bar (it has no title to find it by).
menu_open() {
  local id WINDOW X Y WIDTH HEIGHT SCREEN
  for id in $(xdotool search --onlyvisible --classname '^brenzil$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$Y" -lt 60 ] && [ "$HEIGHT" -lt 400 ] && return 0
  done
  return 1
}

# File -> Exit in the main window, as the experimenter ends the day, and
# the program gone. Without a window manager nothing gives the frame the
# keyboard focus (a program just started, a box just closed): the
# experimenter's click on it does. A key typed before the menu is open
# would go to the frame, so the x waits for it.
exit_by_menu() {
  local frame
  frame=$(wait_for_window "DirectDraw Application")
  for _ in 1 2 3; do
    timeout 5 xdotool windowfocus --sync "$frame" 2>/dev/null || true
    xdotool key alt+f
    if within 5 menu_open; then
      xdotool key x
      wait_for_exit "$PROGRAM_PID"
      return 0
    fi
  done
  fail "File did not open its menu"
}

focus_is_on() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }

wait_for_focus() {
  local name="$1" seconds="${2:-20}"
  within "$seconds" focus_is_on "$name" ||
    fail "the keyboard focus is with '$(xdotool getwindowfocus getwindowname 2>/dev/null)', not '$name'"
}

# For tests that time the program against the X server: a lab machine's X
# server does not wait behind other work, but on a busy test machine it
# would, and the test would measure the machine instead of the program. The
# server sleeps until a request comes, so it takes nothing from the program.
prompt_display() {
  chrt -f -p 6 "$XVFB_PID" 2>/dev/null || echo "the X server keeps its ordinary priority" >&2
}

# Esc at a fixation cross until the experiment window goes: an Esc is taken
# only while the trial waits, so the experimenter presses it when the cross
# is up, and again if the window is still there.
escape_until_window_gone() {
  for _ in 1 2 3; do
    window_shown "Experiment Window" || return 0
    wait_for_screen lit "${cross[@]}"
    xdotool key Escape
    within 5 window_gone "Experiment Window" && return 0
  done
  fail "the experiment window stayed after three Esc at the fixation"
}

wait_for_window_gone() {
  within "${2:-20}" window_gone "$1" || fail "the window '$1' stayed"
}

# True when window ID's picture (into SHOT) has something drawn in it and
# is the same as the last look (in SHOT.last): a window just mapped shows
# one colour, or is still being laid out.
painted_and_still() {
  /usr/bin/import -window "$1" "$2" 2>/dev/null || return 1
  local same=1
  [ -f "$2.last" ] && cmp -s <(/usr/bin/convert "$2" rgb:-) <(/usr/bin/convert "$2.last" rgb:-) && same=0
  cp "$2" "$2.last"
  [ "$same" = 0 ] && [ "$(/usr/bin/convert "$2" -format "%[min]" info:)" != "$(/usr/bin/convert "$2" -format "%[max]" info:)" ]
}

wait_for_painted() {
  rm -f "$2.last"
  wait_until 20 "window $1 drawn and still" painted_and_still "$1" "$2"
  rm -f "$2.last"
}

# The message box captioned with the program's name: a screenshot of it
# goes to SHOT (the text is checked by looking at it: the box's text cannot
# be read back through X11), then Enter closes it, typed as a keyboard types
# it (XTEST): a key sent to the box itself (XSendEvent) can reach the next
# dialog as well, and accept it.
close_box() {
  local shot="$1" box
  box=$(wait_for_window "brenzil")
  wait_for_painted "$box" "$shot.box.png"
  rm -f "$shot.box.png"
  screenshot "$shot"
  for _ in $(seq 10); do
    window_shown brenzil || return 0
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    within 2 window_gone brenzil && return 0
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
face=(620 432 40 12)    # inside a practice trial's face, above the cross

# True when some pixel of the screenshot's rectangle (X, Y, W, H) is not black.
lit() {
  [ "$(/usr/bin/convert "$1" -crop "$4x$5+$2+$3" +repage -format "%[max]" info:)" != 0 ]
}

# True when a new screenshot (into now.png) shows the rectangle as WANT.
screen_is() {
  local want="$1"
  shift
  screenshot "$work/now.png"
  if lit "$work/now.png" "$@"; then [ "$want" = lit ]; else [ "$want" = dark ]; fi
}

wait_for_screen() {
  local want="$1"
  shift
  within 20 screen_is "$want" "$@" || fail "the screen at ($*) did not turn $want"
}

# True when a new screenshot (into now.png) differs from SHOT anywhere.
screen_differs_from() {
  screenshot "$work/now.png"
  ! cmp -s <(/usr/bin/convert "$1" gray:-) <(/usr/bin/convert "$work/now.png" gray:-)
}

wait_for_screen_change() {
  within 20 screen_differs_from "$1" || fail "the screen stayed as in $1"
}

# A click in the main frame's central square, then the set-up and the start
# message (see enter_subject); returns once the experiment window has the
# keyboard focus.
#   start_experiment SUBJECT [BEFORE_START]
start_experiment() {
  local frame
  frame=$(wait_for_window "DirectDraw Application")
  wait_for_painted "$frame" "$work/main-frame.png"
  # The central square of the main frame starts an experiment.
  xdotool mousemove 640 512 click 1
  enter_subject "$1" "実験開始" "${2:-}"
}

# The subject ID typed into the set-up dialog, the start message (caption
# CAPTION) answered; returns once the experiment window has the keyboard
# focus. BEFORE_START, a command, runs while the start message is open.
#   enter_subject SUBJECT CAPTION [BEFORE_START]
enter_subject() {
  local subject="$1" caption="$2" before_start="${3:-}" dialog
  dialog=$(wait_for_window "Dialog")
  wait_for_painted "$dialog" "$work/set-up.png"
  xdotool key --window "$dialog" ctrl+a
  xdotool type --window "$dialog" "$subject"
  # Return as a keyboard gives it (XTEST, to the focused dialog): a Return
  # sent to the window itself (XSendEvent) often closes the start message
  # too, the moment it opens.
  timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Return
  if [ -n "$before_start" ]; then
    wait_for_window "$caption" >/dev/null
    $before_start
  fi
  dismiss_message "$caption"
}

# The experimenter presses Return until the message box of that caption
# goes, and the experiment window has the focus again: without a window
# manager, a key that comes while the box is still taking the focus can be
# lost, and a person simply presses again.
dismiss_message() {
  local caption="$1"
  wait_for_window "$caption" >/dev/null
  for _ in $(seq 10); do
    xdotool key Return
    within 2 window_gone "$caption" && break
  done
  window_shown "$caption" && fail "the message \"$caption\" does not go away"
  wait_for_window "Experiment Window" >/dev/null
  # The main frame, active again once the box has closed, hands the focus on
  # to the experiment window.
  wait_for_focus "Experiment Window"
}

# A child's click: the button is held for a moment, as a finger does (the
# pause is the hold itself, not a wait for the program).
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
  after_answer "$shot"
}

# What follows an answer: the probe goes (a practice trial's face comes, or
# the blank), its first picture into SHOT-blank.png, then no face. Waiting
# for the face to go keeps the next trial from taking a practice face, lit
# at the centre, for its fixation cross.
after_answer() {
  wait_for_screen_change "$work/$1-probe.png"
  cp "$work/now.png" "$work/$1-blank.png"
  wait_for_screen dark "${face[@]}"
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


# True when some X client owns SELECTION (a compositing manager owns
# _NET_WM_CM_S<screen> while it composites). No command-line tool reads a
# selection's owner, so Xlib is asked directly.
selection_owned() {
  python3 - "$1" <<'PYTHON'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
display = x11.XOpenDisplay(None)
sys.exit(0 if display and x11.XGetSelectionOwner(display, x11.XInternAtom(display, sys.argv[1].encode(), 0)) else 1)
PYTHON
}

# A lab's face study in $work: faces.csv with 2 filler pairs (chair against
# lamp) and N critical pairs (angry against neutral), their pictures the
# sample pictures in stim/ under the lab's names, which have spaces.
#   write_face_catalogue N
write_face_catalogue() {
  local samples pick=0 type flagged_category flagged other_category other
  local catalogue='Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n'
  mapfile -t samples < <(ls "$work/stim/"*.jpg)
  while IFS=, read -r type flagged_category flagged other_category other; do
    cp "${samples[$pick]}" "$work/stim/$flagged.jpg"
    cp "${samples[$((pick + 1))]}" "$work/stim/$other.jpg"
    pick=$((pick + 2))
    catalogue+="$type,$flagged_category,$flagged,$other_category,$other\r\n"
  done < <(
    for n in 1 2; do echo "Filler,chair,chair $n,lamp,lamp $n"; done
    for n in $(seq "$1"); do echo "Critical,angry,angry $n,neutral,neutral $n"; done
  )
  printf "$catalogue" >"$work/faces.csv"
}

# --- natively on Wayland: the scripted compositor with a seat of its own ---
# (tests/person/compositor_seat.h). Its log, $SEAT_LOG, names the focused
# window, each press with its send time and what each shown buffer holds in
# the regions "cross" and "picture" (the library's, in the buffer's pixels:
# the 1920 x 1080 output shows the 1280 x 1024 canvas scaled by 1080/1024,
# 285 pixels from the left).
#   start_seat_compositor WORK COMPOSITOR  the compositor on socket $SEAT_SOCKET, no X server
#   fresh_work_on_seat WORK STIMULI COMPOSITOR  a fresh WORK with the sample pictures in WORK/run,
#                                   and the compositor
#   send COMMAND...                 commands to the seat, one a line
#   wait_for_log FROM PATTERN WHAT  until a line after line FROM of the log matches; AT = its number
#   start_on_seat DIR EXE [ARGS]    the program in folder DIR on the compositor; AT = the log's end
#   pass_set_up CAPTION             Return in the set-up dialog and in the start box of CAPTION
#   seat_click left|right           a child's click through the seat
start_seat_compositor() {
  local work="$1" compositor="$2"
  RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$RUNTIME_DIR"
  export XDG_RUNTIME_DIR="$RUNTIME_DIR"
  unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
  SEAT_SOCKET=brenzil-seat SEAT_LOG="$work/compositor.log"
  mkfifo "$work/seat-input"
  "$compositor" --socket "$SEAT_SOCKET" --input "$work/seat-input" --watch cross=907,487,105,105 \
    --watch picture=380,527,21,21 >"$SEAT_LOG" 2>"$work/compositor.err" &
  PIDS_TO_END+=("$!")
  wait_until 10 "the scripted compositor ready" grep -q '^ready$' "$SEAT_LOG"
  exec 4<>"$work/seat-input"
}

fresh_work_on_seat() {
  rm -rf "$1"
  mkdir -p "$1/run"
  "$2" "$1/run" >/dev/null || fail "the sample pictures could not be written"
  start_seat_compositor "$1" "$3"
}

send() { printf '%s\n' "$@" >&4; }

# The number of the first line after line FROM of the log that matches PATTERN.
line_after() {
  awk -v from="$1" -v pattern="$2" 'NR > from && $0 ~ pattern { print NR; found = 1; exit } END { exit !found }' \
    "$SEAT_LOG"
}

wait_for_log() {
  local from="$1" pattern="$2" what="$3"
  wait_until 30 "$what (a line /$pattern/ after line $from of the compositor's log)" line_after "$from" "$pattern" \
    >/dev/null
  AT=$(line_after "$from" "$pattern")
}

start_on_seat() {
  local dir="$1"
  shift
  AT=$(wc -l <"$SEAT_LOG")
  (cd "$dir" && WAYLAND_DISPLAY="$SEAT_SOCKET" exec "$@") >"$dir/program.log" 2>&1 &
  PROGRAM_PID=$!
  PIDS_TO_END+=("$PROGRAM_PID")
}

# The set-up dialog's Return takes the subject ID it offers.
pass_set_up() {
  wait_for_log "$AT" '^focus Dialog$' "the set-up dialog focused"
  wait_for_log "$AT" '^shown ' "the set-up dialog drawn"
  send "key 28 down" "key 28 up"
  wait_for_log "$AT" "^focus $1\$" "the start box focused"
  wait_for_log "$AT" '^shown ' "the start box drawn"
  send "key 28 down" "key 28 up"
  wait_for_log "$AT" '^focus Experiment Window$' "the experiment window focused"
}

# The button is held for a moment, as a finger does (the pause is the hold
# itself, not a wait for the program).
seat_click() {
  send "button $1 down"
  sleep 0.1
  send "button $1 up"
}

# --- sway 1.7 headless, which refuses root: as nobody, one 1280 x 1024
# output, its runtime folder in WORK; the pointer does not move the focus ---
#   start_sway WORK     false if its socket never came; sets SWAY_RUNTIME, SWAY_SOCKET
start_sway() {
  local work="$1"
  SWAY_RUNTIME="$work/sway-runtime"
  mkdir -p "$SWAY_RUNTIME"
  chown nobody:nogroup "$SWAY_RUNTIME"
  chmod 700 "$SWAY_RUNTIME"
  printf 'output HEADLESS-1 resolution 1280x1024\nfocus_follows_mouse no\n' >"$work/sway.conf"
  chmod 644 "$work/sway.conf"
  chmod o+x "$work"
  setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME="$SWAY_RUNTIME" XDG_RUNTIME_DIR="$SWAY_RUNTIME" \
    PATH=/usr/bin:/bin WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  PIDS_TO_END+=("$!")
  within 10 sway_socket_there || return 1
  SWAY_SOCKET=$(find "$SWAY_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' | head -1)
}

sway_socket_there() { [ -n "$(find "$SWAY_RUNTIME" -maxdepth 1 -type s -name 'wayland-*')" ]; }
