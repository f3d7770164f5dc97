#!/usr/bin/env bash
# As a person would: start Brenzil in an empty folder, look at the main frame,
# click just outside and just inside the central square (inside, the Start
# command runs and, with no pictures in the folder, says so in a message box),
# open Help → About and close it, then File → Exit; the program ends and
# leaves Vorlith.ini with the two default settings in CR LF lines.
#   bash test_foundation.sh BRENZIL BRENZIL_STIMULI WORKDIR
source "$(dirname "$0")/lib.sh"

brenzil=$(realpath "$1")
work=$(realpath -m "$3")
rm -rf "$work"
mkdir -p "$work/run"

# Repeats ACTION (a command) until a visible window titled NAME exists, for at
# most SECONDS; prints the window's id. Key presses can be lost while a
# window is still mapping, so the action is tried again rather than waited
# for blindly.
act_until_window() {
  local name="$1" seconds="$2"
  shift 2
  for _ in $(seq "$seconds"); do
    "$@"
    within 1 window_shown "$name" && { wait_for_window "$name"; return 0; }
  done
  fail "no window named '$name' after $seconds tries"
}

# Presses KEYS in WINDOW after giving it the keyboard focus.
keys_to() {
  local window="$1"
  shift
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --delay 80 "$@"
}

# The bounding box of the white text in a screenshot, below the menu bar:
# "width height x y".
text_box() {
  /usr/bin/convert "$1" -crop "${SCREEN_W}x$((SCREEN_H - 100))+0+100" +repage -threshold 50% -trim \
    -format "%w %h %X %Y" info:
}

SCREEN_W=1280
SCREEN_H=1024
start_display "${SCREEN_W}x$SCREEN_H"
start_program "$work/run" "$brenzil"
frame=$(wait_for_window "DirectDraw Application" 20)

# The frame is maximised, black, and shows its text centred in white once it
# has painted.
shot="$work/main_frame.png"
frame_painted() {
  screenshot "$shot"
  [ "$(pixel "$shot" 10 $((SCREEN_H - 10)))" = "0,0,0" ] && [ "$(text_box "$shot" | cut -d' ' -f1)" -gt 100 ]
}
within 20 frame_painted || true # each part of it is checked below
eval "$(xdotool getwindowgeometry --shell "$frame")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$SCREEN_W,$SCREEN_H" ] || fail "the frame is at $X,$Y size ${WIDTH}x$HEIGHT, not over the whole screen"
[ "$(pixel "$shot" 10 $((SCREEN_H - 10)))" = "0,0,0" ] || fail "the frame's background is not black"
read -r text_w text_h text_x text_y <<<"$(text_box "$shot")"
text_y=$((text_y + 100))
[ "$text_w" -gt 100 ] && [ "$text_w" -lt 600 ] && [ "$text_h" -lt 60 ] || fail "no line of white text: box ${text_w}x$text_h"
centre_x=$((text_x + text_w / 2))
centre_y=$((text_y + text_h / 2))
[ "$centre_x" -ge $((SCREEN_W / 2 - 4)) ] && [ "$centre_x" -le $((SCREEN_W / 2 + 4)) ] ||
  fail "the text is not centred across: its middle is at x $centre_x"
[ "$centre_y" -ge $((SCREEN_H / 2 - 4)) ] && [ "$centre_y" -le $((SCREEN_H / 2 + 30)) ] ||
  fail "the text is not centred down: its middle is at y $centre_y"

# The central square is measured in the client area, below the menu bar: its
# centre is (client width / 2, client height / 2), and a click starts only
# when it lies less than 256 pixels from it both ways.
menu_bar=0
while [ "$(pixel "$shot" $((SCREEN_W - 5)) "$menu_bar")" != "0,0,0" ]; do
  menu_bar=$((menu_bar + 1))
  [ "$menu_bar" -lt 100 ] || fail "no menu bar above the black client area"
done
square_x=$((SCREEN_W / 2))
square_y=$((menu_bar + (SCREEN_H - menu_bar) / 2))
click_at() {
  xdotool mousemove --sync "$1" "$2" click 1
}

# Clicks 256 pixels from the centre do nothing. Input is handled in order, so
# once the About box opens after them, a Start they had begun would already
# have shown its message box and kept the About box from opening.
click_at $((square_x + 256)) "$square_y"
click_at "$square_x" $((square_y + 256))
click_at $((square_x - 256)) "$square_y"
click_at "$square_x" $((square_y - 256))

# Help → About opens the About box; Enter presses its default button, OK.
about=$(act_until_window "About this application" 10 keys_to "$frame" alt+h a)
window_shown brenzil && fail "a click outside the square started"
wait_for_painted "$about" "$work/about.png"
keys_to "$about" Return
wait_for_window_gone "About this application"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended when the About box closed"

# Clicks 255 pixels from the centre start: the Start command finds no pictures
# and says so in a message box captioned with the program's name.
for offset in "255 0" "0 255" "-255 0" "0 -255"; do
  read -r dx dy <<<"$offset"
  box=$(act_until_window "brenzil" 5 click_at $((square_x + dx)) $((square_y + dy)))
  [ "$dx,$dy" = "255,0" ] && wait_for_painted "$box" "$work/start_without_pictures.png"
  keys_to "$box" Return
  wait_for_window_gone "brenzil"
done

# File → Exit ends the program, which writes its settings.
timeout 5 xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
exit_by_menu
expected="$work/expected.ini"
printf 'subject = SBJ0000\r\nrandom_seed = 0\r\n' >"$expected"
[ -f "$work/run/Vorlith.ini" ] || fail "no Vorlith.ini after File → Exit"
cmp -s "$expected" "$work/run/Vorlith.ini" ||
  fail "Vorlith.ini holds $(od -c "$work/run/Vorlith.ini" | head -5)"
echo "PASS: main frame, About box, File → Exit and Vorlith.ini"
