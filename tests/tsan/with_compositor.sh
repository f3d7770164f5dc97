#!/usr/bin/env bash
# Runs COMMAND on the tests' scripted Wayland compositor (60 Hz, feedback
# with the hardware flags), started on a socket of its own and ended when
# the command ends; the command's status is the script's. Run inside
# with_xvfb.sh where the command also needs an X server.
#   bash with_compositor.sh COMPOSITOR COMMAND [ARGS]
compositor="$1"
shift
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
"$compositor" --socket tsan >"$runtime/compositor.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q '^ready$' "$runtime/compositor.log" 2>/dev/null && break
  sleep 0.1
done
grep -q '^ready$' "$runtime/compositor.log" || {
  echo "the scripted compositor never said ready: $(cat "$runtime/compositor.log")" >&2
  kill "$pid"
  exit 1
}
status=0
WAYLAND_DISPLAY=tsan "$@" || status=$?
kill "$pid"
wait "$pid" 2>/dev/null
rm -rf "$runtime"
exit "$status"
