# An experimenter starts an experiment, a child answers two trials (one by
# the left button after a space at the fixation, one by the right button
# after a click at the fixation), then the experimenter stops it with Esc at
# the third fixation. Checks what the child saw, the marker keys that a
# program watching the keyboard received, and the results file.
#   bash test_experiment.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
fresh_work_on_display "$work" "$stimuli" 1280x1024
# A recording program running alongside: it sees every key of the X server.
xinput test-xi2 --root >"$work/keys.log" 2>&1 &
PIDS_TO_END+=("$!")

start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null

start_experiment P01
# The recorder heard the subject being typed: it listens from here on.
wait_until 20 "a key press in the recorder's log" grep -q RawKeyPress "$work/keys.log"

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

column() { csv_cell "$results" "$1" "$2"; }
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
s_code=$(xmodmap -pke | awk '$4 == "s" && !found {print $2; found = 1}')
e_code=$(xmodmap -pke | awk '$4 == "e" && !found {print $2; found = 1}')
key_presses() { awk '/RawKeyPress/ {getline; getline; print $2}' "$work/keys.log"; }
markers_heard() {
  [ "$(key_presses | grep -cx "$s_code")" -ge 2 ] && [ "$(key_presses | grep -cx "$e_code")" -ge 2 ]
}
within 10 markers_heard || true # counted exactly below, whatever came
presses=$(key_presses)
[ "$(grep -cx "$s_code" <<<"$presses")" -eq 2 ] || fail "the S marker was seen $(grep -cx "$s_code" <<<"$presses") times"
[ "$(grep -cx "$e_code" <<<"$presses")" -eq 2 ] || fail "the E marker was seen $(grep -cx "$e_code" <<<"$presses") times"

# File -> Exit, and the settings keep the subject of this experiment.
exit_by_menu
grep -q $'^subject = P01\r$' "$work/Vorlith.ini" || fail "Vorlith.ini does not hold subject P01"
echo "experiment test passed; screenshots in $work"
