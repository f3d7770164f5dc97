# A child answers four trials, played by brenzil-test-participant: an X
# client beside the program that clicks at moments it notes on
# CLOCK_MONOTONIC, hears the marker keys as a recording program does, and
# hears the X server confirm each frame shown on the experiment window
# (Present's completion events). It presses Esc at the fifth fixation. The
# timing log must agree with what that client did and heard
# (check_timing.py says how closely).
#   bash test_timing.sh BRENZIL BRENZIL_STIMULI WORKDIR PARTICIPANT
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3" participant=$(realpath "$4")
trials=4
# Each run draws other delays; PARTICIPANT_SEED=<seed> repeats a run.
seed="${PARTICIPANT_SEED:-$RANDOM}"
fresh_work_on_display "$work" "$stimuli" 1280x1024
prompt_display
start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment T01

echo "participant seed $seed"
# The participant measures: it runs at real-time priority where the system
# allows it, so that a busy machine does not make it late with its own notes,
# below the X server's, so that it does not keep the server from handing
# the same event to the program.
realtime=()
chrt -f 5 true 2>/dev/null && realtime=(chrt -f 5)
window=$(wait_for_window "Experiment Window")
"${realtime[@]}" "$participant" "$work/participant.log" "$trials" "$seed" "$window" 2>"$work/participant.err" &
participant_pid=$!
PIDS_TO_END+=("$participant_pid")
# One look at the first trial's pictures, kept for whoever reads the run:
# taken once the participant has heard their marker, and only once, so that
# the look does not hold up the X server while it is timed.
picture_marker_heard() { grep -q '^key S ' "$work/participant.log"; }
wait_until 30 "the first picture marker at the participant" picture_marker_heard
screenshot "$work/pictures.png"
# Scheduling class of each of the program's threads, "name class" per line.
schedules() { ps -L -o comm=,cls= -p "$PROGRAM_PID"; }
during=$(schedules)
wait "$participant_pid" || fail "the participant gave up: $(cat "$work/participant.err")"

# Esc at the fixation ends the experiment; the files are written before the
# window goes. An Esc that came during the blank was lost: the experimenter
# presses it again.
escape_until_window_gone
for file in T01.csv T01-timing.csv; do
  [ -f "$work/$file" ] || fail "no $file"
done
# Real-time priority only while the trials run (where the system grants it).
if [ ${#realtime[@]} -gt 0 ]; then
  grep -q "^QXcbEventQueue *FF" <<<"$during" || fail "Qt's event reader did not run at real-time priority: $during"
fi
after=$(schedules)
grep -q " FF$" <<<"$after" && fail "a thread kept real-time priority after the experiment: $after"
python3 "$(dirname "$0")/check_timing.py" "$work/T01.csv" "$work/T01-timing.csv" "$work/participant.log" "$trials" ||
  fail "the timing log disagrees with the participant (seed $seed); files in $work"
echo "timing test passed; files in $work"
