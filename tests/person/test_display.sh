#!/usr/bin/env bash
# The experiment window on a real X server of 1920 x 1080, as a person sees
# it: a composed screen (a sample picture on the left, a box holding "＊" on
# the right, "＋" in the centre) is captured in a screenshot, through the
# device the program takes here (X Present: Mesa's OpenGL is software), the
# OpenGL device and the raster one. The 1280 x 1024 canvas is
# scaled by 1.0546875 and shifted right by 285 pixels, so the picture's edges
# and the symbols must stand exactly there, with black bars left and right.
#   bash test_display.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"

stimuli="$2"
workdir="$3"
work="$workdir" # where the shared waits keep their screenshots
show_canvas="$(cd "$(dirname "$stimuli")" && pwd)/brenzil-show-canvas"
[ -x "$show_canvas" ] || fail "$show_canvas is not built"

start_display 1920x1080
rm -rf "$workdir"
mkdir -p "$workdir"
"$stimuli" "$workdir" || fail "the sample pictures were not written"
picture="stim/茶アイス.jpg"  # a 400 x 300 card: canvas (0, 362) to (400, 662)
card="224,112,154"
border="156,58,96"
black="0,0,0"

# The colour at (X, Y) is within 12 of R,G,B in every channel (JPEG is lossy,
# and scaling blends neighbouring pixels).
expect_colour() {
  local shot="$1" x="$2" y="$3" want="$4" what="$5" got
  got=$(pixel "$shot" "$x" "$y")
  IFS=, read -r gr gg gb <<<"$got"
  IFS=, read -r wr wg wb <<<"$want"
  for d in $((gr - wr)) $((gg - wg)) $((gb - wb)); do
    [ "${d#-}" -le 12 ] || fail "$shot ($x, $y), $what: expected $want, got $got"
  done
}

# The brightest channel value in the W x H area at (X, Y).
brightest() {
  /usr/bin/convert "$1" -crop "$4x$5+$2+$3" +repage -format "%[fx:int(255*maxima+0.5)]" info:
}

expect_symbol() {
  local shot="$1" x="$2" y="$3" what="$4"
  [ "$(brightest "$shot" $((x - 12)) $((y - 12)) 25 25)" -ge 200 ] || fail "$shot: no $what around ($x, $y)"
}


presented_or_ended() { grep -q '^presented' "$workdir/program.log" || process_gone "$PROGRAM_PID"; }

check_screen() {
  local device="$1" shot="$workdir/display-$1.png"
  local args=("$picture")
  [ "$device" != present ] && args+=("$device")
  start_program "$workdir" "$show_canvas" "${args[@]}"
  within 20 presented_or_ended || fail "nothing presented: $(cat "$workdir/program.log")"
  process_gone "$PROGRAM_PID" && fail "the window ended: $(cat "$workdir/program.log")"
  grep -q "^device: $device" "$workdir/program.log" || fail "expected the $device device: $(cat "$workdir/program.log")"
  wait_for_window "Experiment Window" >/dev/null
  # The card's middle, lit once the composed screen is up.
  within 20 screen_is lit 490 530 20 20 || fail "the composed screen did not come up"
  cp "$work/now.png" "$shot"

  # Picture edges: canvas x 0 → 285, x 400 → 706.875; y 362 → 381.8, y 662 → 698.2.
  expect_colour "$shot" 284 540 "$black" "left bar"
  expect_colour "$shot" 285 540 "$border" "the picture's left edge"
  expect_colour "$shot" 300 540 "$card" "inside the picture"
  expect_colour "$shot" 690 540 "$card" "inside the picture"
  expect_colour "$shot" 705 540 "$border" "the picture's right edge"
  expect_colour "$shot" 707 540 "$black" "right of the picture"
  expect_colour "$shot" 300 380 "$black" "above the picture"
  expect_colour "$shot" 300 382 "$border" "the picture's top edge"
  expect_colour "$shot" 300 697 "$border" "the picture's bottom edge"
  expect_colour "$shot" 300 699 "$black" "below the picture"
  # "＋" at the canvas centre (640, 512); "＊" at the box's centre (1079, 512).
  expect_symbol "$shot" 960 540 "fixation cross"
  expect_symbol "$shot" 1423 540 "probe star"
  [ "$(brightest "$shot" 1636 0 284 1080)" -eq 0 ] || fail "$shot: the right bar is not black"
  [ "$(brightest "$shot" 0 0 284 1080)" -eq 0 ] || fail "$shot: the left bar is not black"

  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
}

check_screen present
check_screen opengl
check_screen raster
echo "PASS: screenshots in $workdir"
