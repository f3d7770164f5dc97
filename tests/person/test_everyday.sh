#!/usr/bin/env bash
# As a person would, a lab's everyday use of a study's folder, in English:
# a catalogue file (one critical and one filler pair, 8 trials) and
# Vorlith.ini, but no stim/ yet. Start names the missing folder in a short
# box, not one as tall as the catalogue; brenzil-stimuli --catalogue makes
# the placeholders, and run again keeps them. The set-up dialog shows the
# study's facts under its fields. After Esc, and after a whole experiment,
# the main window's bottom line says what happened (the same line is on
# standard output, where the test reads it). The report over the folder
# skips the catalogue. Screenshots (the box, the dialog, the main window)
# stay in the work folder to be looked at.
#   bash test_everyday.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"
brenzil=$(realpath "$1") stimuli=$(realpath "$2") work="$3"
report="$(dirname "$stimuli")/brenzil-report"
rm -rf "$work"
mkdir -p "$work"
start_display 1280x1024
printf 'Type,FlaggedCategory,Flagged,OtherCategory,Other\r\nCritical,angry,angry 1,neutral,neutral 1\r\nFiller,chair,chair 1,lamp,lamp 1\r\n' \
  >"$work/faces.csv"
printf 'subject = E01\r\nrandom_seed = 5\r\ncatalogue = faces.csv\r\npicture_ms = 2000\r\nblank_ms = 0\r\nlanguage = en\r\n' \
  >"$work/Vorlith.ini"

# Colours of a screenshot's rectangle (X, Y, W, H): the share of dark pixels.
dark_share() {
  /usr/bin/convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 40% -negate -format "%[fx:mean]" info:
}

start_program "$work" "$brenzil"
frame=$(wait_for_window "DirectDraw Application")
wait_for_painted "$frame" "$work/main-before.png"
lit "$work/main-before.png" 0 976 1280 48 && fail "the main window has a status line before any experiment"

# No stim/: one short box.
xdotool mousemove 640 512 click 1
box=$(wait_for_window "brenzil")
wait_for_painted "$box" "$work/no-stim-box-alone.png"
height=$(xdotool getwindowgeometry "$box" | awk '/Geometry/ {split($2, size, "x"); print size[2]}')
[ "$height" -lt 320 ] || fail "the box about the missing stim/ is $height pixels tall"
close_box "$work/no-stim-box.png"
[ -e "$work/E01.csv" ] && fail "an experiment ran without pictures"

"$stimuli" --catalogue "$work/faces.csv" "$work" >"$work/stimuli.log" || fail "brenzil-stimuli failed: $(cat "$work/stimuli.log")"
grep -q "made 4 placeholder pictures" "$work/stimuli.log" || fail "brenzil-stimuli said: $(cat "$work/stimuli.log")"
echo "edited by hand" >>"$work/stim/lamp 1.jpg"
before=$(md5sum <"$work/stim/lamp 1.jpg")
"$stimuli" --catalogue "$work/faces.csv" "$work" >"$work/stimuli.log"
grep -q "all 4 pictures are already in" "$work/stimuli.log" || fail "brenzil-stimuli again said: $(cat "$work/stimuli.log")"
[ "$(md5sum <"$work/stim/lamp 1.jpg")" = "$before" ] || fail "brenzil-stimuli replaced a picture"

# The set-up dialog: below the two fields, four lines of the study's facts.
xdotool mousemove 640 512 click 1
dialog=$(wait_for_window "Dialog")
wait_for_painted "$dialog" "$work/set-up-dialog-alone.png"
screenshot "$work/set-up-dialog.png"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
facts_top=$((Y + HEIGHT * 62 / 100)) facts_height=$((HEIGHT * 30 / 100))
share=$(dark_share "$work/set-up-dialog.png" "$X" "$facts_top" "$WIDTH" "$facts_height")
awk -v s="$share" 'BEGIN { exit !(s > 0.01) }' || fail "nothing is written under the dialog's fields ($share dark)"
enter_subject E01 "Start of the experiment"
wait_for_screen lit "${cross[@]}"
xdotool key Escape
wait_for_window_gone "Experiment Window"
status_line=(0 976 1280 48)
within 20 screen_is lit "${status_line[@]}" || fail "no status line after Esc"
cp "$work/now.png" "$work/main-after-esc.png"
said="E01: stopped with Esc at trial 1 of 8, 0 answered — E01.csv, E01-timing.csv"
within 20 grep -qxF "brenzil: $said" "$work/program.log" ||
  fail "after Esc the status line is not '$said': $(cat "$work/program.log")"

# A whole experiment of 8 trials.
xdotool mousemove 640 512 click 1
enter_subject E02 "Start of the experiment"
for n in $(seq 8); do answer_trial space 1 "trial$n"; done
wait_for_window_gone "Experiment Window"
said="E02: 8 trials, 8 answered — E02.csv, E02-timing.csv"
within 20 grep -qxF "brenzil: $said" "$work/program.log" ||
  fail "after 8 trials the status line is not '$said': $(cat "$work/program.log")"
status_line_changed() {
  screenshot "$work/main-after-all.png"
  ! cmp -s <(/usr/bin/convert "$work/main-after-esc.png" -crop 1280x48+0+976 gray:-) \
    <(/usr/bin/convert "$work/main-after-all.png" -crop 1280x48+0+976 gray:-)
}
within 20 status_line_changed || fail "the status line did not change after the second experiment"

# The report over the study's folder, catalogue and all.
(cd "$work" && "$report" --summary all.csv ./*.csv >report.log 2>&1) || fail "the report failed: $(cat "$work/report.log")"
grep -q "^Skipped ./faces.csv: the study's catalogue file" "$work/report.log" || fail "the report: $(cat "$work/report.log")"
echo "a lab's everyday use: all seen"
