#!/usr/bin/env bash
# Exits 0 when a screenshot of the main window (title bar included) shows the yellow warning
# banner across the top of its content: the strip just under the title bar, above the text, is
# mostly yellow. Usage: tools/ci/banner-shown.sh WINDOW-SCREENSHOT
set -euo pipefail
read -r red blue < <(convert "${1:?usage: banner-shown.sh WINDOW-SCREENSHOT}" -crop 600x6+20+29 +repage \
    -format '%[fx:mean.r] %[fx:mean.b]\n' info:)
awk -v r="$red" -v b="$blue" 'BEGIN { exit !(r > 0.6 && b < 0.2) }'
