#!/usr/bin/env bash
# Runs Steinberg's VST3 validator on the built bundle and passes when it exits 0, so the host
# conformance the plug-in has keeps holding. Arguments: the validator, a path inside (or
# of) the QUAV.vst3 bundle, then extra validator options (e.g. -e). $QUAV_VST3_VALIDATOR,
# when set, names the validator instead. A missing validator skips the test (exit 77).
# Without a DISPLAY it runs itself again under a virtual X server where one is installed.
set -uo pipefail

validator="${QUAV_VST3_VALIDATOR:-${1:-}}"
inside="${2:-}"
shift 2 2> /dev/null || shift $#

if [[ -n "${QUAV_VST3_VALIDATOR_SKIP:-}" ]]; then
    echo "vst3 validator: SKIPPED: ${QUAV_VST3_VALIDATOR_SKIP}"
    exit 77
fi
if [[ -z "$validator" || ! -x "$validator" ]]; then
    echo "vst3 validator: SKIPPED: no validator at '${validator}' (set QUAV_VST3_VALIDATOR to run it)"
    exit 77
fi

# The bundle is the nearest .vst3 folder at or above the given path.
bundle="$inside"
while [[ -n "$bundle" && "$bundle" != "/" && "$bundle" != *.vst3 ]]; do
    bundle="$(dirname "$bundle")"
done
if [[ "$bundle" != *.vst3 || ! -d "$bundle" ]]; then
    echo "vst3 validator: FAIL: no QUAV.vst3 bundle at or above '$inside'"
    exit 1
fi

# Only the validator's editor checks want a display; without one (and no xvfb-run) they are
# left out and the rest still runs.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run > /dev/null; then
    export QUAV_VST3_VALIDATOR="$validator"
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$validator" "$bundle" "$@"
fi

# A fresh home: the plug-in must not read or write a person's settings while it is checked.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"

echo "vst3 validator: $validator $* $bundle"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$validator" "$@" "$bundle"
status=$?
if [[ $status -ne 0 ]]; then
    echo "vst3 validator: FAIL: the validator exited with status $status"
    exit 1
fi
echo "vst3 validator: passed"
