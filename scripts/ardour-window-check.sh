#!/usr/bin/env bash
# Opens and closes QUAV's plug-in window in Ardour 7 (Debian's package) many times by the
# window's close button, on a virtual screen with a window manager (openbox) while another
# window moves on the desktop, and says whether Ardour lived through every close. Run by
# hand; it is not part of the test suite (the suite's host test, tests/host/WindowCloseHost.cpp,
# covers the same fault without a DAW). Needs: apt-get install ardour xdotool openbox xvfb x11-utils
#
#   bash scripts/ardour-window-check.sh [CLOSES] [BUNDLE]
#
# CLOSES defaults to 50, BUNDLE to the bundle in build/. Ardour runs with a configuration and
# a session of its own in a temporary folder (the user's are left alone), on the dummy audio
# backend. QUAV_ARDOUR_PRELOAD=/path/to/libquav_vanishing_window_shim.so starts Ardour with
# the test shim preloaded (every second window query of the framework in QUAV's bundle then
# meets a window that is gone). QUAV_ARDOUR_KEEP=1 keeps the temporary folder. Exits 0 when
# Ardour lived through every close, 1 when it ended, 2 when the check could not run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
closes="${1:-50}"
bundle="$(realpath "${2:-$root/build/QUAV_artefacts/RelWithDebInfo/VST3/QUAV.vst3}")"

for tool in ardour ardour7-lua xdotool openbox Xvfb xmessage xwininfo; do
    if ! command -v "$tool" > /dev/null; then
        echo "ardour-window-check: $tool is missing (apt-get install ardour xdotool openbox xvfb x11-utils)" >&2
        exit 2
    fi
done
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [[ ! -d "$bundle" || ! -x "$scanner" ]]; then
    echo "ardour-window-check: no bundle at $bundle, or no $scanner" >&2
    exit 2
fi

work="$(mktemp -d /tmp/quav-ardour.XXXXXX)"
pids=()
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2> /dev/null || true
    done
    wait 2> /dev/null || true
    if [[ "${QUAV_ARDOUR_KEEP:-0}" == 1 ]]; then
        echo "ardour-window-check: kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'echo "ardour-window-check: stopped by a failed command at line $LINENO" >&2' ERR

fail_setup() {
    echo "ardour-window-check: $*" >&2
    [[ -f "$work/ardour.log" ]] && tail -n 20 "$work/ardour.log" >&2
    exit 2
}

# shellcheck source=scripts/ardour-home.sh
source "$root/scripts/ardour-home.sh"
make_ardour_home "$work/home" "$bundle"

# The screen and the window manager, first: the scanner and the session maker load QUAV,
# whose window system opens the display.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 2> /dev/null &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || fail_setup "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1

# A session with one MIDI track playing QUAV.
{
    ardour_quav_track_lua "$work/session" quav-check
    cat << EOF
assert (tracks:size () == 1, "no track")
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session made")
EOF
} > "$work/make-session.lua"
# Ardour takes a plug-in from its scanner's index only when the index is newer than the
# plug-in; a bundle built a moment ago can leave them in the same second, so the index is
# touched after a pause, and the whole is tried twice.
for _ in 1 2; do
    rm -rf "$work/session"
    LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$HOME/.vst3/QUAV.vst3" > "$work/scan.log" 2>&1 ||
        fail_setup "Ardour's VST3 scanner refused the bundle: $(cat "$work/scan.log")"
    sleep 1
    find "$HOME/.cache/ardour7/vst" -name '*.v3i' -exec touch {} +
    timeout 120 ardour7-lua "$work/make-session.lua" > "$work/make-session.log" 2>&1 || true
    grep -q "session made" "$work/make-session.log" && break
done
grep -q "session made" "$work/make-session.log" || fail_setup "no session: $(tail -n 5 "$work/make-session.log")"

preload=()
if [[ -n "${QUAV_ARDOUR_PRELOAD:-}" ]]; then
    preload=(env "LD_PRELOAD=$(realpath "$QUAV_ARDOUR_PRELOAD")" "QUAV_VANISH_ONLY_IN=QUAV.so")
    echo "ardour-window-check: Ardour runs with $QUAV_ARDOUR_PRELOAD preloaded"
fi
"${preload[@]}" ardour -n -a "$work/session/quav-check.ardour" > "$work/ardour.log" 2>&1 &
ardour_pid=$!
pids+=("$ardour_pid")

ardour_alive() { kill -0 "$ardour_pid" 2> /dev/null; }

# Waits for a visible window whose name matches $1, up to $2 tenths of a second; prints its id.
wait_window() {
    local id=""
    for _ in $(seq 1 "$2"); do
        id="$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1 || true)"
        [[ -n "$id" ]] && break
        ardour_alive || break
        sleep 0.1
    done
    echo "$id"
}

# Dismisses the note that the session was made on another device, if it comes, and waits for
# the main window.
main=""
for _ in $(seq 1 120); do
    ardour_alive || break
    main="$(xdotool search --onlyvisible --name "^quav-check - Ardour" 2> /dev/null | head -n 1 || true)"
    [[ -n "$main" ]] && break
    xdotool key Return 2> /dev/null || true
    sleep 0.5
done
[[ -n "$main" ]] || fail_setup "Ardour's main window did not come"
sleep 2
# The mixer, where the track's strip lists QUAV in its processor box.
xdotool windowactivate --sync "$main" 2> /dev/null || true
xdotool key --window "$main" --clearmodifiers alt+m
sleep 2

# Where a window's close button sits: openbox draws it in the title bar above the client, at
# the right.
close_button() {
    xwininfo -id "$1" 2> /dev/null |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 }
             END { if (w != "") print x + w - 11, y - 10 }'
}

# The other window, moving round a corner of the desktop for as long as the check runs.
xmessage -geometry +1500+700 -buttons "" "another window" &
pids+=($!)
(
    n=0
    while sleep 0.05; do
        mover="$(xdotool search --onlyvisible --name "^xmessage$" 2> /dev/null | head -n 1 || true)"
        if [[ -n "$mover" ]]; then
            xdotool windowmove "$mover" $((1400 + (n * 17) % 400)) $((600 + (n * 29) % 350)) 2> /dev/null || true
        fi
        n=$((n + 1))
    done
) &
pids+=($!)

# The plug-in's entry in the strip's processor box: the first entry of the one track's strip,
# at the same place in the main window whatever the desktop.
read -r main_x main_y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
entry_x=$((main_x + 334))
entry_y=$((main_y + 186))

opened=0
closed=0
for n in $(seq 1 "$closes"); do
    ardour_alive || break
    xdotool mousemove "$entry_x" "$entry_y" click --repeat 2 --delay 80 1
    window="$(wait_window "QUAV \\(by" 150)"
    if [[ -z "$window" ]]; then
        ardour_alive || break
        fail_setup "the plug-in's window did not open (close $n)"
    fi
    opened=$((opened + 1))
    sleep 1
    if ! read -r bx by < <(close_button "$window"); then
        ardour_alive || break
        fail_setup "the plug-in's window went before its close button was pressed (close $n)"
    fi
    xdotool mousemove "$bx" "$by" click 1
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "QUAV \\(by" > /dev/null 2>&1 || break
        sleep 0.1
    done
    sleep 0.5
    ardour_alive || break
    if xdotool search --onlyvisible --name "QUAV \\(by" > /dev/null 2>&1; then
        fail_setup "the plug-in's window did not close by its close button (close $n)"
    fi
    closed=$((closed + 1))
    echo "close $closed: Ardour lives"
done

if ardour_alive; then
    echo "ardour-window-check: Ardour lived through all $closed of $closes closes of QUAV's window"
    exit 0
fi
wait "$ardour_pid" 2> /dev/null && status=0 || status=$?
echo "ardour-window-check: Ardour ENDED (exit status $status) after $opened opens and $closed closes of QUAV's window; its last words:"
grep -v "^\s*$" "$work/ardour.log" | tail -n 8
exit 1
