#!/usr/bin/env bash
# Paints the panel in a real window under a virtual X server and saves it as a PNG.
# Usage: tests/gui/screenshot.sh [output.png] (default: build/quav-panel.png). The image is for
# looking at; it is not committed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$(realpath -m "${1:-$root/build/quav-panel.png}")"
tests="${QUAV_BUILD_DIR:-$root/build}/tests/quav_gui_tests"
[[ -x "$tests" ]] || { echo "no test program at $tests; build first (scripts/build.sh)"; exit 1; }

QUAV_SCREENSHOT="$out" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    "$tests" --gtest_filter='EditorScreenshot.*'
echo "panel image: $out"
