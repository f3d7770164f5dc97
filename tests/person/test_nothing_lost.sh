# Nothing answered is lost, and nothing is written twice or made up.
# 1. kill -9 300 ms after an answer, in the blank screen: the next start
#    recovers that trial as answered.
# 2. A second Brenzil started in the folder in the middle of an experiment,
#    after Brenzil.lock was deleted: it opens no window (its reason on
#    standard error, status 1), the experiment window keeps the focus, the
#    next trial runs, and the results file holds the experiment once.
# 3. practice_trials = 2, kill -9 in the second practice trial: the next
#    start writes the first practice trial's line into the practice file,
#    and nothing into the results file.
# Pictures of 2 s (a screenshot may take a few hundred ms on a busy
# machine) and short blanks keep it quick.
#   bash test_nothing_lost.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work=$(realpath -m "$3")
fresh_work_on_display "$work" "$stimuli" 1280x1024
journal="$work/Brenzil-journal.bin"

kill_program() {
  kill -9 "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
}


# --- 1. kill -9 in the blank, 300 ms after the answer ---------------------
printf 'picture_ms = 2000\r\nblank_ms = 1000\r\n' >"$work/Vorlith.ini"
start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment L01
wait_for_screen lit "${cross[@]}"
xdotool key space
wait_for_screen lit "${picture[@]}"
wait_for_screen dark "${picture[@]}"
xdotool mousedown 1
sleep 0.3 # the kill comes 300 ms after the answer: the time is what is tested
kill_program
xdotool mouseup 1
[ -f "$journal" ] || fail "no journal after the kill"

start_program "$work" "$brenzil"
close_box "$work/l01-recovered.png"
wait_for_lines "$work/L01.csv" 81
check_results "$work/L01.csv" 0
wait_for_file_gone "$journal"

# --- 2. a second program in the middle of an experiment -------------------
start_experiment L02
answer_trial space 1 l02-trial1
wait_for_screen lit "${cross[@]}"
rm -f "$work/Brenzil.lock"
status=0
(cd "$work" && timeout 20 "$brenzil") >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the second program ended with status $status, expected 1: $(cat "$work/second.log")"
grep -q "Brenzil" "$work/second.log" || fail "the second program did not say why: $(cat "$work/second.log")"
window_shown brenzil && fail "a message box covers the experiment"
wait_for_focus "Experiment Window"
answer_trial space 3 l02-trial2
wait_for_screen lit "${cross[@]}"
xdotool key Escape
wait_for_lines "$work/L02.csv" 81
check_results "$work/L02.csv" 0 1
wait_for_file_gone "$journal"
wait_for_window "DirectDraw Application" >/dev/null
exit_by_menu

# --- 3. kill -9 in the second practice trial -------------------------------
printf 'picture_ms = 2000\r\nblank_ms = 300\r\npractice_trials = 2\r\n' >"$work/Vorlith.ini"
start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment L03
wait_for_screen lit "${cross[@]}"
xdotool key space
wait_for_screen lit "${picture[@]}"
wait_for_screen dark "${picture[@]}"
cp "$work/now.png" "$work/l03-probe.png"
press 1
after_answer l03
wait_for_screen lit "${cross[@]}"
xdotool key space
wait_for_screen lit "${picture[@]}"
kill_program

start_program "$work" "$brenzil"
close_box "$work/l03-recovered.png"
practice="$work/L03-practice.csv"
wait_for_lines "$practice" 2
[ "$(wc -l <"$practice")" -eq 2 ] || fail "$practice has $(wc -l <"$practice") lines, expected the header and one trial"
[ "$(csv_cell "$practice" 1 5)" = Practice ] || fail "the practice line is $(sed -n 2p "$practice")"
[ "$(csv_cell "$practice" 1 12)" = 0 ] || fail "the practice trial's answer is $(csv_cell "$practice" 1 12)"
[ -e "$work/L03.csv" ] && fail "a results file for an experiment that never began"
wait_for_file_gone "$journal"
wait_for_window "DirectDraw Application" >/dev/null
exit_by_menu
echo "nothing-lost test passed; screenshots in $work"
