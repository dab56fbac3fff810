#!/usr/bin/env bash
# Installs what QUAV needs, builds the standalone program in build/ and starts it.
# Arguments are passed to the program.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUAV_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" QUAV_Standalone

program="$(ls -t "$build_dir"/QUAV_artefacts/*/Standalone/QUAV 2>/dev/null | head -1 || true)"
if [[ -z "$program" || ! -x "$program" ]]; then
    echo "run-standalone: the standalone program was not found under $build_dir/QUAV_artefacts" >&2
    exit 1
fi

echo "run-standalone: starting $program"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # Without a desktop the window opens on a virtual X server: the program runs, but
    # nothing is visible. Stop it with Ctrl+C.
    echo "run-standalone: no DISPLAY, starting on a virtual X server (xvfb-run)"
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$program" "$@"
fi
exec "$program" "$@"
