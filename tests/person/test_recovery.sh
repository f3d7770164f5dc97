# Nothing finished is lost. A child answers four trials, then the program
# is killed (kill -9) during the fifth; started again in the same folder, it
# says what it recovered (a message box; see r01-recovered.png), and the
# results file holds the four answers and 76 unanswered trials. Then the X server goes away during an experiment: the
# program ends without crashing, and the next start, on a new X server,
# recovers that experiment's finished trials too.
#   bash test_recovery.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work=$(realpath -m "$3")
fresh_work_on_display "$work" "$stimuli" 1280x1024
journal="$work/Brenzil-journal.bin"

# --- kill -9 during the fifth trial --------------------------------------
start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment R01
answer_trial space 1 r01-trial1
answer_trial click 3 r01-trial2
answer_trial space 3 r01-trial3
answer_trial click 1 r01-trial4
wait_for_screen lit "${cross[@]}"
xdotool key space
wait_for_screen lit "${picture[@]}"
kill -9 "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
[ -f "$journal" ] || fail "no journal after the kill"
[ -e "$work/R01.csv" ] && fail "a results file before the experiment ended"

# Started again: the recovery's message (r01-recovered.png) names R01, 4 / 80
# and the results file.
start_program "$work" "$brenzil"
close_box "$work/r01-recovered.png"
wait_for_lines "$work/R01.csv" 81
check_results "$work/R01.csv" 0 1 1 0
wait_for_file_gone "$journal"

# --- the X server goes away during the third trial -----------------------
start_experiment R02
answer_trial space 3 r02-trial1
answer_trial space 1 r02-trial2
wait_for_screen lit "${cross[@]}"
kill -9 "$XVFB_PID"
status=0
within 20 process_gone "$PROGRAM_PID" || fail "the program lives on without its X server"
wait "$PROGRAM_PID" 2>/dev/null || status=$?
[ "$status" -lt 128 ] || fail "the program died of signal $((status - 128)) when the X server went away"
[ -f "$journal" ] || fail "no journal after the X server went away"
[ -e "$work/R02.csv" ] && fail "results written without the experimenter being told"
grep -q $'^subject = R02\r$' "$work/Vorlith.ini" || fail "the settings were not saved on the way out"

start_display 1280x1024
start_program "$work" "$brenzil"
close_box "$work/r02-recovered.png"
wait_for_lines "$work/R02.csv" 81
check_results "$work/R02.csv" 1 0
wait_for_file_gone "$journal"

# File -> Exit.
wait_for_window "DirectDraw Application" >/dev/null
exit_by_menu
echo "recovery test passed; screenshots in $work"
