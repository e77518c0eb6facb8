#!/usr/bin/env bash
# Writes the place (silhouette) of an item from the item's <g id="shape">:
#   tools/art/make_place.sh items/cup        -> assets/art/places/cup.svg
#   tools/art/make_place.sh stack/2          -> assets/art/stack/place_2.svg
# The place is the item's outline in a flat muted fill with a soft light ring around it; it keeps
# the item's size so that the item lies exactly on it. Edit the item, then run this again.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
art="${ART_DIR:-$here/../../assets/art}"
sprite="${1:?usage: make_place.sh <group>/<name>}"
src="$art/$sprite.svg"
[ -f "$src" ] || { echo "make_place: no item $src" >&2; exit 1; }
group="${sprite%%/*}"
name="${sprite#*/}"
if [ "$group" = items ]; then dst="$art/places/$name.svg"; else dst="$art/$group/place_$name.svg"; fi

root="$(tr '\n' ' ' <"$src" | grep -o '<svg[^>]*>' | head -1)"
attr() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" <<<"$root"; }
width="$(attr width)"
height="$(attr height)"
viewbox="$(attr viewBox)"
[ -n "$width" ] && [ -n "$height" ] || { echo "make_place: $src has no width/height" >&2; exit 1; }
shape="$(sed -n '/<g id="shape">/,/<\/g>/p' "$src")"
[ -n "$shape" ] || { echo "make_place: $src has no <g id=\"shape\">" >&2; exit 1; }
label="$(sed 's/_/ /g' <<<"$name")"
[ "$group" = items ] || label="$group piece $name"

mkdir -p "$(dirname "$dst")"
cat >"$dst" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="$width" height="$height" viewBox="${viewbox:-0 0 $width $height}">
  <!-- where the $label goes: its outline, muted, with a soft light ring -->
  <defs>
$shape
    <mask id="outside" maskUnits="userSpaceOnUse" x="0" y="0" width="$width" height="$height">
      <rect width="$width" height="$height" fill="#FFFFFF"/>
      <use href="#shape" fill="#000000" stroke="#000000" stroke-width="12" stroke-linejoin="round"/>
    </mask>
  </defs>
  <use href="#shape" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="22" stroke-linejoin="round"
       opacity="0.7" mask="url(#outside)"/>
  <use href="#shape" fill="#1E3A78" stroke="#1E3A78" stroke-width="12" stroke-linejoin="round"
       opacity="0.35"/>
</svg>
EOF
echo "$dst"
