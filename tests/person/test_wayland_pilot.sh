#!/usr/bin/env bash
# A pilot natively on a Wayland desktop with no X server: under the scripted
# test compositor with a seat of its own, the experimenter starts Brenzil
# with --pilot and takes the set-up and the start box with Return; the
# stand-in participant, whose presses are posted into the program's own
# queue (no Wayland client can type into another), runs three trials by
# itself; Esc stops it. The pilot files hold three answered lines with a
# child's reaction times, the onsets the compositor's presented times.
#   bash test_wayland_pilot.sh BRENZIL BRENZIL_STIMULI WORKDIR PARTICIPANT COMPOSITOR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3" compositor=$(realpath "$5")
fresh_work_on_seat "$work" "$stimuli" "$compositor"

start_on_seat "$work/run" "$brenzil" --pilot
pass_set_up "実験開始（パイロット）"
for trial in 1 2 3; do
  wait_for_log "$AT" ' picture=lit' "trial $trial's pictures"
  wait_for_log "$AT" ' picture=dark' "trial $trial's probe"
  wait_for_log "$AT" ' cross=dark picture=dark' "the blank after the stand-in's answer to trial $trial"
done
# Esc again and again from the blank of the third trial on, each followed by
# a look for the pilot file for 0.2 s: one comes at the fourth fixation
# before the stand-in's pause is over, or, if not, during the probe before
# its answer (an Esc of the pictures is forgotten).
results="$work/run/SBJ0000-pilot.csv" timing="$work/run/SBJ0000-pilot-timing.csv"
for _ in $(seq 100); do
  send "key 1 down" "key 1 up"
  within 0.2 test -f "$results" && break
done
wait_for_log "$AT" '^gone Experiment Window$' "the experiment window gone"
wait_for_lines "$results" 81
wait_for_lines "$timing" 81
[ -e "$work/run/SBJ0000.csv" ] && fail "a pilot wrote SBJ0000.csv"
answered=0
for row in $(seq 1 80); do
  resp=$(csv_cell "$results" "$row" 12) rt=$(csv_cell "$results" "$row" 13)
  [ "$resp" = -1 ] && continue
  answered=$((answered + 1))
  [ "$rt" -ge 300 ] && [ "$rt" -le 3000 ] || fail "trial $row: RT $rt is no child's"
done
[ "$answered" -ge 3 ] || fail "the stand-in answered $answered trials, not 3"
for row in 1 2 3; do
  [ "$(csv_cell "$timing" "$row" 21)" = wayland ] || fail "trial $row's onsets: $(sed -n "$((row + 1))p" "$timing")"
  [ "$(csv_cell "$timing" "$row" 22)" = 180 ] || fail "trial $row's PicFrames: $(sed -n "$((row + 1))p" "$timing")"
done
echo "PASS: $work"
