#!/bin/sh
# Draws the wiring sketches (400 x 200, 24-bit) and the value-edit cursor of
# the sensor auto-configuration page.  Run from this folder; the PNGs it
# writes are committed beside it.
set -e
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
# Terminal strip: seven terminals down the left edge.
strip() {
  t="$1"   # label of the sixth terminal
  y=14
  out=""
  for n in "I+" "I-" "A+" "A-" "T+" "$t" "P"; do
    out="$out rectangle 20,$y 62,$((y+18)) text 26,$((y+14)) '$n'"
    y=$((y+24))
  done
  echo "$out"
}
# $1 file, $2 sixth terminal label, $3 drawing, $4 legend
sketch() {
  convert -size 400x200 xc:white -font "$FONT" -pointsize 12 -fill none -stroke black \
    -draw "$(strip "$2")" -draw "$3" -stroke none -fill black -draw "$4" -type TrueColor "bitmaps/$1.png"
}
# wire from terminal k (0-based) to point x,y
w() { y=$((23 + 24 * $1)); echo "line 62,$y $2,$y line $2,$y $2,$3"; }

BRIDGE="polygon 250,40 290,80 250,120 210,80"
RES="rectangle 240,60 260,140"
for lang in zh en; do
  if [ $lang = zh ]; then cc=3002 cv=3003 cap=3004 rtd=3005 fl=3001
    L1="text 90,185 'I+ 激励+  I- 激励-  A+ 信号+  A- 信号-'"
    L2="text 90,185 'P 供电+  T-/GND 供电-  A+ 信号+  A- 信号-'"
    L3="text 90,185 'P 供电  T-/GND 地  A- 接地  A+ 输出'"
    L4="text 90,185 'I+ A+ 接一端, I- A- 接另一端'"
    T9014="text 300,35 '9014'"
  else cc=3009 cv=3010 cap=3011 rtd=3012 fl=3008
    L1="text 90,185 'I+ exc+  I- exc-  A+ sig+  A- sig-'"
    L2="text 90,185 'P supply+  T-/GND supply-  A+ sig+  A- sig-'"
    L3="text 90,185 'P supply  T-/GND ground  A- to ground  A+ output'"
    L4="text 90,185 'I+ A+ one end, I- A- other end'"
    T9014=""
  fi
  # Constant-current bridge, a transistor or (beyond the dashed line) a diode on T+/T-.
  sketch $cc "T-" "$BRIDGE $(w 0 250 40) $(w 1 250 120) $(w 2 210 80) $(w 3 290 80)
    circle 320,50 332,50 $(w 4 320 38) line 320,62 320,135 line 62,143 320,143
    line 345,20 345,170 stroke-dasharray 4 4
    polygon 360,60 380,60 370,75 line 360,75 380,75" "$L1 text 370,55 'A' text 370,90 'K' $T9014"
  sketch $cv "T-/GND" "$BRIDGE $(w 6 250 40) $(w 5 250 120) $(w 2 210 80) $(w 3 290 80)" "$L2"
  sketch $cap "T-/GND" "rectangle 220,50 300,120 line 250,75 250,95 line 265,75 265,95
    $(w 6 240 50) $(w 5 280 120) $(w 3 160 131) line 160,131 160,143 $(w 2 300 85)" "$L3"
  sketch $rtd "T-" "$RES $(w 0 250 60) $(w 2 230 60) line 230,60 250,60 $(w 1 250 140) $(w 3 230 140) line 230,140 250,140" "$L4 text 265,105 'Pt100/Pt1000'"
  sketch $fl "T-" "$RES $(w 0 250 60) $(w 2 230 60) line 230,60 250,60 $(w 1 250 140) $(w 3 230 140) line 230,140 250,140" "$L4"
done
# The value-edit cursor: a small pen, hot spot at its tip (0, 31).
convert -size 32x32 xc:none -fill white -stroke black -draw "polygon 0,31 4,22 24,2 29,7 9,27" -draw "line 4,22 9,27" cursors/3007.png
