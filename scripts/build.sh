#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR), with extra CMake flags
# from CMAKE_FLAGS.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="$(nproc 2>/dev/null || echo 2)"
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build_dir" -j"$jobs"
