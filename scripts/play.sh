#!/usr/bin/env bash
# Sets up, builds and runs the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/neatly "$@"
