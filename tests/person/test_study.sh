#!/usr/bin/env bash
# As a person would: a lab's own study in English. The folder holds a
# catalogue file of 1 critical and 1 filler pair with English picture names
# (8 trials), 1000 ms pictures, and language = en. The experimenter starts it
# (the set-up dialog and the start message in English), a child answers two
# trials, Esc stops it at the third fixation; the results file holds the 8
# trials with the catalogue's own categories, its timing log the Study cell,
# and brenzil-report names the bias toward angry. The screenshots of the dialog
# and of an English message box stay in the work folder to be looked at.
#   bash test_study.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
fresh_work_on_display "$work" "$stimuli" 1280x1024

# The lab's pictures: sample pictures under the lab's names.
cp "$work/stim/犬.jpg" "$work/stim/angry 1.jpg"
cp "$work/stim/ネコ.jpg" "$work/stim/neutral 1.jpg"
cp "$work/stim/白い椅子.jpg" "$work/stim/chair 1.jpg"
cp "$work/stim/茶色い机.jpg" "$work/stim/lamp 1.jpg"
printf 'Type,FlaggedCategory,Flagged,OtherCategory,Other\r\nCritical,angry,angry 1,neutral,neutral 1\r\nFiller,chair,chair 1,lamp,lamp 1\r\n' \
  >"$work/faces.csv"
printf 'subject = F01\r\nrandom_seed = 3\r\ncatalogue = faces.csv\r\npicture_ms = 1000\r\nlanguage = en\r\n' >"$work/Vorlith.ini"

start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
xdotool mousemove 640 512 click 1
wait_for_window "Dialog" >/dev/null
sleep 0.5
screenshot "$work/set-up-dialog.png"
enter_subject F01 "Start of the experiment"

answer_trial space 1 trial1
answer_trial click 3 trial2
wait_for_screen lit "${cross[@]}"
xdotool key Escape
wait_for_window_gone "Experiment Window"

results="$work/F01.csv"
[ -f "$results" ] || fail "no results file F01.csv"
[ "$(wc -l <"$results")" -eq 9 ] || fail "F01.csv has $(wc -l <"$results") lines, expected 9"
for row in $(seq 8); do
  categories="$(csv_cell "$results" "$row" 7 | tr -d " "),$(csv_cell "$results" "$row" 8)"
  case "$categories" in
    angry,neutral | neutral,angry | chair,lamp | lamp,chair) ;;
    *) fail "row $row names the categories $categories" ;;
  esac
done
[ "$(csv_cell "$results" 1 12)" = 0 ] || fail "trial 1 answered left, Resp is $(csv_cell "$results" 1 12)"
[ "$(csv_cell "$results" 2 12)" = 1 ] || fail "trial 2 answered right, Resp is $(csv_cell "$results" 2 12)"
[ "$(csv_cell "$results" 3 12)" = -1 ] || fail "trial 3 was stopped, Resp is $(csv_cell "$results" 3 12)"
[ "$(wc -l <"$work/F01-timing.csv")" -eq 9 ] || fail "the timing log has not 8 trials"
study='"picture_ms=1000,blank_ms=1000,Critical=angry,neutral,Filler=chair,lamp"'
[ "$(grep -c ",$study"$'\r'\$ "$work/F01-timing.csv")" -eq 8 ] || fail "the timing lines do not end with the Study cell $study"

# The report reads the flagged category from the timing log's Study cell.
report="$(dirname "$stimuli")/brenzil-report"
"$report" "$results" >"$work/report.log" 2>&1 || fail "the report failed: $(cat "$work/report.log")"
grep -q "^  Bias toward angry (neutral - angry): " "$work/report.log" || fail "the report names no bias toward angry"
"$report" --summary "$work/summary.csv" "$results" >/dev/null 2>&1 || fail "the report's summary failed"
[ "$(head -n 1 "$work/summary.csv" | tr -d '\r' | awk -F, '{print $(NF-1)}')" = Toward ] || fail "no Toward column"
[ "$(sed -n 2p "$work/summary.csv" | tr -d '\r' | awk -F, '{print $(NF-1)}')" = angry ] || fail "Toward is not angry"

# A catalogue that cannot be used: an English message box names its line.
printf 'Type,FlaggedCategory,Flagged,OtherCategory,Other\r\nCritical,angry,angry 1,neutral,\r\n' >"$work/faces.csv"
xdotool mousemove 640 512 click 1
box=$(wait_for_window "brenzil")
sleep 0.5
screenshot "$work/catalogue-message.png"
xdotool search --onlyvisible --name "^Dialog\$" >/dev/null 2>&1 && fail "the set-up opened with a bad catalogue"
timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for_window_gone "brenzil"
kill -TERM "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID"
echo "PASS"
