#!/usr/bin/env bash
# A whole session natively on a Wayland desktop with no X server, as a
# person runs it: under the scripted test compositor with a seat of its own
# (hardware flags, 60 Hz), the experimenter clicks the main frame's central
# square, takes the set-up and the start box with Return, a child answers
# three trials (left, right, left; a space or a click at each fixation) and
# the experimenter stops at the fourth fixation with Esc. The results file,
# the timing log and the status line are written as on X11; every onset is
# a presented time the compositor gave, PicFrames the interval's refreshes,
# RT the floor of RTOnset, each answer's stamp within 2 ms after the
# compositor sent the press, and no marker key stamped (none can go out).
# Then with an Xwayland beside the compositor: the display check says the
# marker keys go there, and a recording program on Xwayland hears S and E.
#   bash test_wayland_session.sh BRENZIL BRENZIL_STIMULI WORKDIR PARTICIPANT COMPOSITOR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3" compositor=$(realpath "$5")
fresh_work_on_seat "$work" "$stimuli" "$compositor"

# The program in folder DIR, from its start to the first fixation: the
# experimenter's click on the main frame's central square, Return in the
# set-up dialog (the subject ID it offers) and in the start box.
begin_session() {
  start_on_seat "$1" "$brenzil"
  wait_for_log "$AT" '^focus DirectDraw Application$' "the main frame focused"
  # A frame of the main frame shown before the click lands on it.
  wait_for_log "$AT" '^shown ' "the main frame drawn"
  send "move 960 540" "button left down" "button left up"
  pass_set_up "実験開始"
}

# Esc at the next fixation; returns once the experiment window has gone.
stop_at_fixation() {
  wait_for_log "$AT" ' cross=lit' "the fixation cross to stop at"
  send "key 1 down" "key 1 up"
  wait_for_log "$AT" '^gone Experiment Window$' "the experiment window gone"
}

# One trial: a space or a click at the fixation, the answer at the probe.
trial() {
  local fixation="$1" answer="$2"
  wait_for_log "$AT" ' cross=lit' "trial's fixation cross"
  if [ "$fixation" = space ]; then send "key 57 down" "key 57 up"; else seat_click left; fi
  wait_for_log "$AT" ' picture=lit' "the trial's pictures"
  wait_for_log "$AT" ' picture=dark' "the trial's probe"
  # A child's reaction time (the time itself, not a wait for the program).
  sleep 0.3
  seat_click "$answer"
  wait_for_log "$AT" ' cross=dark picture=dark' "the blank after the answer"
}

begin_session "$work/run"
trial space left
trial click right
trial space left
stop_at_fixation

results="$work/run/SBJ0000.csv" timing="$work/run/SBJ0000-timing.csv"
wait_for_lines "$results" 81
wait_for_lines "$timing" 81
check_results "$results" 0 1 0
wait_until 10 "the status line" grep -q '^brenzil: SBJ0000: 試行 4（全 80 試行）で Esc により中止、回答 3 — SBJ0000.csv, SBJ0000-timing.csv$' "$work/run/program.log"
grep -q 'without Xwayland: no marker key goes out' "$work/run/program.log" ||
  fail "no word on the marker keys: $(cat "$work/run/program.log")"

python3 - "$results" "$timing" "$SEAT_LOG" <<'PYTHON' || fail "the timing log does not match the compositor's times"
import csv, math, sys
results, timing, log = sys.argv[1:]
rows = list(csv.DictReader(open(timing, encoding="cp932", newline="")))
answers = list(csv.reader(open(results, encoding="cp932", newline="")))[1:]
shown = {int(line.split()[1]) for line in open(log) if line.startswith("shown ")}
sent = [int(line.split()[4]) for line in open(log) if line.startswith("sent button ") and " down " in line]
bad = []
def absolute(row, column):
    return round(float(row["Origin"]) * 1e9 + float(row[column]) * 1e6)
for n, row in enumerate(rows[:3], 1):
    for column in ("PicOnset", "ProbeOnset"):
        at = absolute(row, column)
        if not any(abs(at - s) <= 2000 for s in shown):
            bad.append(f"trial {n}: {column} {row[column]} is no presented time")
    if row["PicFrames"] != "180":
        bad.append(f"trial {n}: PicFrames {row['PicFrames']}, not 180")
    if row["OnsetSource"] != "wayland":
        bad.append(f"trial {n}: OnsetSource {row['OnsetSource']}")
    if row["SSent"] or row["ESent"]:
        bad.append(f"trial {n}: a marker key stamped: SSent {row['SSent']!r}, ESent {row['ESent']!r}")
    if int(answers[n - 1][12]) != math.floor(float(row["RTOnset"])):
        bad.append(f"trial {n}: RT {answers[n - 1][12]} is not floor(RTOnset {row['RTOnset']})")
    press = absolute(row, "Press")
    after = [press - s for s in sent if 0 <= press - s]
    if not after or min(after) > 2_000_000:
        bad.append(f"trial {n}: Press {row['Press']} not within 2 ms after a press the compositor sent")
for row in rows[3:]:
    if row["PicOnset"] or row["Press"]:
        bad.append(f"trial {row['Trial']}: stamps of a trial that never ran")
print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
PYTHON
# The experimenter ends the program (SIGTERM, as a desktop's logout does).
kill "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID"

# The display check says where the marker keys go.
check_markers() {
  mkdir -p "$work/check"
  (cd "$work/check" && WAYLAND_DISPLAY="$SEAT_SOCKET" exec timeout 30 "$brenzil" --check-display) >"$work/check.txt" \
    2>&1 || true
  grep -q "^marker keys: $1" "$work/check.txt" || fail "the check's marker line: $(cat "$work/check.txt")"
}
check_markers "none (a Wayland desktop without Xwayland)"

# --- an Xwayland beside the compositor, as a GNOME or KDE session has: the
# marker keys go into it, where a recording program on X hears them ---
WAYLAND_DISPLAY="$SEAT_SOCKET" Xwayland -rootless -noreset -displayfd 5 5>"$RUNTIME_DIR/xwayland-number" \
  >"$work/xwayland.log" 2>&1 &
PIDS_TO_END+=("$!")
wait_until 10 "Xwayland's display number" test -s "$RUNTIME_DIR/xwayland-number"
export DISPLAY=":$(head -1 "$RUNTIME_DIR/xwayland-number")"
xinput test-xi2 --root >"$work/keys.log" 2>&1 &
PIDS_TO_END+=("$!")
# The recorder listens once a key typed into Xwayland reaches it.
heard_shift() {
  xdotool key shift
  grep -q RawKeyPress "$work/keys.log"
}
wait_until 10 "the recorder on Xwayland listening" heard_shift
check_markers "S and E into Xwayland"

mkdir -p "$work/run2"
"$stimuli" "$work/run2" >/dev/null || fail "the sample pictures could not be written"
begin_session "$work/run2"
trial space left
stop_at_fixation
timing2="$work/run2/SBJ0000-timing.csv"
wait_for_lines "$timing2" 81
grep -q 'The marker keys go into its Xwayland' "$work/run2/program.log" ||
  fail "no word on Xwayland: $(cat "$work/run2/program.log")"
for column in 11 13; do
  [ -n "$(csv_cell "$timing2" 1 "$column")" ] || fail "no marker key stamped with Xwayland: $(sed -n 2p "$timing2")"
done
# The recorder's key presses, by key code: S is 39, E 26 on Xwayland's us keymap.
pressed() { awk '/RawKeyPress/ { raw = 1 } raw && /detail:/ { print $2; raw = 0 }' "$work/keys.log"; }
heard_markers() { pressed | grep -qx 39 && pressed | grep -qx 26; }
wait_until 10 "the S and E keys heard on Xwayland (heard: $(pressed | tr '\n' ' '))" heard_markers
echo "PASS: $work"
