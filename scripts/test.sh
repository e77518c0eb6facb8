#!/usr/bin/env bash
# Sets up, builds and runs every test: the desktop suite (under Xvfb without a display, so the
# window tests run too), then the web version played in headless Chromium (docs/web.md).
# NEATLY_WEB_TEST=0 runs the desktop suite alone and installs nothing for the web.
set -euo pipefail
cd "$(dirname "$0")/.."
web="${NEATLY_WEB_TEST:-1}"
if [ "$web" = 1 ]; then bash scripts/setup.sh --web-test; else bash scripts/setup.sh; fi
bash scripts/build.sh
build_dir="${BUILD_DIR:-build}"
jobs="$(nproc 2>/dev/null || echo 2)"
run=(ctest --test-dir "$build_dir" --output-on-failure -j"$jobs")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
fi
"${run[@]}"

if [ "$web" = 1 ]; then
  # The generated data comes from the desktop build above.
  WEB_HOST_BUILD="$build_dir" JOBS="$jobs" bash scripts/web.sh
  (cd web && npm ci --no-audit --no-fund --silent && npm test --silent)
fi
