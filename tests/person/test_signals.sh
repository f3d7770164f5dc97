# The program asked to end by a signal, as a shutdown or a closed terminal
# asks it. SIGTERM during the third trial (the pictures are up): the
# experiment ends as Esc in that trial ends it (two answers, 78 unanswered
# lines, the timing log beside them, no journal left), and the program exits
# with status 0 and its settings saved. SIGINT at the idle main frame: the
# same clean exit.
#   bash test_signals.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work=$(realpath -m "$3")
fresh_work_on_display "$work" "$stimuli" 1280x1024

# Sends SIGNAL to the program and waits until it has ended; its exit
# status goes into EXIT_STATUS.
end_with() {
  kill -"$1" "$PROGRAM_PID"
  within 20 process_gone "$PROGRAM_PID" || fail "the program did not end within 20 s of SIG$1"
  EXIT_STATUS=0
  wait "$PROGRAM_PID" || EXIT_STATUS=$?
}

start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment T01
answer_trial space 1 t01-trial1
answer_trial click 3 t01-trial2
wait_for_screen lit "${cross[@]}"
xdotool key space
wait_for_screen lit "${picture[@]}"
end_with TERM
[ "$EXIT_STATUS" -eq 0 ] || fail "the program exited with status $EXIT_STATUS after SIGTERM"
check_results "$work/T01.csv" 0 1
[ "$(wc -l <"$work/T01-timing.csv")" -eq 81 ] || fail "the timing log does not hold the experiment's 80 lines"
[ -e "$work/Brenzil-journal.bin" ] && fail "the journal stayed after its experiment was written"
grep -q $'^subject = T01\r$' "$work/Vorlith.ini" || fail "Vorlith.ini does not hold subject T01"

# Without a settings file the program starts with the default subject, and
# writes it at the exit the signal asks for.
rm "$work/Vorlith.ini"
start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
end_with INT
[ "$EXIT_STATUS" -eq 0 ] || fail "the program exited with status $EXIT_STATUS after SIGINT"
grep -q $'^subject = SBJ0000\r$' "$work/Vorlith.ini" || fail "the settings were not saved at SIGINT"
echo "signal test passed; screenshots in $work"
