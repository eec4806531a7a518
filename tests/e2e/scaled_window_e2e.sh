#!/usr/bin/env bash
# The real valdrin under Xvfb at twice the pixels (QT_SCALE_FACTOR=2), as on a
# high-density laptop screen: the window is twice its size, "COM Connect" is
# clicked where it stands, ssocr reads the LCD's digits at full size, and the
# digits are drawn at the screen's pixels, not a 1x picture enlarged (which would
# be made of 2 x 2 blocks).
# Usage: scaled_window_e2e.sh VALDRIN VALDRIN_SIM WORKDIR   (run inside xvfb-run)
set -euo pipefail

valdrin=$1 sim=$2 work=$3
mkdir -p "$work"
scale=2
source "$(dirname "$0")/lib.sh"
require_tools ssocr compare

start_sim --loop "1.2345 V DC AUTO"
start_window
width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
echo "window $window: ${width} wide, menu bar $menu pixels"
[ "$width" -eq 1422 ] || fail "window width $width, expected 711 x 2"

connect_com
wait_for_digits 12345 "$work/connected.png" || true
echo "ssocr read the LCD as: '$digits'"
[ "$digits" = "12345" ] || fail "LCD digits '$digits', expected 12345"

# The LCD's digits against themselves reduced to 1x and enlarged again: a picture
# drawn at 1x and enlarged comes back unchanged, one drawn at 2x does not.
convert "$work/lcd.png" -sample 50% -sample 200% "$work/lcd-blocks.png"
differ=$(compare -metric AE "$work/lcd.png" "$work/lcd-blocks.png" null: 2>&1 || true)
echo "LCD pixels unlike a 1x picture enlarged: $differ"
[ "${differ%%.*}" -gt 100 ] || fail "the LCD is a 1x picture enlarged ($differ pixels differ)"
echo "PASS"
