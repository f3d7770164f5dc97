# An experimenter starts Brenzil with --pilot, types a subject ID, passes the
# start message and watches the stand-in participant run three trials on a
# wide screen, with the pilot mark in the letter-box bar; Esc after the third
# answer stops it. The pilot file holds three answered lines, the
# subject's own file does not exist; the timing log says the order was the
# run's first. The report over the whole folder, as the README gives it,
# reads the pilot as a pilot.
#   bash test_pilot.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
# 1920 × 1080: the canvas, scaled by 1080/1024, leaves bars of 285 pixels at
# the left and the right.
fresh_work_on_display "$work" "$stimuli" 1920x1080
# Listening to the X server's input, as a recording program would: the
# stand-in's answers are button presses there.
xinput test-xi2 --root >"$work/input.log" 2>&1 &
PIDS_TO_END+=("$!")

start_program "$work" "$brenzil" --pilot
enter_subject "P09" "実験開始（パイロット）"

# Places on the screen: the canvas point (x, y) is at (285 + 1.0547 x, 1.0547 y).
cross=(910 490 100 100)
picture=(380 530 20 20)
mark=(8 8 96 24)
left_bar=(0 40 280 1040)

wait_for_screen lit "${cross[@]}"
cp "$work/now.png" "$work/pilot-fixation.png"
/usr/bin/convert "$work/pilot-fixation.png" -crop 200x80+0+0 +repage "$work/pilot-mark.png"
lit "$work/pilot-fixation.png" "${mark[@]}" || fail "no pilot mark in the corner of the bar"
lit "$work/pilot-fixation.png" "${left_bar[@]}" && fail "the bar is lit outside the mark"

wait_for_screen lit "${picture[@]}"
lit "$work/now.png" "${mark[@]}" || fail "the mark is gone at the pictures"

# Three trials run by themselves: the stand-in answers three times.
three_answers() { [ "$(grep -c "(RawButtonPress)" "$work/input.log" || true)" -ge 3 ]; }
wait_until 60 "the stand-in's third answer" three_answers
# Esc again and again from the blank of the third trial on, each followed by
# a look for the pilot file for 0.2 s: one comes at the fourth fixation
# before the stand-in's pause is over, or, if not, during the probe before
# its answer (an Esc of the pictures is forgotten).
for _ in $(seq 100); do
  xdotool key Escape
  within 0.2 test -f "$work/P09-pilot.csv" && break
done
wait_for_window_gone "Experiment Window"

results="$work/P09-pilot.csv"
[ -f "$results" ] || fail "no pilot file P09-pilot.csv"
[ -e "$work/P09.csv" ] && fail "a pilot wrote P09.csv"
[ "$(wc -l <"$results")" -eq 81 ] || fail "P09-pilot.csv has $(wc -l <"$results") lines, expected 81"
for row in 1 2 3; do
  resp=$(csv_cell "$results" "$row" 12) rt=$(csv_cell "$results" "$row" 13)
  [ "$resp" = 0 ] || [ "$resp" = 1 ] || fail "trial $row was not answered: Resp $resp"
  [ "$rt" -ge 300 ] && [ "$rt" -le 3000 ] || fail "trial $row: RT $rt is no child's"
done
for row in $(seq 4 80); do
  answer="$(csv_cell "$results" "$row" 12),$(csv_cell "$results" "$row" 13),$(csv_cell "$results" "$row" 14)"
  [ "$answer" = "-1,0,0" ] || fail "trial $row should be unanswered, is $answer"
done
[ "$(wc -l <"$work/P09-pilot-timing.csv")" -eq 81 ] || fail "no pilot timing log beside the pilot file"
place=$(/usr/bin/python3 -c 'import csv, sys; print(next(csv.DictReader(open(sys.argv[1], newline="")))["ExperimentInRun"])' \
  "$work/P09-pilot-timing.csv")
[ "$place" = 1 ] || fail "the timing log gives the pilot's place in the run as '$place', expected 1"

report="$(dirname "$stimuli")/brenzil-report"
summary="$work-summary.csv"
"$report" --summary "$summary" "$work"/*.csv >"$work/report.log" 2>&1 || fail "the report over the folder failed: $(cat "$work/report.log")"
[ "$(grep -c ",Pilot,P09," "$summary")" -eq 1 ] || fail "the summary does not mark the pilot: $(cat "$summary")"
echo "pilot: three trials run by the stand-in, the mark in the bar, Esc stopped it"
