#!/usr/bin/env bash
# Starts the built standalone program, waits until its window "QUAV" is on screen, lets it
# run for a few seconds, then asks it to quit with SIGINT (the JUCE program's own clean
# quit) and expects exit status 0. Fails if it does not start, shows no window, crashes,
# or does not quit. Without a DISPLAY it runs itself again under a virtual X server.
set -uo pipefail

program="${1:-}"
# "hostile-settings": the fresh home starts with a settings file of the standalone window
# that declares a self-referring entity and a FIFO in place of the panel's settings file;
# the program must start all the same and move both aside.
# "largest-zoom": the panel's settings hold the largest zoom (as left by a larger screen);
# the window, larger than the screen then, must open with its title bar and MENU on it.
variant="${2:-}"
run_seconds="${QUAV_SMOKE_SECONDS:-3}"

fail() {
    echo "standalone smoke: FAIL: $*"
    if [[ -n "${log:-}" && -s "$log" ]]; then
        echo "--- program output ---"
        tail -n 50 "$log"
    fi
    exit 1
}

[[ -n "$program" && -x "$program" ]] || fail "no standalone program at '$program'"

if [[ -z "${DISPLAY:-}" ]]; then
    command -v xvfb-run > /dev/null || fail "no DISPLAY and no xvfb-run"
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$@"
fi

# The panel scales only as a whole, so the window may have one size only: its size hints
# (what a window manager reads) give that size as both the smallest and the largest, and it
# is the size the window has. The window can show up before it is given its size, so this
# waits a while for the two to agree.
check_window_keeps_its_size() {
    command -v xprop > /dev/null || {
        echo "standalone smoke: xprop missing, size hints not checked"
        return
    }
    local id="" hints="" minimum="" maximum="" size=""
    local until=$((SECONDS + 30))
    while ((SECONDS < until)); do
        id="$(xwininfo -root -tree 2> /dev/null | awk '/"QUAV"/ { print $1; exit }')"
        if [[ -n "$id" ]]; then
            hints="$(xprop -id "$id" WM_NORMAL_HINTS 2> /dev/null)"
            minimum="$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<< "$hints")"
            maximum="$(sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<< "$hints")"
            size="$(xwininfo -id "$id" 2> /dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
            [[ -n "$minimum" && "$minimum" == "$maximum" && "$minimum" == "$size" ]] && break
        fi
        sleep 0.2
    done
    [[ -n "$minimum" && "$minimum" == "$maximum" && "$minimum" == "$size" ]] ||
        fail "the window (${size:-no size}) does not hold the window manager to its size: minimum '${minimum:-none}', maximum '${maximum:-none}'"
    echo "standalone smoke: the window keeps its size ($size) for the window manager"
}

# The window's top left corner, and the part of it from there that holds the left of the
# title bar and, at the largest zoom, MENU (about 680 x 150 px), lie on the screen.
check_window_top_on_screen() {
    local id screen geometry
    id="$(xwininfo -root -tree 2> /dev/null | awk '/"QUAV"/ { print $1; exit }')"
    screen="$(xwininfo -root 2> /dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w " " h }')"
    geometry="$(xwininfo -id "$id" 2> /dev/null |
        awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x " " y }')"
    read -r screen_w screen_h <<< "$screen"
    read -r x y <<< "$geometry"
    [[ -n "${x:-}" && -n "${y:-}" && -n "${screen_w:-}" ]] || fail "the window's place could not be read"
    ((x >= 0 && y >= 0 && x + 700 <= screen_w && y + 160 <= screen_h)) ||
        fail "the window's top left corner ($x, $y) leaves its title bar or MENU off the ${screen_w} x ${screen_h} screen"
    echo "standalone smoke: the window's title bar and MENU are on the screen (top left at $x, $y)"
}

work="$(mktemp -d)"
log="$work/program.log"
pid=""
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2> /dev/null; then
        kill -KILL "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh home, so settings left by an earlier run or by a person cannot change the start.
mkdir -p "$work/home/.config"
if [[ "$variant" == "hostile-settings" ]]; then
    printf '<?xml version="1.0"?><!DOCTYPE PROPERTIES [<!ENTITY a "&a;&a;">]><PROPERTIES><VALUE name="x" val="&a;"/></PROPERTIES>' \
        > "$work/home/.config/QUAV.settings"
    mkdir -p "$work/home/.config/TRELK"
    mkfifo "$work/home/.config/TRELK/QUAV UI.settings"
fi
if [[ "$variant" == "largest-zoom" ]]; then
    mkdir -p "$work/home/.config/TRELK"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="uiScale" val="2.0"/>\n</PROPERTIES>\n' \
        > "$work/home/.config/TRELK/QUAV UI.settings"
fi
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$program" > "$log" 2>&1 < /dev/null &
pid=$!
echo "standalone smoke: started $program (pid $pid) on DISPLAY $DISPLAY"

window_seen=0
deadline=$((SECONDS + 30))
while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2> /dev/null; then
        wait "$pid"
        fail "the program ended by itself with status $? before it was asked to quit"
    fi
    if command -v xwininfo > /dev/null && xwininfo -root -tree 2> /dev/null | grep -q '"QUAV"'; then
        window_seen=1
        break
    fi
    sleep 0.2
done

if command -v xwininfo > /dev/null; then
    ((window_seen)) || fail "no window named \"QUAV\" appeared within 30 s"
    echo "standalone smoke: window \"QUAV\" is on screen"
    check_window_keeps_its_size
    [[ "$variant" == "largest-zoom" ]] && check_window_top_on_screen
else
    echo "standalone smoke: xwininfo missing, window not checked"
fi

sleep "$run_seconds"
kill -0 "$pid" 2> /dev/null || { wait "$pid"; fail "the program ended by itself with status $? while running"; }

kill -INT "$pid"
for _ in $(seq 1 150); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
    fail "the program did not quit within 15 s of SIGINT"
fi

wait "$pid"
status=$?
pid=""
[[ $status -eq 0 ]] || fail "the program quit with status $status"
if [[ "$variant" == "hostile-settings" ]]; then
    compgen -G "$work/home/.config/QUAV.settings.refused-*" > /dev/null ||
        fail "the hostile standalone settings file was not moved aside"
    compgen -G "$work/home/.config/TRELK/QUAV UI.settings.refused-*" > /dev/null ||
        fail "the FIFO in place of the panel's settings file was not moved aside"
    echo "standalone smoke: both hostile settings files were moved aside"
fi
echo "standalone smoke: quit cleanly with status 0"
