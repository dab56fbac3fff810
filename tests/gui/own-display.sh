#!/bin/bash
# Runs a window test on an X display of its own. Test processes that share one display take
# the keyboard focus from each other (there is no window manager to keep it), so a key sent
# by one test can land nowhere while another test opens its window. Xvfb picks a free
# display number itself (-displayfd), which is safe when many tests start at once.
# Listing the tests opens no window and needs no display.
set -u
for arg in "$@"; do
    if [ "$arg" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done
if ! command -v Xvfb > /dev/null; then
    exec "$@" # no Xvfb here: use whatever display the caller has
fi

numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$numberFile" 2> /dev/null &
server=$!
cleanup() { kill "$server" 2> /dev/null; wait "$server" 2> /dev/null; rm -f "$numberFile"; }
trap cleanup EXIT

# A loaded machine may take seconds to start the server: up to 30 s, not a count of tries.
until=$((SECONDS + 30))
while ((SECONDS < until)); do
    [ -s "$numberFile" ] && break
    if ! kill -0 "$server" 2> /dev/null; then
        echo "own-display: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$numberFile" ]; then
    echo "own-display: Xvfb gave no display number" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$numberFile")"
"$@"
