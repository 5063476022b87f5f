#!/usr/bin/env bash
# Draws the sample clip library data/zintaro/ (GIF and JPG pictures of our
# own). Needs ImageMagick's convert; the generated files are committed.
#   tools/clips/make_clips.sh [outdir]
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=${1:-data/zintaro}
rm -rf "$OUT"
mkdir -p "$OUT/Pfeile" "$OUT/Knoepfe" "$OUT/Linien" "$OUT/Symbole"

# Arrows in four directions and colours.
arrow() {  # name colour rotation
  convert -size 48x48 xc:none -fill "$2" -stroke '#333333' -strokewidth 2 \
    -draw "polygon 4,18 28,18 28,6 44,24 28,42 28,30 4,30" -rotate "$3" +repage "$OUT/Pfeile/$1.gif"
}
arrow pfeil_rechts '#3a7bd5' 0
arrow pfeil_unten '#2e9e5b' 90
arrow pfeil_links '#d5533a' 180
arrow pfeil_oben '#e0a526' 270

# Round buttons with a label.
button() {  # name colour text
  convert -size 120x40 xc:none -fill "$2" -stroke '#222222' -strokewidth 2 \
    -draw "roundrectangle 2,2 117,37 16,16" -fill white -stroke none \
    -font DejaVu-Sans-Bold -pointsize 15 -gravity center -annotate +0+0 "$3" "$OUT/Knoepfe/$1.gif"
}
button knopf_start '#3a7bd5' 'Start'
button knopf_weiter '#2e9e5b' 'Weiter'
button knopf_zurueck '#7a7a7a' 'Zurück'
button knopf_kontakt '#d5533a' 'Kontakt'

# Horizontal rules.
convert -size 400x6 gradient:'#3a7bd5'-'#9fd3ff' "$OUT/Linien/linie_blau.jpg"
convert -size 400x6 gradient:'#d5533a'-'#ffd39f' "$OUT/Linien/linie_rot.jpg"
convert -size 400x8 xc:white -fill '#2e9e5b' -draw "rectangle 0,3 399,4" \
  -draw "circle 200,4 200,0" "$OUT/Linien/linie_punkt.gif"

# Symbols: a house, a letter, a star, a note.
convert -size 64x64 xc:none -fill '#d5533a' -stroke '#333333' -strokewidth 2 \
  -draw "polygon 6,30 32,6 58,30" -fill '#f4e3c1' -draw "rectangle 14,30 50,58" \
  -fill '#8a5a2b' -draw "rectangle 27,40 37,58" "$OUT/Symbole/haus.gif"
convert -size 64x44 xc:'#fffbe8' -fill none -stroke '#555555' -strokewidth 2 \
  -draw "rectangle 1,1 62,42" -draw "polyline 1,1 32,26 62,1" "$OUT/Symbole/brief.gif"
convert -size 64x64 xc:none -fill '#f5c518' -stroke '#9a7a00' -strokewidth 2 \
  -draw "polygon 32,3 40,24 62,24 44,38 51,60 32,47 13,60 20,38 2,24 24,24" "$OUT/Symbole/stern.gif"
convert -size 200x150 gradient:'#9fd3ff'-'#ffffff' -fill '#2e9e5b' \
  -draw "ellipse 100,150 140,40 180,360" -fill '#f5c518' -draw "circle 160,35 160,15" \
  -quality 85 "$OUT/Symbole/landschaft.jpg"

# An animated "Neu!" sign in the library folder itself.
frames=()
for i in 0 1 2 3 4 5; do
  f=$(mktemp --suffix=.gif)
  hue=$((i * 40))
  convert -size 80x32 xc:"hsl($hue,80%,45%)" -fill white -font DejaVu-Sans-Bold -pointsize 18 \
    -gravity center -annotate +0+$(( (i % 2) * 2 - 1 )) 'Neu!' "$f"
  frames+=("$f")
done
convert -delay 25 -loop 0 "${frames[@]}" "$OUT/neu.gif"
rm -f "${frames[@]}"
