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
  "brenzil|--pilot --check-display|2|err|brenzil: --pilot and --check-display cannot be given together"
  "brenzil|--check-display --pilot|2|err|usage: brenzil"
  "brenzil-stimuli|--help|0|out|usage: brenzil-stimuli"
  "brenzil-stimuli|-h|0|out|usage: brenzil-stimuli"
  "brenzil-stimuli|--version|0|out|brenzil-stimuli 0.01"
  "brenzil-stimuli|--frobnicate|2|err|brenzil-stimuli: unknown option --frobnicate"
  "brenzil-stimuli|-x pictures|2|err|brenzil-stimuli: unknown option -x"
  "brenzil-stimuli|--catalogue|2|err|brenzil-stimuli: --catalogue needs a catalogue file"
  "brenzil-stimuli||2|err|brenzil-stimuli: no folder given"
  "brenzil-stimuli|a b|2|err|brenzil-stimuli: give one folder only"
  "brenzil-stimuli|no/such/dir|1|err|brenzil-stimuli: the folder no/such/dir cannot be made: no/such is not a folder (make it first)"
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

# brenzil-stimuli makes the folder it is given, but not the folders above it.
rm -rf "$work/made"
mkdir "$work/made"
"$stimuli" "$work/made/study" >/dev/null 2>"$work/err" || fail "brenzil-stimuli made/study: $(head -1 "$work/err")"
[ -d "$work/made/study/stim" ] || fail "brenzil-stimuli made/study made no made/study/stim"

# A catalogue file wrong on every line: its first problems are told, the
# rest counted, not each printed.
rm -rf "$work/bad"
mkdir "$work/bad"
{
  printf 'Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n'
  for n in $(seq 500); do printf 'Neither,a,b%d,c,d%d\r\n' "$n" "$n"; done
} >"$work/bad/bad.csv"
"$stimuli" --catalogue "$work/bad/bad.csv" "$work/bad" >/dev/null 2>"$work/err"
got=$?
[ "$got" -eq 1 ] || fail "a bad catalogue: status $got, expected 1"
told=$(grep -c "^brenzil-stimuli: " "$work/err")
[ "$told" -le 21 ] || fail "a bad catalogue's problems are all told: $told lines"
grep -qE "and [0-9]+ more problems$" "$work/err" || fail "a bad catalogue: the problems beyond the first are not counted: $(tail -1 "$work/err")"
[ ! -e "$work/bad/stim" ] || fail "a bad catalogue made a picture folder"

[ "$failures" -eq 0 ] || exit 1
echo "every command line answered"
