#!/bin/sh
# Draws the wiring sketches of the step-class transmitters' pages, 400 x 200,
# 24-bit: a terminal board of nine terminals (I+, I-, A+, A-, T+, GND, +5V
# and the 24 V loop pair) and the sensor wired to it, a note under it; a
# Chinese and an English set each.  Run from this folder; the PNGs it writes
# are committed beside it.
#   31xx: the step-class page   32xx: its second build (two-line notes)
set -e
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
# The board: seven sensor terminals down the left edge, the loop pair apart.
BOARD=""
y=8
for n in I+ I- A+ A- T+ GND +5V; do
  BOARD="$BOARD rectangle 20,$y 62,$((y+17)) text 26,$((y+13)) '$n'"
  y=$((y+21))
done
BOARD="$BOARD rectangle 340,8 390,25 text 344,21 '24V+' rectangle 340,29 390,46 text 344,42 '24V-'"
# $1 file, $2 drawing, $3 legend
sketch() {
  convert -size 400x200 xc:white -font "$FONT" -pointsize 12 -fill none -stroke black \
    -draw "$BOARD" -draw "$2" -stroke none -fill black -draw "$3" -type TrueColor "bitmaps/$1.png"
}
# wire from terminal k (0-based) to point x,y
w() { y=$((16 + 21 * $1)); echo "line 62,$y $2,$y line $2,$y $2,$3"; }

SENSOR="rectangle 200,30 300,130"
BRIDGE="polygon 250,45 285,80 250,115 215,80"
DIODE="polygon 150,98 166,98 158,110 line 150,110 166,110"
RES="rectangle 240,50 260,130"
CAP="line 240,70 240,100 line 255,70 255,100"
for set in 31 32; do
  for lang in zh en; do
    if [ $lang = zh ]; then off=0
      NOTE_D="text 90,170 '传感器内含测温二极管, 按图接线'"
      NOTE_R="text 90,170 'I+ A+ 接电阻一端, I- A- 接另一端'"
      NOTE_C="text 90,170 'A- 与 GND 相连'"
      SECOND="text 90,188 '接线前请断开变送器电源'"
    else off=7
      NOTE_D="text 90,170 'The sensor holds a temperature diode; wire it as drawn.'"
      NOTE_R="text 90,170 'I+ and A+ to one end, I- and A- to the other.'"
      NOTE_C="text 90,170 'A- joined to GND.'"
      SECOND="text 90,188 'Switch the transmitter off before wiring.'"
    fi
    [ $set = 31 ] && SECOND=""
    fl=$((set * 100 + 1 + off)); cc=$((set * 100 + 2 + off)); cv=$((set * 100 + 3 + off))
    cap=$((set * 100 + 4 + off)); rtd=$((set * 100 + 5 + off))
    # Current-fed bridge: supply to I+/I-, signal to A+/A-, the diode on T+/GND.
    sketch $cc "$SENSOR $BRIDGE $(w 0 250 45) $(w 1 250 115) $(w 2 215 80) $(w 3 285 80)
      $DIODE $(w 4 158 98) $(w 5 158 110)" "$NOTE_D $SECOND text 225,145 'S+ S- O+ O-'"
    # Voltage-fed bridge: supply from +5V and GND.
    sketch $cv "$SENSOR $BRIDGE $(w 6 250 45) $(w 5 250 115) $(w 2 215 80) $(w 3 285 80)
      $DIODE $(w 4 158 98)" "$NOTE_D $SECOND text 225,145 'S+ S- O+ O-'"
    # Three-wire ceramic sensor: +5V, signal to A+, return to A- joined to GND.
    sketch $cap "$SENSOR $CAP $(w 6 230 30) $(w 2 215 85) $(w 3 270 130) line 62,121 120,121 line 120,121 120,79" \
      "$NOTE_C $SECOND"
    # One resistor (the RTD and the flap's resistor chain are wired alike).
    ONE="$RES $(w 0 250 50) $(w 2 230 50) line 230,50 250,50 $(w 1 250 130) $(w 3 230 130) line 230,130 250,130"
    sketch $rtd "$ONE" "$NOTE_R $SECOND text 270,95 'Pt100/Pt1000'"
    sketch $fl "$ONE" "$NOTE_R $SECOND text 270,95 'R'"
  done
done
