#!/usr/bin/env bash
# Builds the web version into build-web/ from Debian's packages only, with no other network:
#   1. installs Debian's emscripten and what the host build needs (scripts/setup.sh --web);
#   2. fetches the Debian source packages of SDL2, SDL2_image (libpng, zlib), SDL2_ttf
#      (FreeType), SDL2_mixer (Ogg Vorbis through its built-in stb_vorbis) and SQLite with
#      `apt-get source` (a deb-src line is added once) and builds each with emcc into
#      build-web/deps/<version key>/, kept there so the next build skips them;
#   3. builds the host tools that make the generated data (sprites, sounds, hint pictures) in
#      build-web/host/;
#   4. builds the game with emcc in build-web/game/ and puts the page in build-web/site/: the data
#      in packages (what the first frame needs; the later levels' pictures, one package per level;
#      the music and hint pictures after them), the service worker's version and file list
#      written in, every file also as .gz and .br.
# Emscripten's ports (-sUSE_SDL=2 and friends) download their sources and are never used.
#
# Usage: bash scripts/web.sh [--deps-only]
#        JOBS=N (default 4) sets the parallel jobs of every build step;
#        WEB_HOST_BUILD=DIR makes the generated data in an existing desktop build folder;
#        WEB_BUILD_DIR=DIR builds there in place of build-web/.
#        Serve it with: python3 -m http.server -d build-web/site 8000
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$(realpath -m "${WEB_BUILD_DIR:-$root/build-web}")"
jobs="${JOBS:-4}"
deps_only=0
[ "${1:-}" = "--deps-only" ] && deps_only=1

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# ---- toolchain ---------------------------------------------------------------------------------
bash scripts/setup.sh --web

# Debian's emscripten runs its JavaScript tools with the node on PATH; they load Debian's
# node-acorn and friends from /usr/share/nodejs, where a node not from Debian does not look.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# ---- libraries from Debian's sources -------------------------------------------------------------
# Each library is built once into build-web/deps/<compiler>/ and marked done with a stamp that
# names its source version and its recipe number (in the list below); a new Debian version,
# another emcc or a raised recipe number rebuilds just that library.

src_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sed -n 1p; }

ensure_deb_src() {
  if [ -n "$(src_version libsdl2)" ]; then return; fi
  echo "Adding the deb-src line for Debian's source packages"
  local list=/etc/apt/sources.list.d/neatly-deb-src.sources
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | $sudo tee "$list" >/dev/null
  $sudo apt-get update -qq
}

fetch_source() {  # fetch_source PACKAGE VERSION -> prints the unpacked folder
  local pkg="$1" ver="$2" dir="$out/deps/src"
  local tree="$dir/$pkg-${ver//:/_}"
  if [ ! -d "$tree" ]; then
    mkdir -p "$dir/download"
    (cd "$dir/download" && apt-get source -qq --download-only "$pkg=$ver" 2>&1 |
      { grep -v "unsandboxed as root" || true; } >&2)
    local dsc="$dir/download/${pkg}_${ver#*:}.dsc"
    [ -f "$dsc" ] || { echo "web.sh: apt-get source $pkg=$ver brought no $dsc" >&2; exit 1; }
    rm -rf "$tree.part"
    dpkg-source --no-check -x "$dsc" "$tree.part" >/dev/null
    mv "$tree.part" "$tree"
  fi
  echo "$tree"
}

run_logged() {  # run_logged NAME command... : output to the library's log, its tail on failure
  local log="$out/deps/log/$1.log"
  shift
  "$@" >>"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "web.sh: failed, see $log" >&2; exit 1; }
}

cmake_dep() {  # cmake_dep SOURCE_DIR NAME [cmake flags...]
  local src="$1" name="$2"
  shift 2
  local bdir="$out/deps/build/$name"
  rm -rf "$bdir"
  run_logged "$name" emcmake cmake -S "$src" -B "$bdir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  run_logged "$name" cmake --build "$bdir" -j"$jobs"
  run_logged "$name" cmake --install "$bdir"
  rm -rf "$bdir"
}

build_zlib() {  # its CMake file wants a Windows resource; the sources are plain C
  local bdir="$out/deps/build/zlib" c objs=()
  mkdir -p "$bdir"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    run_logged zlib emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$1/$c.c" -o "$bdir/$c.o"
    objs+=("$bdir/$c.o")
  done
  run_logged zlib emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$1/zlib.h" "$1/zconf.h" "$prefix/include/"
}

build_libpng() {
  cmake_dep "$1" libpng -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
}

build_freetype() {
  # With zlib from above: its own copy would clash with that one at link time.
  cmake_dep "$1" freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_sdl2() {
  cmake_dep "$1" SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON
}

sdl_flags() {
  echo -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2_LIBRARY="$prefix/lib/libSDL2.a" \
    -DSDL2_INCLUDE_DIR="$prefix/include/SDL2"
}

build_sdl2_image() {  # PNG only, through libpng (it also writes the captures)
  # shellcheck disable=SC2046
  cmake_dep "$1" SDL2_image $(sdl_flags) -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_sdl2_ttf() {
  # shellcheck disable=SC2046
  cmake_dep "$1" SDL2_ttf $(sdl_flags) -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

build_sdl2_mixer() {  # WAV, and Ogg Vorbis through the built-in stb_vorbis
  # shellcheck disable=SC2046
  cmake_dep "$1" SDL2_mixer $(sdl_flags) -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF
}

build_sqlite3() {
  # One file (the amalgamation, made by its own configure), compiled without threads, WAL or
  # extension loading: the browser build has one thread and no shared memory between tabs.
  local bdir="$out/deps/build/sqlite"
  rm -rf "$bdir"
  mkdir -p "$bdir"
  (cd "$bdir" && run_logged sqlite "$1/configure" && run_logged sqlite make sqlite3.c)
  run_logged sqlite emcc -O2 -c "$bdir/sqlite3.c" -o "$bdir/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
  run_logged sqlite emar rcs "$prefix/lib/libsqlite3.a" "$bdir/sqlite3.o"
  cp "$bdir/sqlite3.h" "$prefix/include/"
  rm -rf "$bdir"
}

build_box2d() {
  cmake_dep "$1" box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
}

# source package:build step:recipe, each one's dependencies before it.
libraries=(zlib:zlib:1 libpng1.6:libpng:1 freetype:freetype:2 libsdl2:sdl2:1
  libsdl2-image:sdl2_image:1 libsdl2-ttf:sdl2_ttf:1 libsdl2-mixer:sdl2_mixer:1
  sqlite3:sqlite3:1 box2d:box2d:1)

ensure_deb_src
# sed reads all of emcc's output: with `head` the pipe can close under emcc, which then fails.
compiler="$(emcc --version | sed -n '1s/.*) \([0-9.]*\).*/\1/p')"
prefix="$out/deps/emcc-$compiler"
mkdir -p "$prefix/include" "$prefix/lib" "$out/deps/log"
for entry in "${libraries[@]}"; do
  IFS=: read -r pkg fn recipe <<<"$entry"
  ver="$(src_version "$pkg")"
  stamp="$prefix/.built-$fn-${ver//:/_}-r$recipe"
  if [ -f "$stamp" ]; then continue; fi
  echo "Building $pkg $ver with emcc (once; kept in $prefix)"
  rm -f "$prefix"/.built-"$fn"-*
  : >"$out/deps/log/$fn.log"
  "build_$fn" "$(fetch_source "$pkg" "$ver")"
  touch "$stamp"
done
# The header-only libraries as Debian installs them.
for h in nlohmann glm CLI; do
  [ -d "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/"
done
echo "Libraries: ready in $prefix"
[ "$deps_only" = 1 ] && exit 0

# ---- the generated data, made by the host tools -----------------------------------------------------
# The sprites, sounds and hint pictures come from tools that run on this machine; only their
# targets are built, not the desktop game or its tests.
# WEB_HOST_BUILD names a desktop build folder to make them in instead (scripts/test.sh passes
# its own, which has them already).
host="${WEB_HOST_BUILD:-$out/host}"
echo "Generated data: sprites, sounds, hint pictures (host tools in $host)"
if [ -z "${WEB_HOST_BUILD:-}" ]; then
  cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DNEATLY_BUILD_TESTS=OFF \
    -DNEATLY_BUILD_BENCH=OFF >"$out/host.log" 2>&1 || { tail -n 30 "$out/host.log"; exit 1; }
fi
cmake --build "$host" -j"$jobs" --target neatly_art neatly_sounds neatly_hints \
  >>"$out/host.log" 2>&1 || { tail -n 30 "$out/host.log"; exit 1; }

# What the installed game reads at run time (cmake/install.cmake), laid out the same way.
data="$out/data"
rm -rf "$data"
mkdir -p "$data/assets"
cp -r assets/scenes assets/Resources assets/fonts "$data/assets/"
cp -r "$host/generated" "$data/generated"
rm -rf "$data/generated/sound-sources"
# Every byte is downloaded here: the effects over 16 KB as WAV ship as Ogg Vorbis instead, at the
# music's quality; the loader takes NAME.ogg when there is no NAME.wav. The shortest (a click)
# stay WAV, where Ogg would save little.
for wav in "$data"/generated/sounds/*.wav; do
  if [ "$(stat -c %s "$wav")" -gt 16384 ]; then
    oggenc --quiet -q 4 -o "${wav%.wav}.ogg" "$wav"
    rm "$wav"
  fi
done
find "$data" -name '*.part' -delete
# The pictures as built, packed tighter without a pixel changed (optipng); each result is kept by
# the hash of its input, so only new or changed pictures take the time.
pngs="$out/deps/png-cache"
mkdir -p "$pngs"
while IFS= read -r -d '' png; do
  sum="$(sha256sum "$png" | cut -c1-32)"
  if [ ! -f "$pngs/$sum.png" ]; then
    optipng -quiet -o2 -out "$pngs/$sum.part.png" "$png" && mv "$pngs/$sum.part.png" "$pngs/$sum.png"
  fi
  cp "$pngs/$sum.png" "$png"
done < <(find "$data" -name '*.png' -print0)

# What the first frame does not need comes after it: the later levels' pictures (below), and in a
# package of their own the music, the record player's sounds, and the hint pictures (a level asks
# for its picture again when the hint opens).
# Each sound leaves a short silent stand-in of the same name in the first package; the page swaps
# the real one in when it arrives (engine/backend/web/web_page.h).
later="$out/later"
rm -rf "$later"
mkdir -p "$later/later/sounds" "$later/generated/Resources"
mv "$data/generated/Resources/Level Images" "$later/generated/Resources/"
# The pictures only later levels show come in a package of their own per level, fetched one
# after another once the first frame is drawn, in the catalogue's order; a level the player
# reaches before its package has arrived waits behind the loading panel, its package fetched next
# (engine/backend/web/web_page.h). The first three levels' pictures stay in the first package.
art="$out/art"
rm -rf "$art"
mkdir -p "$art"
python3 web/tools/level_art.py "$data" "$art" 3 >"$out/art.json"
# The copies of the menus' full-screen pictures for smaller screens (engine/assets/screen_copies.h)
# come after the first frame too: until they are here a picture is loaded whole, as a screen
# without copies has it.
while IFS= read -r -d '' copy; do
  rel="${copy#"$data"/}"
  mkdir -p "$later/$(dirname "$rel")"
  mv "$copy" "$later/$rel"
done < <(find "$data/generated/sprites" -name '*@*.png' -print0)
python3 - "$out/silence.wav" <<'PY'
import sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
w.writeframes(b"\0\0" * 11025)  # half a second
PY
oggenc --quiet -q 0 -o "$out/silence.ogg" "$out/silence.wav"
for sound in "$data"/generated/sounds/music_* "$data"/generated/sounds/record_*; do
  mv "$sound" "$later/later/sounds/"
  cp "$out/silence.ogg" "${sound%.*}.ogg"
done

# ---- the game ---------------------------------------------------------------------------------------
echo "The game: emcc in $out/game"
emcmake cmake -S web -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DNEATLY_WEB_DEPS="$prefix" \
  -DNEATLY_WEB_DATA="$data" >"$out/game.log" 2>&1 || { tail -n 30 "$out/game.log"; exit 1; }
rm -f "$out/game/site/neatly.js"  # the data was staged anew: link (and pack) again
cmake --build "$out/game" -j"$jobs" >>"$out/game.log" 2>&1 || { grep -m20 -B2 -A8 "error" "$out/game.log"; exit 1; }
rm -rf "$out/site"
cp -r "$out/game/site" "$out/site"
site="$out/site"
python3 web/tools/pack.py "$data" "$site/neatly.data" >/dev/null
python3 web/tools/pack.py "$later" "$site/neatly-later.pack" >/dev/null
art_files=()
for level in "$art"/*/; do
  level="$(basename "$level")"
  python3 web/tools/pack.py "$art/$level" "$site/art-$level.pack" >/dev/null
  art_files+=("art-$level.pack")
done
# The page knows which files each art package brings, so that the game can tell a picture on its
# way from one that is missing.
python3 - "$out/art.json" "$site/page.js" <<'PY'
import json, sys
packages = json.load(open(sys.argv[1]))
listed = json.dumps([["art-%s.pack" % m, files] for m, files in packages], separators=(",", ":"))
page = open(sys.argv[2]).read()
marker = "const artPackages = []; // ART"
assert marker in page, "page.js has no place for the art packages"
open(sys.argv[2], "w").write(page.replace(marker, "const artPackages = " + listed + ";"))
PY

# The page's loading bar knows the true sizes, whatever the server says of them.
sizes="{\"neatly.wasm\": $(stat -c %s "$site/neatly.wasm"), \"neatly.data\": $(stat -c %s "$site/neatly.data")}"
sed -i "s|const builtSizes = {}; // SIZES|const builtSizes = $sizes;|" "$site/page.js"

# The service worker keeps this build's files under a version named by their contents.
files=(index.html page.js neatly.js neatly.wasm neatly.data neatly-later.pack manifest.webmanifest
  icon.svg icon-192.png icon-512.png quicksand-bold.ttf "${art_files[@]}")
version="$(cd "$site" && sha256sum "${files[@]}" | sha256sum | cut -c1-16)"
list="$(printf '"%s",' "${files[@]}")"
sed -i -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" "$site/sw.js"

# Precompressed beside each file, for a host that serves NAME.br or NAME.gz in place of NAME to a
# browser that accepts it (docs/web.md).
for f in "${files[@]}" sw.js; do
  gzip -9 -k -f -n "$site/$f"
  brotli -q 11 -k -f "$site/$f"
done
echo "Built: $site, version $version (serve it with: python3 -m http.server -d $site 8000)"
