#!/usr/bin/env bash
# Installs what QUAV needs, builds everything in build/ and runs the whole test suite with
# ctest. Window tests need an X display: without one, the suite runs under a virtual X
# server. Exits non-zero when the build or any test fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUAV_BUILD_DIR:-$root/build}"
jobs="${QUAV_JOBS:-$(nproc)}"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

ctest_cmd=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --no-tests=error)
if [[ -z "${DISPLAY:-}" ]]; then
    echo "run-tests: no DISPLAY, running the suite under xvfb-run"
    ctest_cmd=(xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "${ctest_cmd[@]}")
fi

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

status=0
"${ctest_cmd[@]}" < /dev/null 2>&1 | tee "$log" || status=$?

# ctest prints label timings after its summary; repeat the summary so it closes the run.
summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)"
echo
if [[ -n "$summary" ]]; then
    echo "$summary"
else
    echo "run-tests: ctest printed no summary"
    [[ $status -ne 0 ]] || status=1
fi
exit "$status"
