#!/bin/sh
# Draws the clone page's pictures (24 x 20, on the page colour): 13002 a
# green tick, 13003 a red cross, 13004 blank; and the I-beam cursor 13001 of
# the file path edit (16 x 16).  Run from this folder; the PNGs it writes are
# committed beside it.
set -e
BG="#F0F0F0"
convert -size 24x20 xc:"$BG" -fill none -stroke "#1A9E2A" -strokewidth 3 \
  -draw "polyline 5,10 10,15 19,4" -type TrueColor bitmaps/13002.png
convert -size 24x20 xc:"$BG" -fill none -stroke "#D01818" -strokewidth 3 \
  -draw "line 6,4 18,16" -draw "line 18,4 6,16" -type TrueColor bitmaps/13003.png
convert -size 24x20 xc:"$BG" -type TrueColor bitmaps/13004.png
convert -size 16x16 xc:none -fill none -stroke black -strokewidth 1 \
  -draw "line 2,1 6,1" -draw "line 10,1 14,1" -draw "line 8,2 8,13" \
  -draw "line 2,14 6,14" -draw "line 10,14 14,14" -draw "line 6,1 8,2" -draw "line 10,1 8,2" \
  -draw "line 6,14 8,13" -draw "line 10,14 8,13" cursors/13001.png
