#!/bin/sh
# The side-by-side scene's first frame in a window against the floor, a bare SDL2 program that
# opens the window the same way and draws the same pictures (bench/bare_first_frame.c), in
# turns. Both are timed from the start of the process to their first SDL_RenderPresent, dynamic
# linking included (bench/first_present.c, preloaded), with their peak memory. Run inside a
# display: xvfb-run -a -s "-screen 0 1280x720x24" bench/first_frame_floor.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-11}
here=$(cd "$(dirname "$0")" && pwd)
exe="$build/bench/neatly_side_by_side"
[ -x "$exe" ] || { echo "no $exe: build the neatly_side_by_side target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/first_present.so" "$here/first_present.c" -ldl
# shellcheck disable=SC2046
cc -O2 -o "$work/bare" "$here/bare_first_frame.c" $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)
sprites="$build/generated/sprites"
font="$here/../assets/fonts/Quicksand-Bold.ttf"

# once NAME COMMAND...: start to first present in ms, and the peak resident set in MiB
once() {
    name=$1
    shift
    start=$(date +%s%N)
    LD_PRELOAD="$work/first_present.so" /usr/bin/time -f "peak %M" "$@" >"$work/out" 2>&1 || true
    end=$(sed -n 's/^first-present //p' "$work/out")
    peak=$(sed -n 's/^peak //p' "$work/out")
    [ -n "$end" ] || { cat "$work/out" >&2; exit 1; }
    echo "$name $(((end - start) / 1000)) $peak" >>"$work/all"
}
i=0
while [ $i -lt "$runs" ]; do
    once neatly "$exe" --window
    once floor "$work/bare" "$sprites" "$font"
    i=$((i + 1))
done
sort -k1,1 -k2n "$work/all" | awk '
    { n[$1]++; t[$1, n[$1]] = $2; if ($3 > p[$1]) p[$1] = $3 }
    END {
        for (k in n) {
            m[k] = t[k, int((n[k] + 1) / 2)] / 1000
            printf "%-6s first frame on screen: median %.1f ms (%.1f-%.1f, %d runs), peak %.1f MiB\n",
                   k, m[k], t[k, 1] / 1000, t[k, n[k]] / 1000, n[k], p[k] / 1024
        }
        if (m["floor"] > 0) printf "neatly / floor: %.2f\n", m["neatly"] / m["floor"]
    }'
