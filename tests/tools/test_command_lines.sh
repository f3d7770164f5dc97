#!/usr/bin/env bash
# Every program answers --help and --version on standard output with status
# 0, names an unknown option on standard error with status 2, and in none of
# these cases opens a window or creates a file: each runs in an empty folder
# with no display at all. brenzil-stimuli takes no argument that begins with
# "-" for its folder.
#   bash test_command_lines.sh BRENZIL BRENZIL_STIMULI BRENZIL_REPORT WORKDIR
set -uo pipefail
brenzil=$(realpath "$1") stimuli=$(realpath "$2") report=$(realpath "$3") work="$4"
rm -rf "$work"
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# program  arguments  status  stream  text the stream holds
cases=(
  "brenzil|--help|0|out|usage: brenzil"
  "brenzil|-h|0|out|usage: brenzil"
  "brenzil|--version|0|out|brenzil 0.01"
  "brenzil|--pilot --help|0|out|usage: brenzil"
  "brenzil|--frobnicate|2|err|brenzil: unknown option --frobnicate"
  "brenzil|stray|2|err|brenzil: unexpected argument stray"
  "brenzil-stimuli|--help|0|out|usage: brenzil-stimuli"
  "brenzil-stimuli|-h|0|out|usage: brenzil-stimuli"
  "brenzil-stimuli|--version|0|out|brenzil-stimuli 0.01"
  "brenzil-stimuli|--frobnicate|2|err|brenzil-stimuli: unknown option --frobnicate"
  "brenzil-stimuli|-x pictures|2|err|brenzil-stimuli: unknown option -x"
  "brenzil-stimuli|--catalogue|2|err|brenzil-stimuli: --catalogue needs a catalogue file"
  "brenzil-stimuli||2|err|brenzil-stimuli: no folder given"
  "brenzil-stimuli|a b|2|err|brenzil-stimuli: give one folder only"
  "brenzil-report|--help|0|out|usage: brenzil-report"
  "brenzil-report|-h|0|out|usage: brenzil-report"
  "brenzil-report|--version|0|out|brenzil-report 0.01"
  "brenzil-report|--frobnicate a.csv|2|err|brenzil-report: unknown option --frobnicate"
)
for case in "${cases[@]}"; do
  IFS='|' read -r program arguments status stream text <<<"$case"
  case "$program" in
    brenzil) exe=$brenzil ;;
    brenzil-stimuli) exe=$stimuli ;;
    brenzil-report) exe=$report ;;
  esac
  folder="$work/run"
  rm -rf "$folder"
  mkdir "$folder"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  (cd "$folder" && timeout 20 "$exe" $arguments >"$work/out" 2>"$work/err")
  got=$?
  label="$program ${arguments:-(no arguments)}"
  [ "$got" -eq "$status" ] || fail "$label: status $got, expected $status ($(head -1 "$work/err"))"
  grep -qF -- "$text" "$work/$stream" || fail "$label: standard $stream lacks '$text': $(head -2 "$work/$stream")"
  [ -z "$(ls -A "$folder")" ] || fail "$label: created $(ls -A "$folder" | tr '\n' ' ')"
done
# The usage that --help prints is the one a refused command line shows.
"$stimuli" --help >"$work/help"
"$stimuli" --bogus 2>"$work/refused" >/dev/null
tail -n +2 "$work/refused" | cmp -s - "$work/help" || fail "brenzil-stimuli --bogus does not show the usage"
[ "$failures" -eq 0 ] || exit 1
echo "every command line answered"
