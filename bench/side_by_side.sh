#!/bin/sh
# The side-by-side scene in Neatly (bench/side_by_side.cpp, in a window) and in Godot 3
# (bench/godot/, when `godot3` is installed: apt-get install godot3), in turns, ROUNDS times.
# Prints each run and the medians with the ratios Neatly / Godot. Run inside a display:
#   xvfb-run -a -s "-screen 0 1280x720x24" bench/side_by_side.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
exe="$build/bench/neatly_side_by_side"
[ -x "$exe" ] || { echo "no $exe: build the neatly_side_by_side target first" >&2; exit 1; }
sprites=$(cd "$build/generated/sprites" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# run ENGINE COMMAND...: one run, its figures as "ENGINE first frame work peak" on $out
run() {
    name=$1
    shift
    /usr/bin/time -f "peak %M" "$@" >"$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
    awk -v name="$name" '
        /first (drawn|presented) frame/ { first = $(NF - 1) }
        /^frame/ { frame = $(NF - 1) }
        /^engine work/ { work = $(NF - 1) }
        /^peak/ { peak = $2 / 1024 }
        END { printf "%s %s %s %s %.1f\n", name, first, frame, work, peak }' "$out.log" >>"$out"
    tail -n 1 "$out"
}

i=0
while [ $i -lt "$rounds" ]; do
    run neatly "$exe" --window
    if command -v godot3 >/dev/null; then
        run godot godot3 --path "$here/godot" --fixed-fps 60 -- --sprites="$sprites" \
            --fonts="$here/../assets/fonts"
    fi
    i=$((i + 1))
done
echo "engine: first frame ms, frame ms, engine work ms, peak MiB (medians)"
sort -k1,1 -k2n "$out" | awk '
    function median(name, col,    n, v, i, j, t) {
        n = 0
        for (i = 1; i <= rows; i++) if (who[i] == name) v[++n] = cell[i, col]
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return n ? v[int((n + 1) / 2)] : 0
    }
    { rows++; who[rows] = $1; for (c = 2; c <= 5; c++) cell[rows, c] = $c }
    END {
        for (c = 2; c <= 5; c++) { n[c] = median("neatly", c); g[c] = median("godot", c) }
        printf "neatly %.1f %.3f %.3f %.1f\n", n[2], n[3], n[4], n[5]
        if (g[2] > 0) {
            printf "godot  %.1f %.3f %.3f %.1f\n", g[2], g[3], g[4], g[5]
            printf "ratio  %.2f %.2f %.2f %.2f\n", n[2] / g[2], n[3] / g[3], n[4] / g[4], n[5] / g[5]
        }
    }'
