#!/usr/bin/env bash
# Each manual page (res/install/*.1) carries every option and every exit
# status its program's --help names, and no option the program does not
# take: the page's OPTIONS entries and EXIT STATUS entries against the
# options and the "Exit status:" clauses of --help.
#   bash test_manual_pages.sh BRENZIL BRENZIL_STIMULI BRENZIL_REPORT WORKDIR
set -uo pipefail
pages="$(dirname "$0")/../../res/install"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
for pair in "brenzil:$1" "brenzil-stimuli:$2" "brenzil-report:$3"; do
  name=${pair%%:*} exe=${pair#*:}
  help=$("$exe" --help) || { echo "FAIL: $name --help failed" >&2; failures=$((failures + 1)); continue; }
  python3 "$(dirname "$0")/manual_page_check.py" "$name" "$pages/$name.1" <<<"$help" || failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || exit 1
echo "every manual page carries its program's options and exit statuses"
