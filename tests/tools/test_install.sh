#!/usr/bin/env bash
# `make install` (scripts/install.sh) into a temporary DESTDIR puts the three
# programs, the desktop file, the icon and the manual pages in their places
# under PREFIX with their modes, and the installed programs run; `make
# uninstall` removes exactly those files.
#   bash test_install.sh BRENZIL BRENZIL_STIMULI BRENZIL_REPORT WORKDIR
set -euo pipefail
brenzil=$(realpath "$1") work="$4"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(dirname "$brenzil")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
stage="$work/stage"
bash "$source_dir/scripts/install.sh" install "$build" "$stage" /opt/lab >"$work/install.log"

expected=(
  bin/brenzil 755
  bin/brenzil-report 755
  bin/brenzil-stimuli 755
  share/applications/brenzil.desktop 644
  share/icons/hicolor/scalable/apps/brenzil.svg 644
  share/man/man1/brenzil.1 644
  share/man/man1/brenzil-report.1 644
  share/man/man1/brenzil-stimuli.1 644
)
for ((i = 0; i < ${#expected[@]}; i += 2)); do
  file="$stage/opt/lab/${expected[i]}"
  [ -f "$file" ] || fail "${expected[i]} was not installed"
  mode=$(stat -c %a "$file")
  [ "$mode" = "${expected[i + 1]}" ] || fail "${expected[i]} has mode $mode, expected ${expected[i + 1]}"
done
installed=$(cd "$stage" && find . -type f | wc -l)
[ "$installed" -eq $((${#expected[@]} / 2)) ] || fail "$installed files installed: $(cd "$stage" && find . -type f)"
grep -qx 'Exec=brenzil' "$stage/opt/lab/share/applications/brenzil.desktop" || fail "the desktop file does not run brenzil"
grep -qx 'Icon=brenzil' "$stage/opt/lab/share/applications/brenzil.desktop" || fail "the desktop file names no icon"
"$stage/opt/lab/bin/brenzil-stimuli" --version | grep -q '^brenzil-stimuli ' || fail "the installed tool does not run"
# Each manual page reads without a warning.
if command -v man >/dev/null; then
  for page in brenzil brenzil-report brenzil-stimuli; do
    warnings=$(man --warnings -E UTF-8 -l "$stage/opt/lab/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
  done
fi

bash "$source_dir/scripts/install.sh" uninstall "$build" "$stage" /opt/lab >"$work/uninstall.log"
left=$(cd "$stage" && find . -type f)
[ -z "$left" ] || fail "uninstall left $left"
echo "installed and removed $installed files"
