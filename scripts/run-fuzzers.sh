#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build, one after the other, each for a
# set time:
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [NAME...]
# NAME is a target's format (settings, jpeg, ...); without names, every
# fuzz/fuzz_<name>.cpp runs. Each starts from its seeds (fuzz/corpus/<name>/)
# and regressions (fuzz/regressions/<name>/). Inputs that reach new code are
# kept in BUILD_DIR/fuzz-corpus/<name>/ for the next run, outside the
# repository; a crashing input goes to BUILD_DIR/fuzz-crashes/<name>/ and
# the whole output to BUILD_DIR/fuzz-logs/<name>.log. Exits 1 when any target
# crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [NAME...]" >&2
  exit 2
fi
build="$1"
seconds="$2"
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    names+=("${name#fuzz_}")
  done
fi

status=0
for name in "${names[@]}"; do
  exe="$build/fuzz/fuzz_$name"
  work="$build/fuzz-corpus/$name"
  crashes="$build/fuzz-crashes/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$work" "$crashes" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$crashes/")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  seeds=("fuzz/corpus/$name")
  [ -d "fuzz/regressions/$name" ] && seeds+=("fuzz/regressions/$name")

  echo "== fuzz_$name for ${seconds} s"
  if "$exe" "${options[@]}" "$work" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  else
    status=1
    grep -E 'ERROR|SUMMARY|property does not hold|Test unit written' "$log" || tail -n 20 "$log"
    echo "fuzz_$name crashed: see $log"
  fi
done
exit "$status"
