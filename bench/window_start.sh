#!/bin/sh
# Start-up of the windowed game to its first frame on the screen: the process is started with
# bench/first_present.c preloaded, which ends it at the first SDL_RenderPresent. Run it inside a
# display (xvfb-run -a -s "-screen 0 1280x720x24" bench/window_start.sh ...). Prints the median
# and the spread of RUNS starts. Usage: bench/window_start.sh [BUILD_DIR] [SCENE] [RUNS]
set -eu
build=${1:-build}
scene=${2:-Home}
runs=${3:-20}
exe="$build/neatly"
[ -x "$exe" ] || { echo "no $exe: build the neatly target first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/first_present.so" "$here/first_present.c" -ldl
i=0
while [ $i -lt "$runs" ]; do
    start=$(date +%s%N)
    end=$(LD_PRELOAD="$work/first_present.so" "$exe" --data-dir "$work/data" --scene "$scene" \
        --size 1280x720 2>&1 | sed -n 's/^first-present //p')
    echo $(((end - start) / 1000))
    i=$((i + 1))
done | sort -n | awk '{ t[NR] = $1 } END { printf "first frame on screen: median %.1f ms (%.1f-%.1f, %d runs)\n",
    t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000, NR }'
