#!/usr/bin/env bash
# Sets up, builds a Release into build-release/ (or BUILD_DIR) and makes the Debian package
# build-release/neatly_1.0_amd64.deb; install it with `sudo apt install ./build-release/neatly_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export BUILD_DIR="${BUILD_DIR:-build-release}"
BUILD_TYPE="${BUILD_TYPE:-Release}" CMAKE_FLAGS="${CMAKE_FLAGS:-} -DNEATLY_BUILD_TESTS=OFF -DNEATLY_BUILD_BENCH=OFF" \
  bash scripts/build.sh
(cd "$BUILD_DIR" && cpack -G DEB)
