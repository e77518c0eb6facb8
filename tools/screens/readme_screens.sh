#!/usr/bin/env bash
# Takes the README's pictures (docs/screenshot-home.png, -grid.png, -level.png) through the
# scripted driver on the game's defaults, so they show what a new player sees.
# Usage: tools/screens/readme_screens.sh [BUILD_DIR]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The script's comment lines are for readers; the driver takes commands only.
grep -v '^#' tools/screens/readme_screens.jsonl \
  | "$build/neatly" --headless --script - --data-dir "$out" \
  | grep -v '"ok":true' && { echo "a command failed" >&2; exit 1; }
for shot in home grid level; do
  cp "$out/$shot.png" "docs/screenshot-$shot.png"
  if command -v optipng >/dev/null; then optipng -quiet "docs/screenshot-$shot.png"; fi
done
echo "docs/screenshot-{home,grid,level}.png written"
