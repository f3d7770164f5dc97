#!/usr/bin/env python3
"""Checks an experiment's timing log against an outside X client's own log.

    check_timing.py RESULTS_CSV TIMING_CSV PARTICIPANT_LOG TRIALS

The client (brenzil-test-participant) answered the first TRIALS trials and
pressed Esc at the next fixation. For every answered trial:

- the press: RTOnset must equal (client's click - ProbeOnset) within
  PRESS_BOUND_MS. The press is stamped when it reached the program, and the
  click just before the client handed it to the X server; in between, the X
  server takes the click in and hands it out, which on a busy machine can
  itself wait for a core. So the press's stamp must lie between the click
  and PRESS_BOUND_MS after the moment the client heard its own click handed
  out: on a quiet machine the two come within a fraction of a millisecond,
  and this is the same bound;
- the markers: the client must hear each S and E key-down at or after the
  SSent / ESent stamp, and within MARKER_BOUND_MS of it;
- the stamps come in the order the trial takes, PicDuration is ProbeOnset
  less PicOnset, the picture interval lasts its 3000 ms (less a millisecond,
  or where the server confirmed the frames, as below), and the results
  file's RT is no smaller than RTOnset less a frame.

Where the log says the X server confirmed the frames (OnsetSource
"present"), the client also heard the server's completion events on the
experiment window:

- every onset from the moment the client listened equals the UST of a
  completion event it heard;
- the pictures were up PICTURE_FRAMES refreshes on every answered trial,
  the probe was queued for that many (AimedPicFrames), and their duration in ms comes nearer that than one refresh fewer. Xvfb
  stamps a refresh when its millisecond timer fires, up to a millisecond
  early and on a busy machine later, so two of its USTs 180 refreshes apart
  can lie a few ms short of 3000 ms: the refresh count is the server's own
  measure of the picture interval, and the ms bound above holds only where
  nothing confirmed the frames;
- each marker key-down was heard after its screen's UST;
- RT is RTOnset cut to whole milliseconds (both count from the probe's
  confirmed onset to the press).

And the results file's header and the timing log's first 20 columns keep
their format.
"""
import math
import csv
import sys

PRESS_BOUND_MS = 1.0
# The X server hands a key to every client that listens within a fraction of
# a millisecond; 5 ms leaves room for a busy machine to schedule the client,
# and is still half the 10 ms between a marker's key-down and its key-up, so
# a recording program never takes one for the other.
MARKER_BOUND_MS = 5.0
# Origin has six decimals of seconds and the other cells three of
# milliseconds: each is rounded to the microsecond.
ROUNDING_MS = 0.002
PICTURE_INTERVAL_MS = 3000.0
FRAME_WITHOUT_REFRESH_MS = 1000.0 / 60.0

# 3000 ms at the 60 Hz that Xvfb's Present keeps.
PICTURE_FRAMES = 180
# The server's UST is whole microseconds; Origin and the cells are rounded to it.
UST_MS = 0.002
ONSETS = ["FixOnset", "PicOnset", "ProbeOnset", "BlankOnset"]
RESULTS_HEADER = "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error"
FIRST_TIMING_COLUMNS = ("Subject,Date,Time,Trial,Device,RefreshMs,WaitsForRefresh,Origin,FixOnset,PicOnset,SSent,"
                        "ProbeOnset,ESent,Press,PressSeen,BlankOnset,PicDuration,RTOnset,TriggerPictureSent,"
                        "TriggerProbeSent").split(",")

STAMPS_IN_ORDER = ["FixOnset", "PicOnset", "SSent", "ProbeOnset", "ESent", "Press", "PressSeen", "BlankOnset"]


def read_csv(path):
    with open(path, encoding="cp932", newline="") as f:
        return list(csv.DictReader(f))


def read_frames(path):
    """When the client began to listen to the completion events, and the USTs it heard."""
    listening, usts = None, []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields[0] == "listening":
                listening = int(fields[1])
            elif fields[0] == "shown":
                usts.append(int(fields[2]))
    return listening, usts


def first_line(path):
    with open(path, encoding="cp932", newline="") as f:
        return f.readline().rstrip("\r\n")


def read_participant(path):
    """The marker key-downs heard, and each click with when it was heard."""
    keys = {"S": [], "E": []}
    clicks, heard = [], []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields[0] == "key":
                keys[fields[1]].append(int(fields[2]))
            elif fields[0] == "click":
                clicks.append((fields[2], int(fields[3])))
            elif fields[0] == "button":
                heard.append(int(fields[2]))
    return keys, [(side, ns, heard[i] if i < len(heard) else None) for i, (side, ns) in enumerate(clicks)]


class Checker:
    def __init__(self):
        self.faults = []

    def expect(self, condition, message):
        if not condition:
            self.faults.append(message)
        return condition


def frame_ms(line):
    return float(line["RefreshMs"]) if line["WaitsForRefresh"] == "1" else FRAME_WITHOUT_REFRESH_MS


def check_answered(check, n, line, result, click, heard):
    origin_ns = round(float(line["Origin"]) * 1e9)

    def absolute_ns(column):
        return origin_ns + round(float(line[column]) * 1e6)

    side, clicked_ns, handed_out_ns = click
    from_probe_ms = (clicked_ns - absolute_ns("ProbeOnset")) / 1e6
    server_ms = (handed_out_ns - clicked_ns) / 1e6
    rt_onset = float(line["RTOnset"])
    check.expect(-ROUNDING_MS <= rt_onset - from_probe_ms <= server_ms + PRESS_BOUND_MS + ROUNDING_MS,
                 f"trial {n}: RTOnset {rt_onset:.3f} ms, but the click came {from_probe_ms:.3f} ms after "
                 f"ProbeOnset and the X server handed it out {server_ms:.3f} ms later")
    for letter, column in (("S", "SSent"), ("E", "ESent")):
        lag_ms = (heard[letter] - absolute_ns(column)) / 1e6
        check.expect(-ROUNDING_MS <= lag_ms <= MARKER_BOUND_MS,
                     f"trial {n}: the {letter} key-down was heard {lag_ms:.3f} ms after {column}")
    stamps = [float(line[c]) for c in STAMPS_IN_ORDER]
    check.expect(all(a <= b for a, b in zip(stamps, stamps[1:])), f"trial {n}: stamps out of order: {stamps}")
    picture_ms = float(line["ProbeOnset"]) - float(line["PicOnset"])
    check.expect(abs(float(line["PicDuration"]) - picture_ms) <= ROUNDING_MS,
                 f"trial {n}: PicDuration {line['PicDuration']} is not ProbeOnset less PicOnset ({picture_ms:.3f})")
    confirmed = line["OnsetSource"] == "present"
    shortest_ms = PICTURE_INTERVAL_MS - (frame_ms(line) / 2 if confirmed else 1.0)
    check.expect(float(line["PicDuration"]) >= shortest_ms,
                 f"trial {n}: the pictures were shown only {line['PicDuration']} ms")
    check.expect(result["Resp"] == ("0" if side == "left" else "1"), f"trial {n}: {side} click, Resp {result['Resp']}")
    check.expect(int(result["RT"]) >= rt_onset - frame_ms(line),
                 f"trial {n}: RT {result['RT']} is smaller than RTOnset {rt_onset:.3f} less a frame")
    if confirmed:
        check.expect(line["PicFrames"] == str(PICTURE_FRAMES),
                     f"trial {n}: the pictures were up {line['PicFrames']} refreshes, not {PICTURE_FRAMES}")
        check.expect(line["AimedPicFrames"] == str(PICTURE_FRAMES),
                     f"trial {n}: the probe was queued {line['AimedPicFrames']} refreshes on, not {PICTURE_FRAMES}")
        for letter, onset in (("S", "PicOnset"), ("E", "ProbeOnset")):
            check.expect(heard[letter] >= absolute_ns(onset) - UST_MS * 1e6,
                         f"trial {n}: the {letter} key-down was heard before the server showed {onset}")
        check.expect(int(result["RT"]) == math.floor(rt_onset),
                     f"trial {n}: RT {result['RT']} is not RTOnset {rt_onset:.3f} in whole ms")
    print(f"trial {n}: RTOnset {rt_onset:9.3f}  click-ProbeOnset {from_probe_ms:9.3f}  "
          f"diff {rt_onset - from_probe_ms:+7.3f} ms (server {server_ms:.3f})  S heard +{(heard['S'] - absolute_ns('SSent')) / 1e6:.3f}  "
          f"E heard +{(heard['E'] - absolute_ns('ESent')) / 1e6:.3f} ms  RT {result['RT']}")


def check_confirmed_onsets(check, timing, listening, usts):
    """Every onset shown after the client began to listen is a UST it heard."""
    heard = 0
    for n, line in enumerate(timing, start=1):
        if line["Origin"] == "":
            continue
        origin_ns = round(float(line["Origin"]) * 1e9)
        for column in ONSETS:
            if line[column] == "":
                continue
            onset_ns = origin_ns + round(float(line[column]) * 1e6)
            if onset_ns < listening:
                continue
            heard += 1
            check.expect(any(abs(onset_ns - ust) <= UST_MS * 1e6 for ust in usts),
                         f"trial {n}: {column} is no UST the server sent for the window")
    print(f"{heard} onsets, each the UST of a completion event the client heard")


def main(results_path, timing_path, participant_path, trials):
    check = Checker()
    check.expect(first_line(results_path) == RESULTS_HEADER, f"the results header is {first_line(results_path)}")
    check.expect(first_line(timing_path).split(",")[:20] == FIRST_TIMING_COLUMNS,
                 f"the timing log's first 20 columns changed: {first_line(timing_path)}")
    results, timing = read_csv(results_path), read_csv(timing_path)
    keys, clicks = read_participant(participant_path)
    listening, usts = read_frames(participant_path)
    if timing and timing[0]["OnsetSource"] == "present":
        if check.expect(listening is not None, "the client heard no completion events"):
            check_confirmed_onsets(check, timing, listening, usts)
    if not (check.expect(len(timing) == len(results) == 80, f"{len(timing)} timing and {len(results)} results lines")
            and check.expect(len(clicks) == trials and None not in [c[2] for c in clicks],
                             f"{len(clicks)} clicks, expected {trials}, each heard back")
            and check.expect(len(keys["S"]) == len(keys["E"]) == trials,
                             f"the client heard {len(keys['S'])} S and {len(keys['E'])} E markers, expected {trials}")):
        return check.faults
    for n, (line, result) in enumerate(zip(timing, results), start=1):
        check.expect(line["Trial"] == result["Trial"], f"line {n}: Trial {line['Trial']} against {result['Trial']}")
        if n <= trials:
            heard = {"S": keys["S"][n - 1], "E": keys["E"][n - 1]}
            check_answered(check, n, line, result, clicks[n - 1], heard)
        elif n == trials + 1:
            check.expect(line["FixOnset"] != "" and line["PicOnset"] == "",
                         f"trial {n}: stopped at its fixation, yet FixOnset '{line['FixOnset']}' PicOnset "
                         f"'{line['PicOnset']}'")
        else:
            check.expect(line["FixOnset"] == "" and line["Press"] == "", f"trial {n} never ran, yet has stamps")
    return check.faults


if __name__ == "__main__":
    faults = main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))
    for fault in faults:
        print("FAULT:", fault, file=sys.stderr)
    sys.exit(1 if faults else 0)
