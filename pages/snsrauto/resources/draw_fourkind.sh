#!/bin/sh
# Draws the wiring sketches of the four-kind pages (the 4917-type
# transmitters): constant current, constant voltage, Pt100 and the resistor
# chain of a magnetic flap, each in a Chinese and an English set, 400 x 200
# (the constant-current one 401 x 201), 24-bit.  Run from this folder; the
# PNGs it writes are committed beside it.
#   34xx: the T4 transmitters   35xx: the 4917TR-type transmitter
#   36xx: the 4917GC-type transmitter (the sensor supply labelled on its chain
#   picture by the 4917 ones only)
set -e
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
# Terminal strip: seven terminals down the left edge, labels in $@.
strip() {
  y=14
  out=""
  for n in "$@"; do
    out="$out rectangle 20,$y 66,$((y+18)) text 24,$((y+14)) '$n'"
    y=$((y+24))
  done
  echo "$out"
}
# $1 file, $2 size, $3 strip, $4 drawing, $5 legend
sketch() {
  convert -size "$2" xc:white -font "$FONT" -pointsize 12 -fill none -stroke black \
    -draw "$3" -draw "$4" -stroke none -fill black -draw "$5" -type TrueColor "bitmaps/$1.png"
}
# wire from terminal k (0-based) to point x,y
w() { y=$((23 + 24 * $1)); echo "line 66,$y $2,$y line $2,$y $2,$3"; }

BRIDGE="polygon 250,40 290,80 250,120 210,80"
RES="rectangle 240,60 260,140"
CHAIN="rectangle 240,50 260,70 rectangle 240,80 260,100 rectangle 240,110 260,130 line 250,70 250,80 line 250,100 250,110"
NPN="circle 330,60 344,60 line 322,52 322,68 line 322,56 336,48 line 322,64 336,72"
DIODE="polygon 380,60 400,60 390,75 line 380,75 400,75"
for edition in 34 35 36; do
  if [ $edition = 36 ]; then T33="3.3V"; else T33="3.3"; fi
  STRIP="$(strip I+ I- A+ A- T+ T-/GND $T33)"
  for lang in zh en; do
    if [ $lang = zh ]; then off=0
      L1="text 90,180 'I+ 电桥激励+  I- 电桥激励-  A+ 输出+  A- 输出-' text 90,195 'T+ T- 接测温三极管或二极管'"
      L2="text 90,180 '3.3 供电+  T-/GND 供电-  A+ 输出+  A- 输出-' text 90,195 'T+ 接测温二极管'"
      L4="text 90,185 'I+ A+ 接一端, I- A- 接另一端'"
      L5="text 90,180 'A+ T+ 接一端, A- T- 接另一端'"
      [ $edition = 34 ] || L5="$L5 text 90,195 '$T33 为磁敏传感器供电'"
    else off=7
      L1="text 90,180 'I+ bridge exc+  I- bridge exc-  A+ out+  A- out-' text 90,195 'T+ T-: temperature transistor or diode'"
      L2="text 90,180 '3.3 supply+  T-/GND supply-  A+ out+  A- out-' text 90,195 'T+: temperature diode'"
      L4="text 90,185 'I+ A+ one end, I- A- other end'"
      L5="text 90,180 'A+ T+ one end, A- T- other end'"
      [ $edition = 34 ] || L5="$L5 text 90,195 '$T33 supplies the magnetic sensor'"
    fi
    cc=$((edition * 100 + 2 + off)); cv=$((edition * 100 + 3 + off))
    rtd=$((edition * 100 + 5 + off)); fl=$((edition * 100 + 1 + off))
    size=401x201; [ $edition = 34 ] && size=400x200
    sketch $cc $size "$STRIP" "$BRIDGE $(w 0 250 40) $(w 1 250 120) $(w 2 210 80) $(w 3 290 80)
      $NPN $(w 4 336 48) $(w 5 336 72) line 360,20 360,165 $DIODE" "$L1"
    sketch $cv 400x200 "$STRIP" "$BRIDGE $(w 6 250 40) $(w 5 250 120) $(w 2 210 80) $(w 3 290 80)
      polygon 330,90 350,90 340,105 line 330,105 350,105 $(w 4 340 90)" "$L2"
    sketch $rtd 400x200 "$STRIP" "$RES $(w 0 250 60) $(w 2 230 60) line 230,60 250,60 $(w 1 250 140)
      $(w 3 230 140) line 230,140 250,140" "$L4 text 265,105 'Pt100'"
    SUPPLY="$(w 6 300 90) rectangle 290,80 310,100"; [ $edition = 34 ] && SUPPLY=""
    sketch $fl 400x200 "$STRIP" "$CHAIN $(w 2 250 50) $(w 4 230 50) line 230,50 250,50 $(w 3 250 130)
      $(w 5 230 130) line 230,130 250,130 $SUPPLY" "$L5"
  done
done
