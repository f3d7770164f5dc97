#!/usr/bin/env bash
# As a person would, with the study folder on a small filesystem of its own
# (a tmpfs the test mounts; skipped where it may not mount one):
# 1. The disk fills while the start message is open; the child answers 4
#    trials; Esc. The journal went to the user's state folder, as the status
#    line said at once; after space is freed, the next start writes all 4
#    answers into the results file, once.
# 2. The same, and kill -9 after 2 answers: the next start recovers both
#    from the state folder.
# 3. The filesystem turns read-only after 2 answers; 2 more; Esc. Made
#    writable again, the next start writes all 4 answers, once.
# 4. brenzil-report --summary *.csv in the folder refuses (exit 2) and
#    changes no byte of any file.
# HOME and XDG_STATE_HOME are folders of the test's own.
#   bash test_full_disk.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work=$(realpath -m "$3")
study="$work/study"
rm -rf "$work"
mkdir -p "$study"
if ! mount -t tmpfs -o size=16m brenzil-study "$study" 2>/dev/null; then
  echo "SKIPPED: a tmpfs cannot be mounted here (needs root): the full-disk test is not run" >&2
  exit 77
fi
trap 'end_started; umount -l "$study" 2>/dev/null || true' EXIT
start_display 1280x1024
"$stimuli" "$study" >/dev/null || fail "the sample pictures could not be written"
export HOME="$work/home" XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"
state="$XDG_STATE_HOME/brenzil"
printf 'picture_ms = 1500\r\nblank_ms = 500\r\n' >"$study/Vorlith.ini"

# The program in the study folder, its output outside it: a full disk would
# take no line of it.
start_in_study() {
  (cd "$study" && exec "$brenzil") >>"$work/program.log" 2>&1 &
  PROGRAM_PID=$!
  PIDS_TO_END+=("$PROGRAM_PID")
}

fill_disk() { dd if=/dev/zero of="$study/filler" bs=64k 2>/dev/null || true; }
free_disk() { rm -f "$study/filler"; }

# Closes the program's message boxes until standard output has the status
# line that begins with PREFIX (written once the experiment's files are
# settled).
status_said() { grep -q "^brenzil: $1" "$work/program.log"; }
status_or_box() { status_said "$1" || window_shown brenzil; }

close_boxes_until_status() {
  local prefix="$1" shots=0
  while within 60 status_or_box "$prefix"; do
    status_said "$prefix" && return 0
    shots=$((shots + 1))
    close_box "$work/box-$prefix-$shots.png"
  done
  fail "no status line '$prefix' on standard output: $(cat "$work/program.log")"
}

state_journals() { find "$state" -maxdepth 1 -name 'journal-*.bin' 2>/dev/null | wc -l; }

# The next start, the recovery message closed; the results then checked.
restart_and_check() {
  local file="$1"
  shift
  start_in_study
  wait_for_window "DirectDraw Application" >/dev/null
  close_box "$work/recovered-$(basename "$file" .csv).png"
  check_results "$file" "$@"
  [ -e "$study/Brenzil-journal.bin" ] && fail "the folder's journal stayed after its experiment was written"
  [ "$(state_journals)" -eq 0 ] || fail "the state folder's journal stayed after its experiment was written"
  exit_by_menu
}

# --- 1. full at the start message, 4 answers, Esc ---------------------------
start_in_study
wait_for_window "DirectDraw Application" >/dev/null
start_experiment M01 fill_disk
answer_trial space 1 m01-trial1
grep -q "ジャーナルは次の場所に書いています: $state/journal-" "$work/program.log" ||
  fail "the status line did not say at once where the journal went: $(cat "$work/program.log")"
answer_trial click 3 m01-trial2
answer_trial space 1 m01-trial3
answer_trial click 3 m01-trial4
wait_for_screen lit "${cross[@]}"
xdotool key Escape
close_boxes_until_status "M01: "
[ -e "$study/M01.csv" ] && fail "M01.csv was written on a full disk"
[ "$(state_journals)" -eq 1 ] || fail "no journal in the state folder $state"
free_disk
wait_for_window "DirectDraw Application" >/dev/null
exit_by_menu
restart_and_check "$study/M01.csv" 0 1 0 1

# --- 2. full at the start message, kill -9 after 2 answers -------------------
start_in_study
wait_for_window "DirectDraw Application" >/dev/null
start_experiment M02 fill_disk
answer_trial space 1 m02-trial1
answer_trial click 3 m02-trial2
wait_for_screen lit "${cross[@]}"
kill -9 "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
[ "$(state_journals)" -eq 1 ] || fail "no journal in the state folder after the kill"
free_disk
restart_and_check "$study/M02.csv" 0 1

# --- 3. read-only after 2 answers, 2 more, Esc ------------------------------
start_in_study
wait_for_window "DirectDraw Application" >/dev/null
start_experiment M03
answer_trial space 1 m03-trial1
answer_trial click 3 m03-trial2
wait_for_screen lit "${cross[@]}"
mount -o remount,ro "$study" || fail "the study folder could not be made read-only"
answer_trial space 1 m03-trial3
answer_trial click 3 m03-trial4
wait_for_screen lit "${cross[@]}"
xdotool key Escape
close_boxes_until_status "M03: "
grep "^brenzil: M03: " "$work/program.log" | grep -q "回答 4" ||
  fail "the status line does not count the 4 answers: $(grep '^brenzil: M03' "$work/program.log")"
mount -o remount,rw "$study" || fail "the study folder could not be made writable again"
wait_for_window "DirectDraw Application" >/dev/null
exit_by_menu
restart_and_check "$study/M03.csv" 0 1 0 1

# --- 4. the report's summary over the folder's own files --------------------
sums_before=$(cd "$study" && sha256sum ./*.csv)
status=0
(cd "$study" && "$(dirname "$brenzil")/brenzil-report" --summary ./*.csv) >"$work/report.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "brenzil-report --summary *.csv ended with $status, expected 2: $(cat "$work/report.log")"
[ "$(cd "$study" && sha256sum ./*.csv)" = "$sums_before" ] || fail "brenzil-report --summary *.csv changed a file"
echo "full-disk test passed; screenshots in $work"
