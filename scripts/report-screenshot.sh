#!/bin/bash
# Makes docs/report-page.png, the picture of a report page in docs/report.md, from the
# programs as they are now: under a private Xvfb, brenzil runs a pilot on the
# sample pictures (the stand-in participant answers every trial), then
# brenzil-report reports it and the PDF's first page becomes the PNG.
#   bash scripts/report-screenshot.sh [BUILD_DIR]    (default: build; make build first)
# Takes about two minutes: 80 trials with 1 s pictures.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
work=$(mktemp -d)
# shellcheck source=../tests/person/lib.sh
source "$source_dir/tests/person/lib.sh"
trap 'end_started; rm -rf "$work"' EXIT

start_display 1280x1024
"$build/brenzil-stimuli" "$work" >/dev/null
printf 'subject = SBJ0000\r\nrandom_seed = 1\r\npicture_ms = 1000\r\nblank_ms = 300\r\n' >"$work/Vorlith.ini"
start_program "$work" "$build/brenzil" --pilot
enter_subject SBJ0000 "実験開始（パイロット）"
for _ in $(seq 600); do
  [ -f "$work/SBJ0000-pilot.csv" ] && break
  sleep 0.5
done
[ -f "$work/SBJ0000-pilot.csv" ] || fail "the pilot did not finish in 5 minutes"
wait_for_window_gone "Experiment Window"
(cd "$work" && "$build/brenzil-report" SBJ0000-pilot.csv >report.log) || fail "the report failed: $(cat "$work/report.log")"
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$work/SBJ0000-pilot-report.pdf" "$source_dir/docs/report-page"
echo "wrote $source_dir/docs/report-page.png"
