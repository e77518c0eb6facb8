#!/usr/bin/env bash
# Contact sheets of the catalogue's levels: each level's start beside its solved picture.
#   tools/levels/level_sheet.sh [BUILD_DIR] [OUT_PREFIX] [LEVELS_PER_SHEET] [--grey]
# writes OUT_PREFIX-FIRST-LAST.png for each run of LEVELS_PER_SHEET catalogue positions
# (default build, docs/levels-sheet, 12). The start is a headless screenshot taken once the level
# has slid in and its items have popped in; the solved picture is the level's hint picture, which
# the build renders from the level's own solution. --grey writes greyscale sheets instead, to check
# that the levels read without colour.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
build="${1:-$root/build}"
prefix="${2:-$root/docs/levels-sheet}"
per_sheet="${3:-12}"
grey="${4:-}"
neatly="$build/neatly"
hints="$build/generated/Resources/Level Images"
catalogue="$root/assets/Resources/Catalogue.json"

fail() { echo "level_sheet: $*" >&2; exit 1; }
command -v rsvg-convert >/dev/null || fail "rsvg-convert is missing (Debian package librsvg2-bin)"
[ -x "$neatly" ] || fail "'$neatly' is not built (run scripts/build.sh)"
[ -d "$hints" ] || fail "no hint pictures in '$hints' (build the neatly target)"
[[ "$per_sheet" =~ ^[1-9][0-9]*$ ]] || fail "LEVELS_PER_SHEET must be a positive whole number, not '$per_sheet'"
case "$grey" in "" | --grey) ;; *) fail "the fourth argument can only be --grey, not '$grey'" ;; esac

# Position p plays model models[p].
mapfile -t models < <(tr -c '0-9' '\n' <"$catalogue" | grep -E '^[0-9]+$')
[ "${#models[@]}" -gt 0 ] || fail "no model numbers in '$catalogue'"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One driver run takes every start picture: the level is loaded as the stored current level,
# with the tutorial done and the rate prompt off, and shot after four seconds.
script="$work/shots.jsonl"
{
  echo '{"cmd":"setpref","key":"LittleTutorial","int":1}'
  echo '{"cmd":"static","name":"GlobalValues.ShowRatePnl","value":false}'
  for p in "${!models[@]}"; do
    echo "{\"cmd\":\"setpref\",\"key\":\"RuduviZivur\",\"int\":$p}"
    echo '{"cmd":"scene","name":"DiveriZevo"}'
    echo '{"cmd":"wait","seconds":4}'
    echo "{\"cmd\":\"screenshot\",\"path\":\"$work/start_$p.png\"}"
  done
} >"$script"
"$neatly" --headless --script "$script" --data-dir "$work/data" >"$work/answers.jsonl" 2>"$work/log.txt" ||
  fail "the driver run failed; its log: $(tail -5 "$work/log.txt")"
if grep -q '"ok":false' "$work/answers.jsonl"; then
  fail "a driver command failed: $(grep -m1 '"ok":false' "$work/answers.jsonl")"
fi

# Thumbnails keep the 16:9 of the reference canvas.
tw=300 th=169 gap=10 pad=16 label=30
cols=3
pair_w=$((2 * tw + gap))
pitch_x=$((pair_w + 2 * pad))
pitch_y=$((label + th + pad))
filter=""
use_filter=""
if [ -n "$grey" ]; then
  filter='<filter id="g"><feColorMatrix type="saturate" values="0"/></filter>'
  use_filter=' filter="url(#g)"'
fi

count=${#models[@]}
for ((first = 0; first < count; first += per_sheet)); do
  last=$((first + per_sheet - 1))
  [ "$last" -lt "$count" ] || last=$((count - 1))
  n=$((last - first + 1))
  rows=$(((n + cols - 1) / cols))
  width=$((cols * pitch_x + pad))
  height=$((rows * pitch_y + pad))
  svg="$work/sheet.svg"
  {
    echo "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"$width\" height=\"$height\">"
    echo "<defs>$filter</defs><rect width=\"100%\" height=\"100%\" fill=\"#FFF7E8\"/><g$use_filter>"
    for ((p = first; p <= last; p++)); do
      i=$((p - first))
      x=$((pad + (i % cols) * pitch_x))
      y=$((pad + (i / cols) * pitch_y))
      m=${models[$p]}
      solved="$hints/$m.png"
      [ -f "$solved" ] || fail "level $m has no hint picture '$solved'"
      cp "$solved" "$work/solved_$p.png" # a plain path for the image link (no spaces)
      echo "<text x=\"$x\" y=\"$((y + 21))\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"19\" fill=\"#3B3355\">#$m</text>"
      echo "<image x=\"$x\" y=\"$((y + label))\" width=\"$tw\" height=\"$th\" preserveAspectRatio=\"xMidYMid meet\" xlink:href=\"file://$work/start_$p.png\"/>"
      echo "<image x=\"$((x + tw + gap))\" y=\"$((y + label))\" width=\"$tw\" height=\"$th\" preserveAspectRatio=\"xMidYMid meet\" xlink:href=\"file://$work/solved_$p.png\"/>"
      echo "<rect x=\"$x\" y=\"$((y + label))\" width=\"$tw\" height=\"$th\" fill=\"none\" stroke=\"#3B3355\" stroke-width=\"2\"/>"
      echo "<rect x=\"$((x + tw + gap))\" y=\"$((y + label))\" width=\"$tw\" height=\"$th\" fill=\"none\" stroke=\"#3B3355\" stroke-width=\"2\"/>"
    done
    echo "</g></svg>"
  } >"$svg"
  out="$prefix-$first-$last.png"
  rsvg-convert "$svg" -o "$out.part" && mv "$out.part" "$out"
  echo "$out"
done
