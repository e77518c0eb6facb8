#!/bin/sh
# Start-up of the real process: `neatly --headless --scene SCENE --wait 0`, with and without
# writing the first frame as PNG (--screenshot), timed with hyperfine when it is installed
# (apt-get install hyperfine), else a loop over `date +%s%N` (median of the runs).
# Usage: bench/startup.sh [BUILD_DIR] [SCENE] [RUNS]   (defaults: build Home 30)
set -eu
build=${1:-build}
scene=${2:-Home}
runs=${3:-30}
exe="$build/neatly"
[ -x "$exe" ] || { echo "no $exe: build the neatly target first" >&2; exit 1; }
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
plain="$exe --headless --scene $scene --wait 0"
drawn="$exe --headless --scene $scene --wait 0 --screenshot $shot"

if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 3 --runs "$runs" "$plain" "$drawn"
    exit 0
fi

median() {  # command...; prints the median wall time in milliseconds
    i=0
    while [ $i -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
        i=$((i + 1))
    done | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f ms\n", t[int((NR + 1) / 2)] / 1000 }'
}
"$exe" --headless --scene "$scene" --wait 0 >/dev/null 2>&1  # warm the file cache
echo "$plain: $(median $plain)"
echo "$drawn: $(median $drawn)"
