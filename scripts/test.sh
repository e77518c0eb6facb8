#!/usr/bin/env bash
# Sets up, builds and runs every test. Without a display the tests run under Xvfb, so the
# window tests run too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir="${BUILD_DIR:-build}"
jobs="$(nproc 2>/dev/null || echo 2)"
run=(ctest --test-dir "$build_dir" --output-on-failure -j"$jobs")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
fi
"${run[@]}"

# The web version in headless Chromium, where Emscripten, Chromium and npm are installed (see
# docs/web.md); a machine without them runs the desktop tests only.
if command -v emcc >/dev/null && command -v chromium >/dev/null && command -v npm >/dev/null; then
  WEB_HOST_BUILD="$build_dir" bash scripts/web.sh
  (cd web && npm ci --no-audit --no-fund --silent && npm test --silent)
fi
