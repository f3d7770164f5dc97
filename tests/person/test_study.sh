#!/usr/bin/env bash
# As a person would: the README's worked study, a lab's face study in
# English. The folder holds a catalogue file of 10 critical (angry against
# neutral) and 2 filler pairs (chair against lamp) with English picture names
# that have spaces (48 trials), 1500 ms pictures, 4 practice trials and
# language = en. The experimenter starts it (the set-up dialog and the start
# message in English); the child answers the 4 practice trials, each followed
# by its face; the experimenter starts the real trials; the child answers two
# of them, Esc stops it at the third fixation. The practice file holds the 4
# practice lines, the results file the 48 trials with the catalogue's own
# categories, its timing log the Study cell, and brenzil-report on the files
# names the bias toward angry. The screenshots (the dialog, a practice face,
# an English message box) stay in the work folder to be looked at.
#   bash test_study.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
fresh_work_on_display "$work" "$stimuli" 1280x1024

# The lab's pictures: sample pictures under the lab's names.
mapfile -t samples < <(ls "$work/stim/"*.jpg)
catalogue='Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n'
pick=0
lab_pair() {
  cp "${samples[$pick]}" "$work/stim/$3.jpg"
  cp "${samples[$((pick + 1))]}" "$work/stim/$5.jpg"
  pick=$((pick + 2))
  catalogue+="$1,$2,$3,$4,$5\r\n"
}
for n in 1 2; do lab_pair Filler chair "chair $n" lamp "lamp $n"; done
for n in $(seq 10); do lab_pair Critical angry "angry $n" neutral "neutral $n"; done
printf "$catalogue" >"$work/faces.csv"
printf 'subject = F01\r\nrandom_seed = 3\r\ncatalogue = faces.csv\r\npicture_ms = 1500\r\npractice_trials = 4\r\nlanguage = en\r\n' \
  >"$work/Vorlith.ini"

start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
xdotool mousemove 640 512 click 1
dialog=$(wait_for_window "Dialog")
wait_for_painted "$dialog" "$work/set-up-dialog.png"
enter_subject F01 "Start of the experiment"

# The practice: its blank screenshots show the face after each answer.
for n in 1 2 3 4; do answer_trial space 1 "practice$n"; done
dismiss_message "Start of the real trials"
answer_trial space 1 trial1
answer_trial click 3 trial2
wait_for_screen lit "${cross[@]}"
xdotool key Escape
wait_for_window_gone "Experiment Window"

practice="$work/F01-practice.csv"
[ -f "$practice" ] || fail "no practice file F01-practice.csv"
[ "$(wc -l <"$practice")" -eq 5 ] || fail "F01-practice.csv has $(wc -l <"$practice") lines, expected 5"
for row in 1 2 3 4; do
  [ "$(csv_cell "$practice" "$row" 5)" = Practice ] || fail "practice row $row is no Practice trial"
  [ "$(csv_cell "$practice" "$row" 12)" = 0 ] || fail "practice row $row answered left, Resp is $(csv_cell "$practice" "$row" 12)"
done
results="$work/F01.csv"
[ -f "$results" ] || fail "no results file F01.csv"
[ "$(wc -l <"$results")" -eq 49 ] || fail "F01.csv has $(wc -l <"$results") lines, expected 49"
grep -q Practice "$results" && fail "a practice line is in the results file"
for row in $(seq 48); do
  categories="$(csv_cell "$results" "$row" 7 | tr -d " "),$(csv_cell "$results" "$row" 8)"
  case "$categories" in
    angry,neutral | neutral,angry | chair,lamp | lamp,chair) ;;
    *) fail "row $row names the categories $categories" ;;
  esac
done
[ "$(csv_cell "$results" 1 12)" = 0 ] || fail "trial 1 answered left, Resp is $(csv_cell "$results" 1 12)"
[ "$(csv_cell "$results" 2 12)" = 1 ] || fail "trial 2 answered right, Resp is $(csv_cell "$results" 2 12)"
[ "$(csv_cell "$results" 3 12)" = -1 ] || fail "trial 3 was stopped, Resp is $(csv_cell "$results" 3 12)"
[ "$(wc -l <"$work/F01-timing.csv")" -eq 49 ] || fail "the timing log has not 48 trials"
study='"picture_ms=1500,blank_ms=1000,Critical=angry,neutral,Filler=chair,lamp"'
[ "$(grep -c ",$study"$'\r'\$ "$work/F01-timing.csv")" -eq 48 ] || fail "the timing lines do not end with the Study cell $study"

# The report reads the flagged category from the timing log's Study cell.
report="$(dirname "$stimuli")/brenzil-report"
"$report" "$results" >"$work/report.log" 2>&1 || fail "the report failed: $(cat "$work/report.log")"
grep -q "^  Bias toward angry (neutral - angry): " "$work/report.log" || fail "the report names no bias toward angry"
"$report" --summary "$work/summary.csv" "$results" >/dev/null 2>&1 || fail "the report's summary failed"
# Counted from the line's end: the Display cell before it holds quoted commas.
toward=$(tr -d '\r' <"$work/summary.csv" |
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "Toward") after = NF - i } NR == 2 { print $(NF - after) }')
[ "$toward" = angry ] || fail "Toward is not angry: $(cat "$work/summary.csv")"

# A catalogue that cannot be used: an English message box names its line.
printf 'Type,FlaggedCategory,Flagged,OtherCategory,Other\r\nCritical,angry,angry 1,neutral,\r\n' >"$work/faces.csv"
xdotool mousemove 640 512 click 1
box=$(wait_for_window "brenzil")
wait_for_painted "$box" "$work/catalogue-message.png"
window_shown Dialog && fail "the set-up opened with a bad catalogue"
timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for_window_gone "brenzil"
kill -TERM "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID"
echo "PASS"
