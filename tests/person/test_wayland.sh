#!/usr/bin/env bash
# The display check on a Wayland desktop with no X server, as a person runs
# it in a terminal: under the scripted test compositor (hardware flags,
# 60 Hz) "brenzil --check-display" finds the onsets confirmed, a refresh of
# 16.667 ms and no frame missed, and writes nothing; with a late blank every
# 7th refresh it counts missed frames; without the hardware flags it exits 3
# naming the compositor's own clock; on CLOCK_MONOTONIC_RAW it is confirmed
# as on CLOCK_MONOTONIC. Under weston 10 headless (feedback without flags)
# and sway 1.7 headless (no feedback at all) it exits 3 with those reasons,
# within 30 s each.
#   bash test_wayland.sh BRENZIL BRENZIL_STIMULI WORKDIR PARTICIPANT COMPOSITOR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") work="$3" compositor=$(realpath "$5")
rm -rf "$work"
mkdir -p "$work/check"
RUNTIME_DIR=$(mktemp -d)
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP

# Runs the check in an empty folder on the compositor of SOCKET within 30 s;
# its output goes to OUT, its status and its seconds are echoed.
check_display() {
  local socket="$1" out="$2" status=0 start
  start=$(uptime_cs)
  (cd "$work/check" && WAYLAND_DISPLAY="$socket" exec timeout 30 "$brenzil" --check-display) >"$out" 2>"$out.err" ||
    status=$?
  echo "$status $((($(uptime_cs) - start) / 100))"
}

# The scripted compositor with ARGS on socket NAME; sets COMPOSITOR_PID.
start_scripted() {
  local name="$1"
  shift
  "$compositor" --socket "$name" "$@" >"$work/$name.log" 2>&1 &
  COMPOSITOR_PID=$!
  PIDS_TO_END+=("$COMPOSITOR_PID")
  within 10 grep -q '^ready$' "$work/$name.log" ||
    fail "the scripted compositor $* never said ready: $(cat "$work/$name.log")"
}

end_scripted() {
  kill "$COMPOSITOR_PID"
  wait "$COMPOSITOR_PID" 2>/dev/null || true
}

# The refresh line's mean and SD, in ms: "16.667 0.000".
refresh_of() { sed -n 's/^refresh: \([0-9.]*\) ms mean, \([0-9.]*\) ms SD.*/\1 \2/p' "$1"; }

# --- the scripted compositor with the hardware flags: confirmed ---
start_scripted confirmed
read -r status seconds <<<"$(check_display confirmed "$work/confirmed.txt")"
out=$(cat "$work/confirmed.txt")
[ "$status" = 0 ] || fail "exit $status under the scripted compositor: $out $(cat "$work/confirmed.txt.err")"
grep -q '^stack: Wayland, .*vsync hw-clock hw-completion$' <<<"$out" || fail "stack: $out"
grep -q '^device: Wayland$' <<<"$out" || fail "device: $out"
grep -q '^onset source: wayland$' <<<"$out" || fail "onset source: $out"
read -r mean sd <<<"$(refresh_of "$work/confirmed.txt")"
[ "$mean" = 16.667 ] || fail "refresh $mean ms, not 16.667: $out"
awk -v sd="$sd" 'BEGIN { exit !(sd < 0.01) }' || fail "refresh SD $sd ms: $out"
grep -q '^frames missed: 0$' <<<"$out" || fail "frames missed: $out"
[ "$(tail -1 "$work/confirmed.txt")" = "onsets confirmed by the Wayland compositor" ] || fail "verdict: $out"
[ -z "$(ls -A "$work/check")" ] || fail "the check wrote files: $(ls -A "$work/check")"
end_scripted

# --- a blank every 7th refresh that latches nothing: frames missed ---
start_scripted late --late-every 7
read -r status seconds <<<"$(check_display late "$work/late.txt")"
out=$(cat "$work/late.txt")
[ "$status" = 0 ] || fail "exit $status with late blanks: $out"
missed=$(sed -n 's/^frames missed: \([0-9]*\)$/\1/p' "$work/late.txt")
[ -n "$missed" ] && [ "$missed" -gt 0 ] || fail "no frame missed with a late blank every 7th refresh: $out"
end_scripted

# --- no hardware flags: the compositor's own clock ---
start_scripted noflags --flags none
read -r status seconds <<<"$(check_display noflags "$work/noflags.txt")"
out=$(cat "$work/noflags.txt")
[ "$status" = 3 ] || fail "exit $status without hardware flags: $out"
grep -q '^onset source: wayland-clock$' <<<"$out" || fail "onset source: $out"
tail -1 "$work/noflags.txt" | grep -q "^onsets NOT confirmed: the compositor's feedback has no hardware clock" ||
  fail "verdict: $out"
end_scripted

# --- the presentation clock CLOCK_MONOTONIC_RAW: converted, the same refresh ---
start_scripted raw --clock monotonic-raw
read -r status seconds <<<"$(check_display raw "$work/raw.txt")"
out=$(cat "$work/raw.txt")
[ "$status" = 0 ] || fail "exit $status on CLOCK_MONOTONIC_RAW: $out"
read -r mean sd <<<"$(refresh_of "$work/raw.txt")"
[ "$mean" = 16.667 ] || fail "refresh $mean ms on CLOCK_MONOTONIC_RAW: $out"
awk -v sd="$sd" 'BEGIN { exit !(sd < 0.01) }' || fail "refresh SD $sd ms on CLOCK_MONOTONIC_RAW: $out"
[ "$(tail -1 "$work/raw.txt")" = "onsets confirmed by the Wayland compositor" ] || fail "verdict: $out"
end_scripted

# --- weston 10 headless: feedback with no flags and seq 0 ---
weston --backend=headless-backend.so --socket=weston-check --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
PIDS_TO_END+=("$!")
wait_until 10 "weston's socket $RUNTIME_DIR/weston-check" test -e "$RUNTIME_DIR/weston-check"
read -r status seconds <<<"$(check_display weston-check "$work/weston.txt")"
out=$(cat "$work/weston.txt")
[ "$status" = 3 ] || fail "exit $status under weston: $out $(cat "$work/weston.txt.err")"
[ "$seconds" -le 30 ] || fail "the check took $seconds s under weston"
grep -q '^stack: Wayland, weston, ' <<<"$out" || fail "stack under weston: $out"
tail -1 "$work/weston.txt" | grep -q "^onsets NOT confirmed: the compositor's feedback has no hardware clock" ||
  fail "verdict under weston: $out"

# --- sway 1.7 headless, which refuses root: frame callbacks, never feedback ---
start_sway "$work" || fail "sway's socket never came: $(tail -5 "$work/sway.log")"
read -r status seconds <<<"$(check_display "$SWAY_SOCKET" "$work/sway.txt")"
out=$(cat "$work/sway.txt")
[ "$status" = 3 ] || fail "exit $status under sway: $out $(cat "$work/sway.txt.err")"
[ "$seconds" -le 30 ] || fail "the check took $seconds s under sway"
tail -1 "$work/sway.txt" | grep -q '^onsets NOT confirmed: no presentation feedback from this compositor' ||
  fail "verdict under sway: $out"
echo "PASS: $work"
