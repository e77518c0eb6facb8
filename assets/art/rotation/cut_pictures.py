#!/usr/bin/env python3
# Cuts each picture of the rotation levels into square pieces, as the levels use them:
# rotation/<picture>_<n>.svg is the whole picture seen through the n-th square (row by row),
# with its rounded edge and shine. Edit a picture here, run this script, rebuild the art.
#
#   python3 assets/art/rotation/cut_pictures.py [PICTURE...]   (all pictures when none named)
import sys, os
OUT = os.path.dirname(os.path.abspath(__file__))
PLUM = "#3B3355"

def cut(name, cols, rows, size, body):
    n = 0
    for r in range(rows):
        for c in range(cols):
            x, y = c * size, r * size
            svg = f'''<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="{x} {y} {size} {size}">
  <!-- piece {n} of the picture "{name}": the picture through a rounded square, then its edge -->
  <defs>
    <clipPath id="cut"><rect x="{x+3}" y="{y+3}" width="{size-6}" height="{size-6}" rx="22"/></clipPath>
  </defs>
  <g clip-path="url(#cut)">
{body}
  </g>
  <rect x="{x+3}" y="{y+3}" width="{size-6}" height="{size-6}" rx="22" fill="none" stroke="{PLUM}" stroke-width="6"/>
  <path d="M{x+18} {y+50} A32 32 0 0 1 {x+50} {y+18}" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="8" stroke-linecap="round"/>
</svg>
'''
            open(os.path.join(OUT, f"{name}_{n}.svg"), "w").write(svg)
            n += 1

P = PLUM
pictures = {}
# Level 0: sunny hills with a little house (2 pieces, 1 row).
pictures["hills"] = (2, 1, 300, f'''
    <rect x="0" y="0" width="600" height="300" fill="#8FD3FF"/>
    <circle cx="120" cy="95" r="52" fill="#FFD23F" stroke="{P}" stroke-width="6"/>
    <path d="M48 95 L20 95 M120 23 L120 -5 M69 44 L50 25 M171 44 L190 25" stroke="#FFD23F" stroke-width="10" stroke-linecap="round"/>
    <path d="M300 70 a30 30 0 0 1 55 -10 a24 24 0 0 1 40 18 a18 18 0 0 1 -4 34 h-90 a20 20 0 0 1 -1 -42 z" fill="#FFFFFF" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M-10 230 Q150 150 330 225 Q470 170 610 215 L610 310 L-10 310 Z" fill="#62CC5B" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M-10 270 Q200 225 400 270 T610 262 L610 310 L-10 310 Z" fill="#3C9A3E" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <rect x="420" y="150" width="110" height="80" fill="#FFF3DC" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M404 156 L475 100 L546 156 Z" fill="#F0544F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <rect x="462" y="186" width="26" height="44" rx="4" fill="#8A5A3C" stroke="{P}" stroke-width="5"/>
    <rect x="432" y="168" width="22" height="22" rx="3" fill="#8FD3FF" stroke="{P}" stroke-width="4"/>
''')
# Level 1: a sailboat on the sea (3 pieces, 1 row).
pictures["boat"] = (3, 1, 280, f'''
    <rect x="0" y="0" width="840" height="280" fill="#BDE8FF"/>
    <circle cx="700" cy="70" r="40" fill="#FFD23F" stroke="{P}" stroke-width="6"/>
    <path d="M60 80 a26 26 0 0 1 48 -8 a20 20 0 0 1 34 16 a15 15 0 0 1 -3 28 h-76 a18 18 0 0 1 -3 -36 z" fill="#FFFFFF" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M-10 200 Q60 180 140 200 T280 200 T420 200 T560 200 T700 200 T850 200 L850 290 L-10 290 Z" fill="#3FA7E0" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M-10 245 Q70 228 150 245 T310 245 T470 245 T630 245 T850 245" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="6" stroke-linecap="round"/>
    <path d="M300 190 L560 190 L520 235 L340 235 Z" fill="#F0544F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M428 186 L428 30" stroke="{P}" stroke-width="8" stroke-linecap="round"/>
    <path d="M436 36 L436 175 L540 175 Z" fill="#FFFFFF" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M420 56 L420 175 L330 175 Z" fill="#FFD23F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M428 30 L470 42 L428 54 Z" fill="#62CC5B" stroke="{P}" stroke-width="5" stroke-linejoin="round"/>
''')


# Level 3: a cat's face (4 pieces, 2 x 2).
pictures["cat"] = (2, 2, 280, f'''
    <rect x="0" y="0" width="560" height="560" fill="#C9F0D8"/>
    <circle cx="90" cy="470" r="40" fill="#FFFFFF" fill-opacity="0.6"/>
    <path d="M120 250 L150 70 L260 170 Z" fill="#F5A623" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M440 250 L410 70 L300 170 Z" fill="#F5A623" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M160 200 L170 120 L225 170 Z" fill="#F9C6D8"/>
    <path d="M400 200 L390 120 L335 170 Z" fill="#F9C6D8"/>
    <ellipse cx="280" cy="320" rx="200" ry="170" fill="#F5A623" stroke="{P}" stroke-width="6"/>
    <path d="M250 160 L260 210 M280 156 L280 210 M310 160 L300 210" stroke="#C7781A" stroke-width="10" stroke-linecap="round"/>
    <ellipse cx="205" cy="300" rx="30" ry="38" fill="#FFFFFF" stroke="{P}" stroke-width="5"/>
    <ellipse cx="355" cy="300" rx="30" ry="38" fill="#FFFFFF" stroke="{P}" stroke-width="5"/>
    <circle cx="212" cy="310" r="16" fill="{P}"/><circle cx="362" cy="310" r="16" fill="{P}"/>
    <circle cx="206" cy="302" r="5" fill="#FFFFFF"/><circle cx="356" cy="302" r="5" fill="#FFFFFF"/>
    <path d="M262 366 L298 366 L280 388 Z" fill="#F0544F" stroke="{P}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M280 388 Q280 414 252 414 M280 388 Q280 414 308 414" fill="none" stroke="{P}" stroke-width="5" stroke-linecap="round"/>
    <path d="M190 380 L90 366 M190 400 L95 412 M370 380 L470 366 M370 400 L465 412" stroke="{P}" stroke-width="5" stroke-linecap="round"/>
''')
# Level 4: a rocket off to a ringed planet (6 pieces, 3 x 2).
pictures["rocket"] = (3, 2, 260, f'''
    <rect x="0" y="0" width="780" height="520" fill="#2E3A78"/>
    <g fill="#FFF1A8">
      <circle cx="60" cy="70" r="7"/><circle cx="200" cy="40" r="5"/><circle cx="330" cy="120" r="6"/>
      <circle cx="700" cy="430" r="7"/><circle cx="90" cy="300" r="5"/><circle cx="560" cy="60" r="6"/>
      <circle cx="480" cy="470" r="5"/><circle cx="240" cy="470" r="7"/><circle cx="740" cy="250" r="5"/>
    </g>
    <circle cx="620" cy="150" r="80" fill="#F9A8C9" stroke="{P}" stroke-width="6"/>
    <ellipse cx="620" cy="150" rx="135" ry="30" fill="none" stroke="#FFD23F" stroke-width="12" transform="rotate(-18 620 150)"/>
    <circle cx="110" cy="170" r="36" fill="#CDEBC5" stroke="{P}" stroke-width="6"/>
    <path d="M-10 450 Q120 400 260 440 Q400 470 520 430 Q660 395 790 445 L790 530 L-10 530 Z" fill="#B8BCD0" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <ellipse cx="120" cy="470" rx="40" ry="14" fill="#8E93AD"/>
    <ellipse cx="640" cy="465" rx="50" ry="16" fill="#8E93AD"/>
    <ellipse cx="250" cy="495" rx="24" ry="9" fill="#8E93AD"/>
    <path d="M560 300 l30 -30 l30 30 l-30 30 z" fill="#FFD23F" stroke="{P}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M540 280 L600 340 M640 320 L580 260" stroke="#8FD3FF" stroke-width="10" stroke-linecap="round"/>
    <path d="M200 250 L150 300 M170 250 L120 300" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="6" stroke-linecap="round"/>
    <circle cx="215" cy="238" r="14" fill="#FFF1A8" stroke="{P}" stroke-width="4"/>
    <path d="M390 70 C450 130 450 280 430 350 L350 350 C330 280 330 130 390 70 Z" fill="#FFFFFF" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M390 70 C412 92 426 116 434 140 L346 140 C354 116 368 92 390 70 Z" fill="#F0544F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <circle cx="390" cy="210" r="30" fill="#8FD3FF" stroke="{P}" stroke-width="6"/>
    <path d="M350 290 L300 370 L350 350 Z M430 290 L480 370 L430 350 Z" fill="#F0544F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M362 352 Q390 470 418 352 Z" fill="#FFD23F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M376 352 Q390 420 404 352 Z" fill="#F5A623"/>
''')
# Level 5: a hot-air balloon over the clouds (9 pieces, 3 x 3).
pictures["balloon"] = (3, 3, 200, f'''
    <rect x="0" y="0" width="600" height="600" fill="#FFE1C2"/>
    <circle cx="500" cy="100" r="50" fill="#FFD23F" stroke="{P}" stroke-width="6"/>
    <path d="M40 90 q14 -16 28 0 q14 -16 28 0 M90 140 q10 -12 20 0 q10 -12 20 0" fill="none" stroke="{P}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
    <path d="M470 300 a22 22 0 0 1 40 -6 a17 17 0 0 1 29 13 a13 13 0 0 1 -3 24 h-62 a15 15 0 0 1 -4 -31 z" fill="#FFFFFF" stroke="{P}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M300 60 C430 60 470 200 420 290 C390 345 345 380 330 400 L270 400 C255 380 210 345 180 290 C130 200 170 60 300 60 Z" fill="#F0544F" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M300 60 C350 80 370 200 340 300 C330 340 320 380 315 400 L285 400 C280 380 270 340 260 300 C230 200 250 80 300 60 Z" fill="#FFD23F" stroke="{P}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M300 62 L300 400" stroke="{P}" stroke-width="4"/>
    <path d="M205 150 A120 120 0 0 1 250 92" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="12" stroke-linecap="round"/>
    <path d="M275 400 L265 460 M325 400 L335 460" stroke="{P}" stroke-width="5" stroke-linecap="round"/>
    <rect x="255" y="455" width="90" height="60" rx="10" fill="#C9A37A" stroke="{P}" stroke-width="6"/>
    <path d="M255 478 L345 478" stroke="#8A5A3C" stroke-width="5"/>
    <path d="M-10 560 a60 60 0 0 1 110 -30 a50 50 0 0 1 90 10 a44 44 0 0 1 70 40 L270 610 L-10 610 Z" fill="#FFFFFF" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M380 580 a50 50 0 0 1 100 -20 a44 44 0 0 1 130 20 L610 610 L380 610 Z" fill="#FFFFFF" stroke="{P}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M40 220 a26 26 0 0 1 48 -8 a20 20 0 0 1 34 16 a15 15 0 0 1 -3 28 h-76 a18 18 0 0 1 -3 -36 z" fill="#FFFFFF" stroke="{P}" stroke-width="5" stroke-linejoin="round"/>
''')
for name, (c, r, s, body) in pictures.items():
    if len(sys.argv) < 2 or name in sys.argv[1:]:
        cut(name, c, r, s, body)
