#!/usr/bin/env bash
# Markers as a recording program hears them: the program runs TRIALS trials
# (80 by default) under Xvfb with the X server at real-time priority, played
# by brenzil-test-participant, which also listens to the marker keys as an
# EEG recorder or eye tracker beside the program would. With BUSY=1 two
# spinning shells keep both cores busy. The study's intervals are short
# (picture_ms 500, blank_ms 300) so that 80 trials take a couple of minutes;
# the markers' path is the same as with 3000 ms.
# Prints, in ms, p50 / p99 / max of
#   S heard − PicOnset, E heard − ProbeOnset   (the screen's UST to the key-down
#                                              heard by the outside client;
#                                              target p99 ≤ 2 ms)
#   SSent − PicOnset, ESent − ProbeOnset        (UST to the key-down handed over)
# and the share of trials with LateFrames 0 and with PicFrames the interval asks.
#   bash bench/marker_heard_x11.sh BUILD_DIR [TRIALS] [BUSY]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/person/lib.sh"
build=$(realpath "$1") trials="${2:-80}" busy="${3:-0}"
work=$(mktemp -d)
fresh_work_on_display "$work" "$build/brenzil-stimuli" 1280x1024
prompt_display
printf 'subject = M01\r\npicture_ms = 500\r\nblank_ms = 300\r\nlanguage = en\r\n' >"$work/Vorlith.ini"
if [ "$busy" = 1 ]; then
  for _ in 1 2; do
    (while :; do :; done) &
    PIDS_TO_END+=("$!")
  done
fi
start_program "$work" "$build/brenzil"
wait_for_window "DirectDraw Application" >/dev/null
xdotool mousemove 640 512 click 1
enter_subject M01 "Start of the experiment"
realtime=()
chrt -f 5 true 2>/dev/null && realtime=(chrt -f 5)
window=$(wait_for_window "Experiment Window")
"${realtime[@]}" "$build/tests/person/brenzil-test-participant" "$work/participant.log" "$trials" 1 "$window" \
  2>"$work/participant.err" || fail "the participant gave up: $(cat "$work/participant.err")"
escape_until_window_gone
python3 - "$work/M01-timing.csv" "$work/participant.log" "$trials" <<'PY'
import csv, statistics, sys
timing_path, participant_path, trials = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(timing_path, encoding="cp932", newline="") as f:
    lines = [l for l in csv.DictReader(f) if l["ProbeOnset"]][:trials]
keys = {"S": [], "E": []}
with open(participant_path) as f:
    for line in f:
        fields = line.split()
        if fields[0] == "key":
            keys[fields[1]].append(int(fields[2]))
def at(line, column):
    return float(line["Origin"]) * 1e3 + float(line[column])
def show(name, values):
    values = sorted(values)
    p = lambda q: values[min(len(values) - 1, int(q * (len(values) - 1)))]
    print(f"{name:28s} p50 {p(0.5):7.3f}  p99 {p(0.99):7.3f}  max {values[-1]:7.3f} ms  ({len(values)})")
show("S heard - PicOnset", [keys["S"][i] / 1e6 - at(l, "PicOnset") for i, l in enumerate(lines)])
show("E heard - ProbeOnset", [keys["E"][i] / 1e6 - at(l, "ProbeOnset") for i, l in enumerate(lines)])
show("SSent - PicOnset", [float(l["SSent"]) - float(l["PicOnset"]) for l in lines])
show("ESent - ProbeOnset", [float(l["ESent"]) - float(l["ProbeOnset"]) for l in lines])
frames = round(500 / float(lines[0]["RefreshMs"]))
print(f"LateFrames 0 in {sum(l['LateFrames'] == '0' for l in lines)} of {len(lines)}; "
      f"PicFrames {frames} in {sum(l['PicFrames'] == str(frames) for l in lines)} of {len(lines)}; "
      f"onsets {lines[0]['OnsetSource']}, stack {lines[0]['Stack']}")
PY
rm -rf "$work"
