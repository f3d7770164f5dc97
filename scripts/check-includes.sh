#!/bin/bash
# The include rules the build checks (ctest -L include-check):
# - only platform/ includes Qt or X11 headers, or the platform layer's inside
#   (platform/internal/); the test seams' header may include the inside for the
#   records it shares with the services;
# - no program file includes the test seams (testing/); platform/testing.cpp,
#   the seams' Qt side, is built only into the tests' library.
# Prints each offending line and fails when there is one.
#   bash check-includes.sh [SOURCE_DIR]
cd "${1:-$(dirname "$0")/..}" || exit 2

# Folders outside the platform layer; add new ones here.
outside=(app display input experiment res tools bench fuzz tests/unit testing)
# Folders whose files are the program.
program=(app display input experiment res tools platform)

qt_or_x11='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]|qt|X11/|xcb/)'
inside='^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/internal/'
seams='^[[:space:]]*#[[:space:]]*include[[:space:]]*"testing/'

existing() { for dir in "$@"; do [ -d "$dir" ] && echo "$dir"; done; }
sources() { find $(existing "$@") -type f \( -name '*.h' -o -name '*.cpp' \) | sort; }

found=$(
  sources "${outside[@]}" | xargs grep -nE "$qt_or_x11"
  sources "${outside[@]}" | grep -v '^testing/' | xargs grep -nE "$inside"
  sources "${program[@]}" | grep -vx 'platform/testing.cpp' | xargs grep -nE "$seams"
)
if [ -n "$found" ]; then
  echo "Only platform/ may include Qt, X11 or platform/internal/, and no program file the test seams:"
  echo "$found"
  exit 1
fi
