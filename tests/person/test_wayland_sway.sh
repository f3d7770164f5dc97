#!/usr/bin/env bash
# A session natively under sway 1.7 headless, as an unprivileged user runs
# it: sway's virtual keyboard and virtual pointer are the experimenter's and
# the child's hands, grim's screenshots of its output their eyes. The
# experimenter clicks the main frame's central text, takes the set-up with
# Return and clicks OK in the start box, which stands over the experiment
# window; a child answers two trials (a space, then a
# click at the fixation; left, then right at the probe) and the experimenter
# stops at the third fixation with Esc. The results file holds both answers
# and 78 unanswered trials; the timing log says the onsets were only handed
# over to sway (it gives no presentation feedback), not confirmed, on a
# wlroots stack, with every stamp there. Skips (77) where sway cannot start.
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
# The start box must stand over the full-screen experiment window, where the
# experimenter sees it: sway shows over a full-screen window only that
# window's own dialogs. sway maps it without the keyboard focus, so the
# experimenter clicks its OK button (its place read from sway's tree, as the
# experimenter's eyes find it).
wait_for_screen dark "${title_bar[@]}"
swaymsg_() { SWAYSOCK=$(find "$SWAY_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1) swaymsg "$@"; }
start_box() {
  swaymsg_ -t get_tree | python3 -c "$(
    cat <<'PYTHON'
import json, sys
def find(node):
    rect = node["rect"]
    if node.get("name") == "実験開始" and node.get("visible"):
        return f"{rect['x'] + rect['width'] - 50} {rect['y'] + rect['height'] - 25}"
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found
print(find(json.load(sys.stdin)) or "")
PYTHON
  )"
}
box_shown() { [ -n "$(start_box)" ]; }
wait_until 10 "the start box shown over the experiment window" box_shown
wait_for_screen lit 560 480 160 60
cp "$work/now.png" "$work/start-box.png"
box_gone() { ! swaymsg_ -t get_tree | grep -q '"name": "実験開始"'; }
send "move $(start_box)" "click left"
wait_until 10 "the start box gone after its OK was clicked" box_gone
send "move 1279 1023"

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
    # sway answers no frame: each onset is the frame's hand-over, and the
    # first fixation's too, the origin of every stamp.
    for column in ("Origin", "FixOnset", "PicOnset", "ProbeOnset", "Press", "RTOnset", "PicDuration"):
        if not row[column]:
            bad.append(f"trial {row['Trial']}: no {column}")
stack = rows[0]["Stack"]
if not stack.startswith("Wayland, wlroots") or "onsets NOT confirmed" not in stack:
    bad.append(f"the stack cell: {stack!r}")
print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
PYTHON
echo "PASS: $work"
