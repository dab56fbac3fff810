#!/usr/bin/env bash
# Configures and builds QUAV with Ninja in build/ (or $QUAV_BUILD_DIR). Arguments are
# targets to build; with none, everything is built. Extra CMake settings can be passed
# in $QUAV_CMAKE_ARGS, e.g. QUAV_CMAKE_ARGS="-DQUAV_SANITIZE=address".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUAV_BUILD_DIR:-$root/build}"
jobs="${QUAV_JOBS:-$(nproc)}"

# ccache (used by CMakeLists.txt when present) shares hits between clones of the repo: paths
# are hashed relative to the clone, and the build folder is left out of the hash of objects
# built with debug information (their debug info then names the first clone's folder).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

configure_args=(-S "$root" -B "$build_dir")
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
    configure_args+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
# shellcheck disable=SC2206 # word splitting of the extra settings is intended
extra_args=(${QUAV_CMAKE_ARGS:-})

cmake "${configure_args[@]}" "${extra_args[@]}"

target_args=()
for t in "$@"; do
    target_args+=(--target "$t")
done

cmake --build "$build_dir" --parallel "$jobs" "${target_args[@]}"
