#!/usr/bin/env bash
# As a person would: a lab's small study whose Vorlith.ini an old editor saved
# with CR alone at each line's end; the experimenter starts it with the
# subject ID the file fills in. While its trials run, the display check and
# a second Brenzil are started from another folder: each ends with status 1
# and its reason on standard error, shows no window, and the child's window
# keeps the keyboard focus; the trials go on. Afterwards the results file
# holds the lab's 16 trials with its own categories, and Vorlith.ini every
# key it held.
#   bash test_no_window_over.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work=$(realpath -m "$3")
fresh_work_on_display "$work" "$stimuli" 1280x1024
export HOME="$work/home" XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"

write_face_catalogue 2
keys=("subject = N01" "random_seed = 3" "catalogue = faces.csv" "picture_ms = 1500" "blank_ms = 500" "language = ja")
printf '%s\r' "${keys[@]}" >"$work/Vorlith.ini"

start_program "$work" "$brenzil"
frame=$(wait_for_window "DirectDraw Application")
wait_for_painted "$frame" "$work/main-frame.png"
xdotool mousemove 640 512 click 1
dialog=$(wait_for_window "Dialog")
wait_for_painted "$dialog" "$work/set-up.png"
# The subject ID as the settings file filled it in.
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
dismiss_message "実験開始"
answer_trial space 1 n01-trial1
wait_for_screen lit "${cross[@]}"

mkdir -p "$work/other"
for run in "--check-display" ""; do
  status=0
  # shellcheck disable=SC2086 # no argument at all for the second program
  (cd "$work/other" && timeout 20 "$brenzil" $run) >"$work/other/said.log" 2>&1 || status=$?
  what=${run:-a second brenzil}
  [ "$status" -eq 1 ] || fail "$what from another folder ended with $status, expected 1: $(cat "$work/other/said.log")"
  grep -q "実験の試行を実行中" "$work/other/said.log" || fail "$what did not say why: $(cat "$work/other/said.log")"
  [ "$(xdotool search --onlyvisible --name "^Experiment Window\$" | wc -l)" -eq 1 ] ||
    fail "$what showed an experiment window of its own"
  [ "$(xdotool search --onlyvisible --name "^DirectDraw Application\$" | wc -l)" -eq 1 ] ||
    fail "$what showed a main window of its own"
  wait_for_focus "Experiment Window"
done
[ -e "$work/other/Vorlith.ini" ] && fail "a program that showed nothing wrote settings"

answer_trial click 3 n01-trial2
wait_for_screen lit "${cross[@]}"
xdotool key Escape
wait_for_window_gone "Experiment Window"
results="$work/N01.csv"
[ -f "$results" ] || fail "no results file N01.csv: the lab study did not run"
[ "$(wc -l <"$results")" -eq 17 ] || fail "N01.csv has $(wc -l <"$results") lines, expected the header and the lab's 16 trials"
[ "$(csv_cell "$results" 1 12),$(csv_cell "$results" 2 12)" = "0,1" ] || fail "the answers are not those given"
grep -Eq ',(angry|neutral|chair|lamp),' "$results" || fail "the results do not hold the lab's categories"
wait_for_window "DirectDraw Application" >/dev/null
exit_by_menu
for key in "${keys[@]}"; do
  name=${key%% =*}
  grep -q "^$name = " "$work/Vorlith.ini" || fail "Vorlith.ini lost $name at exit: $(tr '\r' '|' <"$work/Vorlith.ini")"
done
echo "no-window-over test passed; screenshots in $work"
