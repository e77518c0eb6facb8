#!/bin/sh
# The processor time a game window uses while it rests: SCENE (default Home) opened in a
# 1280x720 window, left alone 3 s to settle, then its user + system time over SECONDS (default
# 10) read from /proc. Run inside a display, each build in turn:
#   xvfb-run -a -s "-screen 0 1280x720x24" bench/idle_cpu.sh build/neatly [SCENE] [SECONDS]
set -eu
exe=${1:-build/neatly}
scene=${2:-Home}
seconds=${3:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$exe" --data-dir "$data" --scene "$scene" --size 1280x720 >/dev/null 2>&1 &
pid=$!
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
a=$(ticks)
sleep "$seconds"
b=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v t=$((b - a)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v exe="$exe" -v scene="$scene" \
    'BEGIN { printf "%s %s: %.2f s of processor in %d s (%.1f %% of a core)\n", exe, scene, t / hz, s, 100 * t / hz / s }'
