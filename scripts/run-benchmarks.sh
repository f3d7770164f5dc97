#!/usr/bin/env bash
# Runs every benchmark of a build:
#   scripts/run-benchmarks.sh BUILD_DIR [Google Benchmark options...]
# The options (e.g. --benchmark_filter=...) go to every benchmark. Benchmarks
# whose name ends in _x11 need an X display and run on a virtual one (Xvfb);
# those ending in _wayland run on the tests' scripted Wayland compositor
# (60 Hz, hardware-flagged feedback), with no X server.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [benchmark options...]" >&2
  exit 2
fi
bench_dir="$1/bench"
shift
if [ ! -d "$bench_dir" ]; then
  echo "$bench_dir does not exist: configure the build with -DBRENZIL_BENCH=ON" >&2
  exit 1
fi

# Qt refuses a runtime folder that others may read.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

compositor="$bench_dir/../brenzil-test-compositor"
# Runs a benchmark on a scripted compositor of its own, which ends with it.
run_on_wayland() {
  if [ ! -x "$compositor" ]; then
    echo "$compositor is missing: build the target brenzil-test-compositor" >&2
    return 1
  fi
  bash "$(dirname "$0")/../tests/tsan/with_compositor.sh" "$compositor" env -u DISPLAY -u QT_QPA_PLATFORM "$@"
}

status=0
ran=0
for exe in "$bench_dir"/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "== $name"
  if [[ "$name" == *_x11 ]]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "$exe" "$@" || status=1
  elif [[ "$name" == *_wayland ]]; then
    run_on_wayland "$exe" "$@" || status=1
  else
    "$exe" "$@" || status=1
  fi
  ran=$((ran + 1))
done

if [ "$ran" -eq 0 ]; then
  echo "no benchmarks found in $bench_dir" >&2
  exit 1
fi
exit "$status"
