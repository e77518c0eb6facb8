#!/bin/sh
# Instructions per call of the frame's parts, counted by valgrind's callgrind: repeatable where
# timings on a shared machine are not. Usage: bench/callgrind.sh [BUILD_DIR] (default: build)
set -eu
build=${1:-build}
bench="$build/bench/neatly_bench"
[ -x "$bench" ] || { echo "no $bench: build the neatly_bench target first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# count NAME BENCHMARK FUNCTION WHAT SECONDS: runs BENCHMARK under callgrind for about SECONDS,
# counting only inside FUNCTION, and prints the instructions per call.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/$1" --toggle-collect="$3(*" \
        "$bench" --benchmark_filter="^$2\$" --benchmark_min_time="$5" >/dev/null 2>&1
    # In the caller tree, the callers of a function (with their call counts) come just before
    # its own line, which is marked with '*'.
    callgrind_annotate --tree=caller --inclusive=yes "$out/$1" 2>/dev/null | awk -v fn="$3" \
        -v name="$1" -v per="$4" '
        / < / { v = $1; gsub(",", "", v); ir += v; match($0, /\([0-9,]+x\)/);
                n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); calls += n; next }
        / \* / { if (index($0, ":" fn "(") && !found) { found = 1; tir = ir; tc = calls }
                 ir = 0; calls = 0; next }
        { ir = 0; calls = 0 }
        END { if (tc > 0) printf "%-12s %14.0f instructions per %s (%d calls)\n", name, tir / tc,
                                  per, tc }'
}

count update      BM_FrameUpdate   'measured::update'       "frame (no drawing)" 1
count build       BM_BuildDrawList 'measured::build'        "draw list"          0.5
count draw        BM_DrawOnly      'measured::draw'         "software draw"      0.01
count raycast     BM_Raycast       'measured::raycasts'     "100 ray casts"      0.2
count pointermove BM_PointerMove   'measured::pointerMoves' "100 pointer moves"  0.2
count manyframe   BM_ManyItemsFrame   'measured_many::frame'    "frame of 10,000 items" 0.01
count manyraycast BM_ManyItemsRaycast 'measured_many::raycasts' "100 ray casts among 10,000 items" 0.01
