# Nothing doubled. A child answers the first trial and the experimenter
# stops the second with Esc; the moment the results file first grows, the
# program is killed (kill -9), in the middle of writing the experiment's
# files. Started again in the same folder, it finishes what was begun: the
# results file and the timing log hold the experiment once, 81 lines each
# (the header and 80 trials), with no line torn or twice.
#   bash test_exactly_once.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work=$(realpath -m "$3")
fresh_work_on_display "$work" "$stimuli" 1280x1024
journal="$work/Brenzil-journal.bin"
results="$work/O01.csv"
timing="$work/O01-timing.csv"

start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment O01
answer_trial space 1 o01-trial1
wait_for_screen lit "${cross[@]}"

# Watched without a pause, the file is caught as its first bytes arrive.
(
  deadline=$((SECONDS + 20))
  while [ ! -s "$results" ]; do [ "$SECONDS" -lt "$deadline" ] || exit 1; done
  kill -9 "$PROGRAM_PID"
) &
watcher=$!
PIDS_TO_END+=("$watcher")
xdotool key Escape
wait "$watcher" || fail "the results file was not written within 20 s of Esc"
status=0
wait "$PROGRAM_PID" 2>/dev/null || status=$?
[ "$status" -eq 137 ] || fail "the program was not killed while writing (exit status $status)"
echo "killed with $(stat -c %s "$results") bytes of results, $(stat -c %s "$timing" 2>/dev/null || echo 0) of timing," \
  "$([ -f "$journal" ] && echo "the journal still there" || echo "the journal gone")"

# Started again: a journal left behind is recovered, and its message
# (o01-recovered.png) names O01 and 2 / 80.
left_journal=no
[ -f "$journal" ] && left_journal=yes
start_program "$work" "$brenzil"
[ "$left_journal" = yes ] && close_box "$work/o01-recovered.png"
wait_for_window "DirectDraw Application" >/dev/null
wait_for_lines "$results" 81
wait_for_lines "$timing" 81
check_results "$results" 0
[ "$(wc -l <"$timing")" -eq 81 ] || fail "$timing has $(wc -l <"$timing") lines, expected 81"
[ "$(cut -d, -f4 "$timing" | tail -n 80 | sort -n | uniq | wc -l)" -eq 80 ] || fail "a trial of $timing is missing or twice"
wait_for_file_gone "$journal"

# File -> Exit.
exit_by_menu
echo "exactly-once test passed; screenshots in $work"
