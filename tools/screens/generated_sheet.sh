#!/usr/bin/env bash
# docs/generated-levels.png: every kind of generated level (seed 21, difficulty 6) as the game
# scene shows it, in a 1280x720 window and upright in a 390x844 one, side by side.
# Usage: tools/screens/generated_sheet.sh [BUILD_DIR]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
kinds=(placing sequence sorting containers shelves side-zones stains click-rotation buttons)
tiles=()
for kind in "${kinds[@]}"; do
  for shape in landscape portrait; do
    size=1280x720
    [ "$shape" = portrait ] && size=390x844
    "$build/neatly" --generate "$kind" --seed 21 --difficulty 6 --shape "$shape" \
      --out "$work/$kind-$shape.json" >/dev/null
    # The items pop in one after another: six seconds shows them all at rest.
    "$build/neatly" --headless --level "$work/$kind-$shape.json" --size "$size" --wait 6 \
      --screenshot "$work/$kind-$shape.png" --data-dir "$work/data-$kind-$shape" >/dev/null 2>&1
  done
  convert "$work/$kind-landscape.png" -resize x422 "$work/$kind-l.png"
  convert "$work/$kind-portrait.png" -resize x422 "$work/$kind-p.png"
  convert "$work/$kind-l.png" "$work/$kind-p.png" +append "$work/$kind.png"
  tiles+=("$work/$kind.png")
done
montage "${tiles[@]}" -tile 3x -geometry +6+6 -background '#3a3350' -depth 8 docs/generated-levels.png
if command -v optipng >/dev/null; then optipng -quiet docs/generated-levels.png; fi
echo "docs/generated-levels.png written"
