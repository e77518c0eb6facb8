#!/usr/bin/env bash
# Tries the art pipeline (cmake/art.cmake, tools/art/check_art.cmake) on small fixture trees:
# what it renders, what it refuses and how it says so. Ends with "N passed, M failed".
#   tools/art/selftest.sh [WORK_DIR]
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
if [ -n "${1:-}" ]; then
  work="$1"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; [ -n "${2:-}" ] && sed 's/^/     /' <<<"$2" | tail -20; }

# svg FILE W H [BODY]: writes a fixture source
svg() {
  mkdir -p "$(dirname "$1")"
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n%s\n</svg>\n' \
    "$2" "$3" "$2" "$3" "${4:-<rect width=\"10\" height=\"10\" fill=\"#FF0000\"/>}" >"$1"
}
shape() { printf '<defs>\n<g id="shape">\n%s\n</g>\n</defs>\n<use href="#shape" fill="#3B3355"/>' "$1"; }

# A tree that must pass: an item with its place, a numbered piece with its place, scenery.
good() {
  local a="$1/art"
  rm -rf "$1"
  svg "$a/ui/button.svg" 40 30
  svg "$a/items/cup.svg" 120 80 "$(shape '<rect x="14" y="14" width="92" height="52" rx="10"/>')"
  svg "$a/places/cup.svg" 120 80 "$(shape '<rect x="14" y="14" width="92" height="52" rx="10"/>')"
  svg "$a/stack/0.svg" 33 21 "$(shape '<circle cx="16" cy="10" r="8"/>')"
  svg "$a/stack/place_0.svg" 33 21 "$(shape '<circle cx="16" cy="10" r="8"/>')"
  svg "$a/stack/pole.svg" 10 90
}

configure() { cmake -S "$here/selftest" -B "$1/build" -G "Unix Makefiles" -DART_TEST_ASSETS="$1" "${@:2}" 2>&1; }
build() { cmake --build "$1/build" --target neatly_art 2>&1; }
# CMake wraps long messages; fold the output back into one line before looking for one
said() { tr '\n' ' ' <<<"$1" | tr -s ' ' | grep -qF -- "$2"; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print ($1*2^24+$2*2^16+$3*2^8+$4)"x"($5*2^24+$6*2^16+$7*2^8+$8)}'; }

# ---- rendering ------------------------------------------------------------------------------
t="$work/render"
good "$t"
sprites="$t/build/generated/sprites"
out="$(configure "$t" && build "$t")"
if [ $? -eq 0 ] && [ -f "$sprites/items/cup.png" ] && [ -f "$sprites/stack/place_0.png" ]; then
  pass "a good tree renders every source"
else
  fail "a good tree renders every source" "$out"
fi
# The edge bleed is baked in, and the file says so right after its header (edge_mark.h).
mark="$(od -An -c -j37 -N21 "$sprites/items/cup.png" | tr -d ' \n')"
[ "$mark" = 'tEXtneatly\0edgesbled' ] && pass "rendered sprites are marked as bled" ||
  fail "rendered sprites are marked as bled" "$mark"
sizes="$(png_size "$sprites/items/cup.png") $(png_size "$sprites/ui/button.png")"
[ "$sizes" = "120x80 40x30" ] && pass "scale 1 keeps the SVG's size" || fail "scale 1 keeps the SVG's size" "$sizes"
manifest="$sprites/manifest.json"
cat >"$work/manifest.cmake" <<'EOF'
file(READ "${MANIFEST}" m)
string(JSON scale GET "${m}" scale)
string(JSON count LENGTH "${m}" sprites)
set(got "scale=${scale} count=${count}")
foreach(s ui/button items/cup places/cup stack/0 stack/place_0 stack/pole)
  string(JSON w GET "${m}" sprites ${s} width)
  string(JSON h GET "${m}" sprites ${s} height)
  string(APPEND got " ${s}=${w}x${h}")
endforeach()
message("${got}")
EOF
got="$(cmake -DMANIFEST="$manifest" -P "$work/manifest.cmake" 2>&1)"
if [ "$got" = "scale=1 count=6 ui/button=40x30 items/cup=120x80 places/cup=120x80 stack/0=33x21 stack/place_0=33x21 stack/pole=10x90" ]; then
  pass "the manifest is JSON listing every sprite with its canvas size"
else
  fail "the manifest is JSON listing every sprite with its canvas size" "$got"
fi

out="$(configure "$t" -DNEATLY_ART_SCALE=1.5 && build "$t")"
sizes="$(png_size "$sprites/items/cup.png") $(png_size "$sprites/stack/0.png")"
if [ "$sizes" = "180x120 50x32" ] && grep -q '"scale": 1.5' "$manifest" && grep -q '"stack/0": {"width": 33, "height": 21, "pixels": \[50, 32\]}' "$manifest"; then
  pass "a new scale re-renders everything, rounding to whole pixels"
else
  fail "a new scale re-renders everything, rounding to whole pixels" "$sizes $out"
fi

sleep 1
touch "$t/art/items/cup.svg"
out="$(build "$t")"
n="$(grep -c 'Rendering sprite' <<<"$out")"
if [ "$n" = 1 ] && grep -q 'Rendering sprite items/cup ' <<<"$out"; then
  pass "a changed source re-renders only its own sprite"
else
  fail "a changed source re-renders only its own sprite" "$out"
fi

rm "$t/art/ui/button.svg"
out="$(configure "$t" && build "$t")"
if [ ! -e "$sprites/ui/button.png" ] && ! grep -q '"ui/button"' "$manifest"; then
  pass "a removed source takes its sprite and manifest entry with it"
else
  fail "a removed source takes its sprite and manifest entry with it" "$out"
fi

svg "$t/art/ui/deeper/nested.svg" 20 20
svg "$t/art/loose.svg" 20 20
out="$(configure "$t" && build "$t")"
if said "$out" "assets/art/ui/deeper/nested.svg is ignored" && said "$out" "assets/art/loose.svg is ignored" \
   && [ ! -e "$sprites/ui/deeper/nested.png" ] && ! grep -q nested "$manifest"; then
  pass "sources outside <group>/<name>.svg are left out, with a warning"
else
  fail "sources outside <group>/<name>.svg are left out, with a warning" "$out"
fi
rm -r "$t/art/ui/deeper" "$t/art/loose.svg"

# A full-screen picture also gets its copies at half and two thirds (screen_copies.h), bled and
# listed in the manifest; smaller pictures get none.
svg "$t/art/ui/backdrop.svg" 1920 1080
out="$(configure "$t" -DNEATLY_ART_SCALE=1 && build "$t")"
sizes="$(png_size "$sprites/ui/backdrop@1280x720.png") $(png_size "$sprites/ui/backdrop@960x540.png")"
mark="$(od -An -c -j37 -N21 "$sprites/ui/backdrop@960x540.png" | tr -d ' \n')"
if [ "$sizes" = "1280x720 960x540" ] && [ "$mark" = 'tEXtneatly\0edgesbled' ] \
   && grep -q '"ui/backdrop": {"width": 1920, "height": 1080, "pixels": \[1920, 1080\], "copies": \[\[960, 540\], \[1280, 720\]\]}' "$manifest" \
   && ! ls "$sprites"/items/cup@* >/dev/null 2>&1; then
  pass "a full-screen picture gets copies at half and two thirds of its size"
else
  fail "a full-screen picture gets copies at half and two thirds of its size" "$sizes $mark $out"
fi
rm "$t/art/ui/backdrop.svg"
out="$(configure "$t" && build "$t")"
if ls "$sprites"/ui/backdrop* >/dev/null 2>&1; then
  fail "a removed full-screen picture takes its copies with it" "$(ls "$sprites/ui")"
else
  pass "a removed full-screen picture takes its copies with it"
fi

svg "$t/art/ui/broken.svg" 20 20 '<rect width="10" height="10" fill="#FF0000">'
out="$(configure "$t" && build "$t")"
if [ $? -ne 0 ] && [ ! -e "$sprites/ui/broken.png" ] && grep -q 'broken' <<<"$out"; then
  pass "a source rsvg-convert cannot read fails the build and leaves no sprite"
else
  fail "a source rsvg-convert cannot read fails the build and leaves no sprite" "$out"
fi

# ---- configure-time refusals: (case | file | content | expected message) --------------------
while IFS='|' read -r name file content expect; do
  [ -z "$name" ] && continue
  t="$work/refuse"
  good "$t"
  mkdir -p "$(dirname "$t/art/$file")"
  printf '%s\n' "$content" >"$t/art/$file"
  out="$(configure "$t")"
  if [ $? -ne 0 ] && said "$out" "$expect"; then pass "$name"; else fail "$name" "$out"; fi
done <<'EOF'
no width|ui/a.svg|<svg xmlns="http://www.w3.org/2000/svg" height="10"></svg>|assets/art/ui/a.svg: the <svg> element has no width attribute
width in mm|ui/a.svg|<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10"></svg>|assets/art/ui/a.svg: width="10mm" on the <svg> element: expected a positive number
zero height|ui/a.svg|<svg xmlns="http://www.w3.org/2000/svg" width="10" height="0"></svg>|assets/art/ui/a.svg: height="0"
not an SVG|ui/a.svg|hello|assets/art/ui/a.svg: no <svg> root element
capital letters in a name|ui/Play.svg|<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"></svg>|assets/art/ui/Play.svg: a sprite's group and file name may hold only
a dash in a group|my-ui/a.svg|<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"></svg>|assets/art/my-ui/a.svg: a sprite's group and file name may hold only
EOF

t="$work/norsvg"
good "$t"
dir="$(dirname "$(command -v rsvg-convert)")"
out="$(configure "$t" "-DCMAKE_IGNORE_PATH=$dir;/usr/bin;/bin;/usr/local/bin" "-DCMAKE_MAKE_PROGRAM=$(command -v make)" "-DCMAKE_CXX_COMPILER=$(command -v c++)")"
if [ $? -ne 0 ] && said "$out" "rsvg-convert was not found" && said "$out" "Install the Debian package librsvg2-bin"; then
  pass "a machine without rsvg-convert is told which package to install"
else
  fail "a machine without rsvg-convert is told which package to install" "$out"
fi

for scale in abc 0 -1 1.2.3; do
  t="$work/scale"
  good "$t"
  out="$(configure "$t" -DNEATLY_ART_SCALE=$scale)"
  if [ $? -ne 0 ] && said "$out" "NEATLY_ART_SCALE is '$scale': expected a positive number"; then
    pass "scale '$scale' is refused"
  else
    fail "scale '$scale' is refused" "$out"
  fi
done

# ---- source checks: (case | file | content | expected message) ------------------------------
check() { cmake -DART_DIR="$1/art" -P "$here/check_art.cmake" 2>&1; }
t="$work/check"
good "$t"
out="$(check "$t")"
[ $? -eq 0 ] && pass "the good tree passes the source checks" || fail "the good tree passes the source checks" "$out"

while IFS='|' read -r name file content expect; do
  [ -z "$name" ] && continue
  good "$t"
  if [ "$content" = DELETE ]; then rm "$t/art/$file"; else mkdir -p "$(dirname "$t/art/$file")"; printf '%s\n' "$content" >"$t/art/$file"; fi
  out="$(check "$t")"
  if [ $? -ne 0 ] && said "$out" "$expect"; then pass "$name"; else fail "$name" "$out"; fi
done <<'EOF'
a place whose outline differs|places/cup.svg|<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80"><defs><g id="shape"><rect x="14" y="14" width="90" height="52" rx="10"/></g></defs></svg>|places/cup.svg: its <g id="shape"> differs from the one in items/cup.svg
a place of another size|places/cup.svg|<svg xmlns="http://www.w3.org/2000/svg" width="121" height="80" viewBox="0 0 120 80"><defs><g id="shape"><rect x="14" y="14" width="92" height="52" rx="10"/></g></defs></svg>|places/cup.svg: size 'width=121 height=80 viewBox=0 0 120 80 ' differs from items/cup.svg
an item without a shape|items/cup.svg|<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80"><rect width="5" height="5"/></svg>|items/cup.svg: no <g id="shape">
an item without its place|places/cup.svg|DELETE|items/cup.svg: an item without its place (expected places/cup.svg)
a place without its item|places/plate.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"></svg>|places/plate.svg: a place without its item (expected items/plate.svg)
a numbered piece without its place|stack/1.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"></svg>|stack/1.svg: an item without its place (expected stack/place_1.svg)
a piece place without its piece|stack/place_7.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"></svg>|stack/place_7.svg: a place without its item (expected stack/7.svg)
text in a source|ui/label.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><text>Play</text></svg>|ui/label.svg: contains '<text'
a font in a source|ui/label.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><g font-family="Sans"/></svg>|ui/label.svg: contains 'font-family'
a picture in a source|ui/pic.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><image href="#a"/></svg>|ui/pic.svg: contains '<image'
a reference to another file|ui/ref.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><use href="../items/cup.svg#shape"/></svg>|ui/ref.svg: refers to '../items/cup.svg#shape'
a url to another file|ui/ref.svg|<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><rect fill="url(other.svg#g)"/></svg>|ui/ref.svg: refers to url(other.svg#g)
EOF

# ---- the real art ---------------------------------------------------------------------------
out="$(cmake -DART_DIR="$here/../../assets/art" -P "$here/check_art.cmake" 2>&1)"
[ $? -eq 0 ] && pass "the game's own art passes the source checks" || fail "the game's own art passes the source checks" "$out"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
