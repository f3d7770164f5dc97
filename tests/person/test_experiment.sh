# An experimenter starts an experiment, a child answers two trials (one by
# the left button after a space at the fixation, one by the right button
# after a click at the fixation), then the experimenter stops it with Esc at
# the third fixation. Checks what the child saw, the marker keys that a
# program watching the keyboard received, and the results file.
#   bash test_experiment.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
rm -rf "$work"
mkdir -p "$work"
start_display 1280x1024
"$stimuli" "$work" >/dev/null || fail "the sample pictures could not be written"
# A recording program running alongside: it sees every key of the X server.
xinput test-xi2 --root >"$work/keys.log" 2>&1 &
PIDS_TO_END+=("$!")

start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null

# True when some pixel of the screenshot's rectangle (X, Y, W, H) is not black.
lit() {
  [ "$(/usr/bin/convert "$1" -crop "$4x$5+$2+$3" +repage -format "%[max]" info:)" != 0 ]
}

# Waits until the screen's rectangle (X, Y, W, H) is lit ("lit") or black
# ("dark"); the screenshot that showed it stays in now.png.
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

start_experiment P01

cross=(590 462 100 100)      # the fixation texture at the centre
picture=(90 500 20 20)       # inside every sample picture on the left

# A child's click: the button is held for a moment, as a finger does. (A
# press and release in the same instant would be taken in by one pump of
# the trial, which would see the button up again.)
press() {
  xdotool mousedown "$1"
  sleep 0.1
  xdotool mouseup "$1"
}

answer_trial() {  # answer_trial CONTINUE_INPUT BUTTON SHOT_PREFIX
  local continue_input="$1" button="$2" shot="$3"
  wait_for_screen lit "${cross[@]}"
  cp "$work/now.png" "$work/$shot-fixation.png"
  if [ "$continue_input" = space ]; then xdotool key space; else press 1; fi
  wait_for_screen lit "${picture[@]}"
  cp "$work/now.png" "$work/$shot-pictures.png"
  wait_for_screen dark "${picture[@]}"  # the boxes cover the pictures
  cp "$work/now.png" "$work/$shot-probe.png"
  press "$button"
  sleep 0.3
  screenshot "$work/$shot-blank.png"
}

answer_trial space 1 trial1
answer_trial click 3 trial2
wait_for_screen lit "${cross[@]}"
xdotool key Escape

# The experiment window goes and the main frame is back.
wait_for_window_gone "Experiment Window"

results="$work/P01.csv"
[ -f "$results" ] || fail "no results file P01.csv"
[ "$(wc -l <"$results")" -eq 81 ] || fail "P01.csv has $(wc -l <"$results") lines, expected 81"
[ "$(grep -c $'\r$' "$results")" -eq 81 ] || fail "not every line of P01.csv ends in CR LF"
head -1 "$results" | grep -q '^Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error' ||
  fail "P01.csv has no header"

column() { sed -n "$(($1 + 1))p" "$results" | tr -d '\r' | awk -F, -v c="$2" '{print $c}'; }
# Columns 12, 13, 14: Resp, RT, Error. TgtSide is column 11.
[ "$(column 1 12)" = 0 ] || fail "trial 1 answered left, Resp is $(column 1 12)"
[ "$(column 2 12)" = 1 ] || fail "trial 2 answered right, Resp is $(column 2 12)"
for row in 1 2; do
  rt=$(column "$row" 13)
  [ "$rt" -gt 20 ] && [ "$rt" -lt 10000 ] || fail "trial $row has RT $rt"
done
[ "$(column 1 14)" = "$(column 1 11)" ] || fail "trial 1: Error should be 1 exactly when the probe was right"
for row in $(seq 3 80); do
  [ "$(column "$row" 12),$(column "$row" 13),$(column "$row" 14)" = "-1,0,0" ] || fail "trial $row was not left unanswered"
done

# S at each picture onset, E at each probe onset: two of each.
sleep 0.2
presses=$(awk '/RawKeyPress/ {getline; getline; print $2}' "$work/keys.log")
s_code=$(xmodmap -pke | awk '$4 == "s" && !found {print $2; found = 1}')
e_code=$(xmodmap -pke | awk '$4 == "e" && !found {print $2; found = 1}')
[ "$(grep -cx "$s_code" <<<"$presses")" -eq 2 ] || fail "the S marker was seen $(grep -cx "$s_code" <<<"$presses") times"
[ "$(grep -cx "$e_code" <<<"$presses")" -eq 2 ] || fail "the E marker was seen $(grep -cx "$e_code" <<<"$presses") times"

# File -> Exit, and the settings keep the subject of this experiment.
xdotool key alt+f
sleep 0.3
xdotool key x
wait_for_exit "$PROGRAM_PID"
grep -q $'^subject = P01\r$' "$work/Vorlith.ini" || fail "Vorlith.ini does not hold subject P01"
echo "experiment test passed; screenshots in $work"
