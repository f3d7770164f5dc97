#!/bin/bash
# The include rules the build checks (ctest -L include-check). Each prints
# its offending lines under its own heading; any offence fails the check.
#   bash check-includes.sh [SOURCE_DIR]
cd "${1:-$(dirname "$0")/..}" || exit 2

# Folders outside the platform layer; add new ones here.
outside=(app display input time experiment res report tools bench fuzz tests/unit)
# Folders whose files are the program.
program=(app display input time experiment res report tools platform)
# Folders that app/ builds on.
below_app=(display input time experiment res report platform)

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
qt_or_x11="$include<(Q[A-Za-z]|qt|X11/|xcb/|GL/|wayland-)"
xlib="$include<X11/"
platform_inside="$include\"platform/[a-z0-9_]+/"
seams="$include\"[a-z0-9_/]+_seams\.h\""
# A line of the tests or benchmarks, as `offending` prints it, that includes
# the seams of a service of the platform.
platform_seams_in_tests="^(tests/unit|bench)/[^:]+:[0-9]+:${include#^}\"platform/[a-z0-9_]+/[a-z0-9_]+_seams\.h\""
tests_side="$include\"(platform/testing/|tests/)"
win_types="$include\"platform/win_types\.h\""
app="$include\"app/"
experiment_room() { echo "$include\"experiment/(${1})/"; }

existing() { for dir in "$@"; do [ -d "$dir" ] && echo "$dir"; done; }
sources() { find $(existing "$@") -type f \( -name '*.h' -o -name '*.cpp' \) | sort; }
# The lines of the given files that match the pattern, "file:line:text".
offending() {
  local pattern="$1"
  shift
  [ $# -eq 0 ] || grep -nE "$pattern" "$@"
}
# Of the seams' lines that `offending` prints, those that include seams from
# another folder than the including file's (inside platform/, from another
# part of the platform is its own).
seams_from_elsewhere() {
  awk -F: '{
    match($0, /"[^"]+"/)
    included = substr($0, RSTART + 1, RLENGTH - 2)
    sub(/\/[^\/]*$/, "", included)
    folder = $1
    sub(/\/[^\/]*$/, "", folder)
    if (included == folder || (folder ~ /^platform(\/|$)/ && included ~ /^platform\//)) next
    print
  }'
}

status=0
rule() {
  local heading="$1" found
  found=$(sed '/^$/d' <<<"$2")
  [ -z "$found" ] && return
  echo "$heading"
  echo "$found"
  status=1
}

mapfile -t outside_files < <(sources "${outside[@]}")
mapfile -t face < <(ls platform/*.h)

rule "Only platform/ includes Qt, X11, xcb, GL or Wayland headers, and its face (platform/*.h) names none:" \
  "$(offending "$qt_or_x11" "${outside_files[@]}" "${face[@]}")"
rule "Xlib is included in platform/x11/ only:" \
  "$(offending "$xlib" $(sources platform | grep -v '^platform/x11/'))"
rule "Outside platform/, only its face (platform/*.h) is included, and in the tests and benchmarks the platform's seams (platform/*/*_seams.h):" \
  "$(offending "$platform_inside" "${face[@]}" "${outside_files[@]}" | grep -vE "$platform_seams_in_tests")"
rule "The window system's own vocabulary (platform/win_types.h) is the platform's inside: the rest of the program uses the role types of its face:" \
  "$(offending "$win_types" "${outside_files[@]}")"
mapfile -t program_files < <(sources "${program[@]}" | grep -v '^platform/testing/')
rule "A program source includes only the seams of its own service (a *_seams.h beside it); no program header includes seams; no program file includes the seams' Qt side (platform/testing/) or the tests' headers (tests/):" \
  "$(offending "$seams" $(printf '%s\n' "${program_files[@]}" | grep '\.cpp$') | seams_from_elsewhere)
$(offending "$seams" $(printf '%s\n' "${program_files[@]}" | grep '\.h$'))
$(offending "$tests_side" "${program_files[@]}")"
rule "Nothing below app/ includes app/:" \
  "$(offending "$app" $(sources "${below_app[@]}"))"
rule "The experiment's design includes no other part of the experiment:" \
  "$(offending "$(experiment_room 'files|trial|session')" $(sources experiment/design))"
rule "The experiment's files include only each other and the design:" \
  "$(offending "$(experiment_room 'trial|session')" $(sources experiment/files))"
rule "One trial includes only its own parts and the design:" \
  "$(offending "$(experiment_room 'files|session')" $(sources experiment/trial))"
rule "The report reads the experiment's files and design only:" \
  "$(offending "$(experiment_room 'trial|session')" $(sources report))"
rule "Every experiment file lives in a room (design, trial, files, session):" \
  "$(find experiment -maxdepth 1 -type f)"
exit $status
