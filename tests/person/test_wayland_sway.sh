#!/usr/bin/env bash
# A session natively under sway 1.7 headless, as an unprivileged user runs
# it: sway's virtual keyboard and virtual pointer are the experimenter's and
# the child's hands, grim's screenshots of its output their eyes. The
# experimenter clicks the main frame's central text and takes the set-up and
# the start box with Return; a child answers two trials (a space, then a
# click at the fixation; left, then right at the probe) and the experimenter
# stops at the third fixation with Esc. The results file holds both answers
# and 78 unanswered trials; the timing log says the onsets were only handed
# over to sway (it gives no presentation feedback), not confirmed, on a
# wlroots stack. sway hides the start box behind the fullscreen experiment
# window, so the test focuses it through sway's command socket, as an
# experimenter would with sway's focus key. Skips (77) where sway cannot start.
#   bash test_wayland_sway.sh BRENZIL BRENZIL_STIMULI WORKDIR PARTICIPANT COMPOSITOR SWAY_INPUT
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3" sway_input=$(realpath "$6")
rm -rf "$work"
mkdir -p "$work/run"
"$stimuli" "$work/run" >/dev/null || fail "the sample pictures could not be written"
RUNTIME_DIR=$(mktemp -d)
chmod 700 "$RUNTIME_DIR"
export XDG_RUNTIME_DIR="$RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP

if ! start_sway "$work"; then
  echo "SKIP: sway 1.7 headless does not start here: $(tail -5 "$work/sway.log")"
  exit 77
fi
export WAYLAND_DISPLAY="$SWAY_SOCKET"

# The hands: commands into the input tool, one a line.
mkfifo "$work/input"
"$sway_input" 1280 1024 <"$work/input" >"$work/input.log" 2>&1 &
PIDS_TO_END+=("$!")
exec 4<>"$work/input"
wait_until 10 "sway's virtual keyboard and pointer" grep -q '^ready$' "$work/input.log"
# send COMMAND... returns once sway has taken them all (the tool says done).
sent=0
send() {
  printf '%s\n' "$@" >&4
  sent=$((sent + $#))
  wait_for_lines "$work/input.log" $((sent + 1)) 10
}

# The eyes: sway's output, as the screenshots of lib.sh look at it.
screenshot() { grim -l 0 "$1"; }
title_bar=(0 0 1280 20)     # the main frame's title bar, hidden under the experiment window
main_text=(540 525 200 15)  # the main frame's central text
dialog=(450 400 20 20)      # inside the set-up dialog, black on the main frame

start_program "$work/run" "$brenzil"
wait_for_screen lit "${main_text[@]}"
# The experimenter's click on the central text, again if nothing came of it:
# sway lays a new window out a moment after it has drawn it, and a press
# before that lands on no window. Then the pointer goes to a corner, where
# its arrow covers nothing the test looks at.
dialog_shown() { screen_is lit "${dialog[@]}"; }
for _ in $(seq 5); do
  send "move 640 532" "click left"
  within 3 dialog_shown && break
done
dialog_shown || fail "the click on the main frame opened no set-up dialog"
send "move 1279 1023"
send "key 28"
# sway shows no window over a fullscreen one but its own dialogs: the start
# box, the main frame's, stays hidden and unfocused behind the experiment
# window. The experimenter's sway key for the focus (here through sway's own
# command socket) brings it forward; then Return takes it.
wait_for_screen dark "${title_bar[@]}"
swaymsg_() { SWAYSOCK=$(find "$SWAY_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1) swaymsg "$@"; }
box_focused() { swaymsg_ -t get_tree | grep -q '"name": "実験開始"' && swaymsg_ '[title="^実験開始$"] focus' >/dev/null; }
wait_until 10 "the start box there to focus" box_focused
# Return until the box goes: a Return that comes before the focus does is lost,
# and a person presses again.
box_gone() { ! swaymsg_ -t get_tree | grep -q '"name": "実験開始"'; }
for _ in $(seq 10); do
  send "key 28"
  within 2 box_gone && break
done
box_gone || fail "the start box does not go away"

# One trial: INPUT (space or click) at the fixation, BUTTON at the probe.
sway_trial() {
  local input="$1" button="$2" shot="$3"
  wait_for_screen lit "${cross[@]}"
  if [ "$input" = space ]; then send "key 57"; else send "click left"; fi
  wait_for_screen lit "${picture[@]}"
  wait_for_screen dark "${picture[@]}" # the boxes cover the pictures
  cp "$work/now.png" "$work/$shot-probe.png"
  send "click $button"
  wait_for_screen_change "$work/$shot-probe.png"
}
sway_trial space left trial1
sway_trial click right trial2
wait_for_screen lit "${cross[@]}"
send "key 1"
wait_for_screen lit "${title_bar[@]}"

results="$work/run/SBJ0000.csv" timing="$work/run/SBJ0000-timing.csv"
wait_for_lines "$results" 81
wait_for_lines "$timing" 81
check_results "$results" 0 1
python3 - "$timing" <<'PYTHON' || fail "the timing log does not say the onsets were handed over to sway"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="cp932", newline="")))
bad = []
for row in rows[:2]:
    if row["OnsetSource"] != "handed-over":
        bad.append(f"trial {row['Trial']}: OnsetSource {row['OnsetSource']!r}")
    if not row["RTOnset"] or not row["PicDuration"]:
        bad.append(f"trial {row['Trial']}: no RTOnset or PicDuration")
stack = rows[0]["Stack"]
if not stack.startswith("Wayland, wlroots") or "onsets NOT confirmed" not in stack:
    bad.append(f"the stack cell: {stack!r}")
print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
PYTHON
echo "PASS: $work"
