#!/usr/bin/env bash
# Takes the picture of the panel that the README shows: starts the built standalone program
# on a virtual X screen of its own, waits until its window "QUAV" is drawn, writes the window
# to docs/quav-panel.png (or the path given as the argument) and quits the program. Builds
# the standalone program first when there is none in build/ (or $QUAV_BUILD_DIR), and
# installs the few Debian tools it uses when they are missing. Run it again whenever the
# panel changes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUAV_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/quav-panel.png}"
# The first paints (the panel's face, the meters' first frames) follow the window's mapping.
settle_seconds="${QUAV_SCREENSHOT_SECONDS:-4}"

fail() {
    echo "screenshot: $*" >&2
    exit 1
}

# The tools, by the Debian package that has them: the X server, the window finder, the
# window dump, and the converters from the dump to a PNG of 256 colours.
declare -A tool_packages=(
    [Xvfb]=xvfb [xwininfo]=x11-utils [xwd]=x11-apps
    [xwdtopnm]=netpbm [pnmcolormap]=netpbm [pnmremap]=netpbm [pnmtopng]=netpbm)
missing=()
for tool in "${!tool_packages[@]}"; do
    command -v "$tool" > /dev/null || missing+=("${tool_packages[$tool]}")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
    sudo_cmd=()
    if [[ "$(id -u)" -ne 0 ]]; then
        command -v sudo > /dev/null || fail "not root and no sudo; missing: ${missing[*]}"
        sudo_cmd=(sudo)
    fi
    echo "screenshot: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}" < /dev/null
fi

find_program() {
    ls -t "$build_dir"/QUAV_artefacts/*/Standalone/QUAV 2> /dev/null | head -1 || true
}
program="$(find_program)"
if [[ -z "$program" ]]; then
    bash "$root/scripts/build.sh" QUAV_Standalone
    program="$(find_program)"
fi
[[ -n "$program" && -x "$program" ]] || fail "no standalone program under $build_dir/QUAV_artefacts"

work="$(mktemp -d)"
server_pid=""
program_pid=""
cleanup() {
    # Only what this script started, by its own process ids.
    if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2> /dev/null; then
        kill -KILL "$program_pid" 2> /dev/null || true
        wait "$program_pid" 2> /dev/null || true
    fi
    if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2> /dev/null; then
        kill -TERM "$server_pid" 2> /dev/null || true
        wait "$server_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
server_pid=$!
for _ in $(seq 1 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$server_pid" 2> /dev/null || fail "Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=":$(head -n 1 "$work/display")"

# A fresh home: settings left by an earlier run or by a person (skin, size, the standalone
# program's saved state) would change the picture.
mkdir -p "$work/home/.config"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$program" > "$work/program.log" 2>&1 < /dev/null &
program_pid=$!

window=""
for _ in $(seq 1 300); do
    kill -0 "$program_pid" 2> /dev/null || fail "the program ended before its window appeared: $(tail -n 20 "$work/program.log")"
    window="$(xwininfo -root -tree 2> /dev/null | awk '/"QUAV": \(/ { print $1; exit }')"
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || fail "no window named \"QUAV\" appeared within 30 s"
sleep "$settle_seconds"
kill -0 "$program_pid" 2> /dev/null || fail "the program ended while the panel was drawn: $(tail -n 20 "$work/program.log")"

mkdir -p "$(dirname "$out")"
xwd -silent -id "$window" | xwdtopnm 2> /dev/null > "$work/panel.ppm"
# 256 colours keep the picture small enough for the repository; the panel's flat faces lose
# nothing visible.
pnmcolormap 256 "$work/panel.ppm" 2> /dev/null > "$work/colours.ppm"
pnmremap -mapfile="$work/colours.ppm" "$work/panel.ppm" 2> /dev/null | pnmtopng -compression 9 > "$work/panel.png"
mv "$work/panel.png" "$out"

# SIGINT is the program's own clean quit.
kill -INT "$program_pid"
for _ in $(seq 1 150); do
    kill -0 "$program_pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2> /dev/null; then
    echo "screenshot: the program did not quit within 15 s of SIGINT; stopping it" >&2
else
    wait "$program_pid" || echo "screenshot: the program quit with status $?" >&2
    program_pid=""
fi

echo "screenshot: wrote $out ($(wc -c < "$out") bytes)"
