#!/bin/bash
# Installs the programs of a build, or removes them, in their standard
# places under PREFIX (inside DESTDIR, when a package is being staged):
#   bash install.sh install|uninstall BUILD_DIR DESTDIR PREFIX
# `make install` and `make uninstall` call it; this list is the one place
# that says what goes where.
set -euo pipefail
action="$1" build="$2" destdir="$3" prefix="$4"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
root="${destdir%/}${prefix}"

# source, destination under PREFIX, mode
files=(
  "$build/brenzil"                           bin/brenzil                                   755
  "$build/brenzil-report"                    bin/brenzil-report                            755
  "$build/brenzil-stimuli"                   bin/brenzil-stimuli                           755
  "$source_dir/res/install/brenzil.desktop"  share/applications/brenzil.desktop            644
  "$source_dir/res/install/brenzil.svg"      share/icons/hicolor/scalable/apps/brenzil.svg 644
  "$source_dir/res/install/brenzil.1"        share/man/man1/brenzil.1                      644
  "$source_dir/res/install/brenzil-report.1" share/man/man1/brenzil-report.1               644
  "$source_dir/res/install/brenzil-stimuli.1" share/man/man1/brenzil-stimuli.1             644
)

case "$action" in
  install)
    # Everything is checked first, so that a missing program leaves no half
    # installation behind.
    for ((i = 0; i < ${#files[@]}; i += 3)); do
      [ -f "${files[i]}" ] || { echo "install: ${files[i]} is missing; run make build first" >&2; exit 1; }
    done
    for ((i = 0; i < ${#files[@]}; i += 3)); do
      install -D -m "${files[i + 2]}" "${files[i]}" "$root/${files[i + 1]}"
      echo "installed $root/${files[i + 1]}"
    done
    ;;
  uninstall)
    for ((i = 0; i < ${#files[@]}; i += 3)); do
      if [ -e "$root/${files[i + 1]}" ]; then
        rm -f "$root/${files[i + 1]}"
        echo "removed $root/${files[i + 1]}"
      fi
    done
    ;;
  *)
    echo "usage: install.sh install|uninstall BUILD_DIR DESTDIR PREFIX" >&2
    exit 2
    ;;
esac
