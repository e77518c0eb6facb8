#!/usr/bin/env bash
# Renders every sprite of assets/art into one PNG to look over by eye.
#   tools/art/contact_sheet.sh [ART_DIR] [OUT.png] [COLUMNS]
# Each group gets rows of labelled thumbnails on the room's table colour; at the end each item is
# shown lying on its own place, so a ring of even width means the outlines match.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
art="${1:-$here/../../assets/art}"
out="${2:-/tmp/art-contact-sheet.png}"
cols="${3:-12}"
cell=150    # thumbnail box
pad=12
label=20
command -v rsvg-convert >/dev/null || { echo "contact_sheet: rsvg-convert is missing (Debian package librsvg2-bin)" >&2; exit 1; }
[ -d "$art" ] || { echo "contact_sheet: '$art' is not a folder" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
body="$work/body.svg"
: >"$body"
y=$pad
pitch_x=$((cell + pad))
pitch_y=$((cell + label + pad))

# thumb SVG PNG-PATH: a thumbnail; UI pictures are fitted to the cell one by one, level pieces
# share one zoom so that their sizes compare (the largest, 260 canvas units, fills a cell)
zoom=0.55
thumb() {
  if [ "$fit" = 1 ]; then
    rsvg-convert --keep-aspect-ratio --width=$cell --height=$cell "$1" -o "$2"
  else
    rsvg-convert --zoom=$zoom "$1" -o "$2"
    # scenery taller than any piece (the stacking pole) is fitted after all
    local w h
    read -r w h <<<"$(png_size "$2")"
    if [ "$w" -gt $cell ] || [ "$h" -gt $cell ]; then
      rsvg-convert --keep-aspect-ratio --width=$cell --height=$cell "$1" -o "$2"
    fi
  fi
}

# png_size PNG: "width height" from the PNG header
png_size() {
  local a b c d e f g h
  read -r a b c d e f g h <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo $(((a << 24) | (b << 16) | (c << 8) | d)) $(((e << 24) | (f << 16) | (g << 8) | h))
}

# image X Y PNG: places a thumbnail centred in the cell at X,Y
image() {
  local w h
  read -r w h <<<"$(png_size "$3")"
  printf '<image x="%d" y="%d" width="%d" height="%d" href="data:image/png;base64,%s"/>\n' \
    $(($1 + (cell - w) / 2)) $(($2 + (cell - h) / 2)) "$w" "$h" "$(base64 -w0 "$3")" >>"$body"
}

# section TITLE FILE...: one titled block of cells; a FILE may be ITEM+PLACE for an overlay
section() {
  local title="$1" i=0 x name
  shift
  printf '<text x="%d" y="%d" class="h">%s</text>\n' $pad $((y + 26)) "$title" >>"$body"
  y=$((y + 40))
  for entry in "$@"; do
    x=$((pad + (i % cols) * pitch_x))
    local cy=$((y + (i / cols) * pitch_y))
    printf '<rect x="%d" y="%d" width="%d" height="%d" rx="10" class="c"/>\n' "$x" "$cy" $cell $cell >>"$body"
    if [[ "$entry" == *+* ]]; then
      thumb "${entry#*+}" "$work/p.png" && image "$x" "$cy" "$work/p.png"
      thumb "${entry%+*}" "$work/i.png" && image "$x" "$cy" "$work/i.png"
      name="${entry%+*}"
      name="${name#"$art"/}"
      name="${name#items/}"
      name="${name%.svg} on place"
    else
      thumb "$entry" "$work/t.png" && image "$x" "$cy" "$work/t.png"
      name="$(basename "$entry" .svg)"
    fi
    printf '<text x="%d" y="%d" class="l">%s</text>\n' $((x + cell / 2)) $((cy + cell + 15)) "$name" >>"$body"
    i=$((i + 1))
  done
  y=$((y + ((i + cols - 1) / cols) * pitch_y + pad))
}

shopt -s nullglob
fit=1
files=("$art"/ui/*.svg)
[ ${#files[@]} -gt 0 ] && section "ui (each fitted to its cell)" "${files[@]}"
fit=0
for dir in "$art"/*/; do
  group="$(basename "$dir")"
  [ "$group" = ui ] && continue
  files=("$dir"*.svg)
  [ ${#files[@]} -gt 0 ] && section "$group (all at one scale)" "${files[@]}"
done
pairs=()
for item in "$art"/items/*.svg; do
  place="$art/places/$(basename "$item")"
  [ -f "$place" ] && pairs+=("$item+$place")
done
for dir in "$art"/*/; do
  for place in "$dir"place_*.svg; do
    item="$dir$(basename "$place" | sed 's/^place_//')"
    [ -f "$item" ] && pairs+=("$item+$place")
  done
done
[ ${#pairs[@]} -gt 0 ] && section "items on their places" "${pairs[@]}"

width=$((pad + cols * pitch_x))
{
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' $width $y
  printf '<style>.h{font:bold 24px sans-serif;fill:#3B3355}.l{font:12px sans-serif;fill:#3B3355;text-anchor:middle}.c{fill:#E9D7BD}</style>\n'
  printf '<rect width="100%%" height="100%%" fill="#F4EADB"/>\n'
  cat "$body"
  printf '</svg>\n'
} >"$work/sheet.svg"
rsvg-convert "$work/sheet.svg" -o "$out"
echo "contact sheet: $out (${width}x${y})"
