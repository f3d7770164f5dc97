#!/usr/bin/env bash
# The display check a lab runs once, as a person runs it in a terminal: on
# Xvfb alone, "brenzil --check-display" finds the onsets confirmed and exits
# 0, writing nothing; with a compositing manager (xcompmgr) on the same
# server it names the compositor and exits 3, and a short experiment there
# writes "composited" as its onset source, with the stack in its timing log.
#   bash test_check_display.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
rm -rf "$work"
mkdir -p "$work/check"
start_display 1280x1024

# Runs the check in an empty folder; its output goes to OUT, its status is
# echoed.
check_display() {
  local out="$1" status=0
  (cd "$work/check" && exec timeout 60 "$brenzil" --check-display) >"$out" 2>&1 || status=$?
  echo "$status"
}

status=$(check_display "$work/alone.txt")
[ "$status" = 0 ] || fail "exit $status without a compositor: $(cat "$work/alone.txt")"
grep -q '^stack: Xvfb [0-9.]*, no compositor' "$work/alone.txt" || fail "no stack: $(cat "$work/alone.txt")"
grep -q '^onset source: present$' "$work/alone.txt" || fail "not present: $(cat "$work/alone.txt")"
grep -q '^refresh: 16\.[5-8][0-9]* ms mean' "$work/alone.txt" || fail "not 60 Hz: $(cat "$work/alone.txt")"
[ "$(tail -1 "$work/alone.txt")" = "onsets confirmed by the X server" ] || fail "verdict: $(cat "$work/alone.txt")"
[ -z "$(ls -A "$work/check")" ] || fail "the check wrote files: $(ls -A "$work/check")"

xcompmgr >"$work/xcompmgr.log" 2>&1 &
PIDS_TO_END+=("$!")
# It composites once it owns the screen's compositing-manager selection
# (its window, named, comes a moment before).
wait_until 20 "xcompmgr owning _NET_WM_CM_S0" selection_owned _NET_WM_CM_S0
status=$(check_display "$work/composited.txt")
[ "$status" = 3 ] || fail "exit $status under xcompmgr: $(cat "$work/composited.txt")"
grep -q '^stack: Xvfb [0-9.]*, compositor xcompmgr' "$work/composited.txt" || fail "$(cat "$work/composited.txt")"
grep -q '^onset source: composited$' "$work/composited.txt" || fail "$(cat "$work/composited.txt")"
tail -1 "$work/composited.txt" | grep -q '^onsets NOT confirmed: the compositing manager xcompmgr ' ||
  fail "verdict: $(cat "$work/composited.txt")"

# A short experiment under the compositor: Esc at the first fixation.
"$stimuli" "$work" >/dev/null || fail "the sample pictures could not be written"
start_program "$work" "$brenzil"
wait_for_window "DirectDraw Application" >/dev/null
start_experiment C01
wait_for_screen lit "${cross[@]}"
xdotool key Escape
timing="$work/C01-timing.csv"
wait_for_lines "$timing" 81
head -1 "$timing" | tr -d '\r' | grep -q ',OnsetSource,PicFrames,LateFrames,SeedUsed,ExperimentInRun,Stack$' ||
  fail "header: $(head -1 "$timing")"
line=$(sed -n 2p "$timing" | tr -d '\r')
grep -q ',composited,' <<<"$line" || fail "the onsets are not composited: $line"
grep -q '"Xvfb [0-9.]*, compositor xcompmgr, copy; onsets NOT confirmed: ' <<<"$line" || fail "no stack: $line"
echo "PASS: $work"
