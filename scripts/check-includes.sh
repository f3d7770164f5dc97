#!/bin/bash
# The include rules the build checks (ctest -L include-check):
# - only platform/ includes Qt or X11 headers, or the platform layer's inside
#   (platform/internal/), and only in its sources and its inside: the face
#   (platform/*.h) that the rest of the program includes names neither;
#   the test seams' header may include the inside for the records it shares
#   with the services;
# - no program file includes the test seams (testing/); platform/testing.cpp,
#   the seams' Qt side, is built only into the tests' library;
# - includes go one way: nothing below app/ (the experiment, display, input,
#   the resources, the platform, the report) includes app/.
# Prints each offending line and fails when there is one.
#   bash check-includes.sh [SOURCE_DIR]
cd "${1:-$(dirname "$0")/..}" || exit 2

# Folders outside the platform layer; add new ones here.
outside=(app display input experiment res report tools bench fuzz tests/unit testing)
# Folders whose files are the program.
program=(app display input experiment res report tools platform)
# Folders that app/ builds on.
below_app=(display input experiment res report platform)

qt_or_x11='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]|qt|X11/|xcb/)'
inside='^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/internal/'
seams='^[[:space:]]*#[[:space:]]*include[[:space:]]*"testing/'
app='^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/'

existing() { for dir in "$@"; do [ -d "$dir" ] && echo "$dir"; done; }
sources() { find $(existing "$@") -type f \( -name '*.h' -o -name '*.cpp' \) | sort; }

found=$(
  sources "${outside[@]}" | xargs grep -nE "$qt_or_x11"
  ls platform/*.h | xargs grep -nE "$qt_or_x11"
  ls platform/*.h | xargs grep -nE "$inside"
  sources "${outside[@]}" | grep -v '^testing/' | xargs grep -nE "$inside"
  sources "${program[@]}" | grep -vx 'platform/testing.cpp' | xargs grep -nE "$seams"
  sources "${below_app[@]}" | xargs grep -nE "$app"
)
if [ -n "$found" ]; then
  echo "Only platform/ may include Qt, X11 or platform/internal/, no program file the test seams, and nothing below app/ includes app/:"
  echo "$found"
  exit 1
fi
