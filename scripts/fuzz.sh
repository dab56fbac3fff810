#!/usr/bin/env bash
# Runs one coverage-guided fuzz target for a while:
#
#     bash scripts/fuzz.sh TARGET SECONDS
#
# TARGET is one of the readers of outside text:
#   state-blob    the bytes a host hands to setStateInformation (a chunk, a preset, a project)
#   settings      the settings files read at start (QUAV.settings, "QUAV UI.settings")
#   sample-types  the sample library's database ("Sample Types.xml")
#   sound-kit     a sound or kit file, loaded as the panel loads it and written back
#
# Installs Debian's clang and libFuzzer when they are missing, builds the target with
# AddressSanitizer and UBSan in build-fuzz/ (or $QUAV_FUZZ_BUILD_DIR) with at most
# $QUAV_JOBS jobs, seeds a corpus there from real data the instrument writes, and runs the
# target for SECONDS. What it finds lands in build-fuzz/fuzz/TARGET/found/; a crash worth
# keeping becomes a file in tests/fuzz/cases/TARGET/, which the fuzz tests (ctest -L fuzz)
# run on every build. The normal build never needs clang, and CI never runs this script.
set -euo pipefail

usage() {
    echo "usage: $0 state-blob|settings|sample-types|sound-kit SECONDS" >&2
    exit 2
}

[[ $# -eq 2 ]] || usage
target="$1"
seconds="$2"
case "$target" in
    state-blob | settings | sample-types | sound-kit) ;;
    *) usage ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUAV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${QUAV_JOBS:-$(nproc)}"
executable="$build_dir/tests/fuzz/quav_fuzz_${target//-/_}"
work="$build_dir/fuzz/$target"

# The compiler and libFuzzer's driver, as scripts/install-deps.sh installs the rest: apt
# runs only when a package is missing.
packages=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo_cmd=()
    if [[ "$(id -u)" -ne 0 ]]; then
        command -v sudo > /dev/null || {
            echo "fuzz: not root and no sudo; missing: ${missing[*]}" >&2
            exit 1
        }
        sudo_cmd=(sudo)
    fi
    echo "fuzz: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}" < /dev/null
fi

# ccache shares hits between clones of the repo, as in scripts/build.sh.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

configure_args=(-S "$root" -B "$build_dir")
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
    # Light optimisation and line tables only: quicker to build, and every line of a
    # sanitizer's report still names its place.
    configure_args+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
        -DQUAV_FUZZ=ON -DQUAV_BUILD_TESTS=OFF -DQUAV_BUILD_BENCH=OFF)
fi
cmake "${configure_args[@]}"
cmake --build "$build_dir" --parallel "$jobs" --target "quav_fuzz_${target//-/_}"

sanitizer_files="$root/tests/sanitizers"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizer_files/ubsan.supp"
export LSAN_OPTIONS="print_suppressions=0:suppressions=$sanitizer_files/lsan.supp"

# The corpus starts from what the instrument itself writes (made by the target, not kept in
# the repo) and the cases already found; the fuzzer adds what reaches new code.
mkdir -p "$work/corpus" "$work/found"
if [[ -z "$(ls -A "$work/corpus")" ]]; then
    QUAV_FUZZ_SEEDS="$work/corpus" "$executable"
    if compgen -G "$root/tests/fuzz/cases/$target/*" > /dev/null; then
        cp "$root/tests/fuzz/cases/$target/"* "$work/corpus/"
    fi
fi

# -max_len: a stack overflow in a recursive parser takes tens of thousands of nested levels
# (fewer under ASan, whose frames are larger, but still some 20,000 on an 8 MB stack): 256 KB
# holds 64,000 levels of four bytes (an overlong "<" and a one-letter name) or 85,000 of
# "<a>". Each target aborts as soon as a tree it reads nests deeper than the readers' limit,
# so a way past the limit shows long before any stack runs out.
# -rss_limit_mb: a reader holds one input of at most 256 KB and what it builds from it; 2 GB
# (per job, several machines' worth of settings files) means memory grown without bound.
# -timeout: a reader that takes seconds over one input hangs the start or the host; 10 s is
# far above what a 256 KB input costs a linear reader under the sanitizers (milliseconds).
# -fork=1 with the ignore flags: the run lasts SECONDS whatever it finds (a crash ends only
# the job that found it; the input is kept in found/ and the next job goes on).
log="$work/last-run.log"
status=0
"$executable" "$work/corpus" \
    -dict="$root/tests/fuzz/xml.dict" \
    -max_len=262144 \
    -rss_limit_mb=2048 \
    -timeout=10 \
    -max_total_time="$seconds" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$work/found/" 2>&1 | tee "$log" || status=$?

# The driver's last progress line: "#RUNS: cov: ... exec/s N oom/timeout/crash: A/B/C time: Ts ...",
# whose exec/s is the last job's; the whole run's rate is RUNS over T.
last="$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)"
runs="$(sed -n 's/^#\([0-9]*\):.*/\1/p' <<< "$last")"
faults="$(sed -n 's/.* oom\/timeout\/crash: \([0-9\/]*\).*/\1/p' <<< "$last")"
took="$(sed -n 's/.* time: \([0-9]*\)s.*/\1/p' <<< "$last")"
echo
per_second="?"
[[ -n "$runs" && "${took:-0}" -gt 0 ]] && per_second="$((runs / took))"
echo "fuzz: $target: ${runs:-?} executions in ${took:-?} s ($per_second per second)," \
    "out-of-memory/timeout/crash ${faults:-?}, $(ls -A "$work/corpus" | wc -l) inputs in the corpus"
found=("$work/found/"*)
if [[ -e "${found[0]}" ]]; then
    echo "fuzz: findings in $work/found:"
    ls -l "$work/found"
    # Both keep what they write in found/, not in the working folder (a clone's top).
    echo "fuzz: reproduce one with: $executable -artifact_prefix=$work/found/ FILE; minimise it with:" \
        "$executable -minimize_crash=1 -max_total_time=60 -exact_artifact_path=SMALL FILE"
else
    echo "fuzz: no findings"
fi
exit "$status"
