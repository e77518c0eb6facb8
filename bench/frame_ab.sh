#!/bin/sh
# The side-by-side scene's windowed frame from two builds and from Godot 3, in turns, ROUNDS
# times; each round prints the three frame medians and both builds' ratios to Godot's frame of
# that round. Run inside a display, with godot3 installed (bench/side_by_side.sh):
#   xvfb-run -a -s "-screen 0 1280x720x24" bench/frame_ab.sh BEFORE_EXE AFTER_EXE [ROUNDS] [BUILD_DIR]
set -eu
before=$1
after=$2
rounds=${3:-5}
build=${4:-build}
here=$(cd "$(dirname "$0")" && pwd)
sprites=$(cd "$build/generated/sprites" && pwd)
frame() { "$@" 2>&1 | awk '/^frame/ { print $(NF - 1) }'; }
i=0
while [ $i -lt "$rounds" ]; do
    b=$(frame "$before" --window)
    a=$(frame "$after" --window)
    g=$(frame godot3 --path "$here/godot" --fixed-fps 60 -- --sprites="$sprites" \
        --fonts="$here/../assets/fonts")
    echo "$b $a $g" | awk '{ printf "before %s after %s godot %s ms, ratios %.3f %.3f\n", $1, $2, $3, $1 / $3, $2 / $3 }'
    i=$((i + 1))
done
