#!/usr/bin/env bash
# Installs what Neatly needs to build and run on Debian (as root, or with sudo as a user).
# Only what is missing is installed; nothing else is fetched.
#
#   bash scripts/setup.sh          # the desktop game, its tools and its tests
#   bash scripts/setup.sh --web    # and the web version: Emscripten and the tools that fetch
#                                  # and build Debian's source packages
#   bash scripts/setup.sh --web-test   # and the browser test: Chromium and Node.js too
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev
  nlohmann-json3-dev libbox2d-dev libglm-dev libcli11-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin vorbis-tools xvfb xauth
)
mode="${1:-}"
case "$mode" in
  "" | --web | --web-test) ;;
  *)
    echo "usage: bash scripts/setup.sh [--web | --web-test]" >&2
    exit 2
    ;;
esac
if [ -n "$mode" ]; then
  # tcl: SQLite's configure makes its one-file source with it; optipng: the web data's pictures;
  # brotli: the precompressed files beside them.
  packages+=(emscripten dpkg-dev tcl optipng brotli)
fi
if [ "$mode" = --web-test ]; then
  packages+=(chromium)
  # The browser test's driver comes from the npm registry; without Node.js, Debian's.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
