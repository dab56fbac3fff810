#!/usr/bin/env bash
# Installs everything QUAV needs to build and test on Debian 12: the toolchain, Debian's
# JUCE 7 modules with the libraries they link against, GoogleTest, and a virtual X server
# with fonts for the window tests. Runs apt only when a package is missing, so a second
# run is quick.
set -euo pipefail

packages=(
    # Toolchain (patch applies patches/ to a copy of the framework's VST3 wrapper)
    build-essential g++ cmake ninja-build pkg-config ccache git ca-certificates patch
    # JUCE 7 modules and what they compile against
    juce-modules-source juce-modules-source-data
    libasound2-dev libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev libgl-dev
    # XTest: the host tests move the pointer and press its button
    libxtst-dev
    # Audio file codecs
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libmpg123-dev
    # Tests (lame encodes the MP3 files the decoding tests make)
    libgtest-dev libgmock-dev lame
    # A display for the window tests and the standalone program on a machine without one
    xvfb xauth x11-xkb-utils xkb-data x11-utils fontconfig fontconfig-config fonts-dejavu-core
    # A window manager, for the window tests of a desktop whose panel reserves a strip
    openbox
    # Used by the scripts themselves
    coreutils procps
    # A locale with a decimal comma, for the tests that prove number formatting ignores it
    locales
)

# Generated once; the tests that need it skip themselves when it is missing.
test_locale="de_DE.UTF-8"

missing=()
for p in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$p")
done

has_test_locale() {
    locale -a 2> /dev/null | grep -qix 'de_DE\.utf-\?8'
}

if [[ ${#missing[@]} -eq 0 ]] && has_test_locale; then
    echo "install-deps: all ${#packages[@]} packages already installed"
    exit 0
fi

sudo_cmd=()
if [[ "$(id -u)" -ne 0 ]]; then
    if command -v sudo > /dev/null; then
        sudo_cmd=(sudo)
    else
        echo "install-deps: not root and no sudo; missing: ${missing[*]:-} ${test_locale}" >&2
        exit 1
    fi
fi

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "install-deps: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}" < /dev/null
fi

if ! has_test_locale; then
    echo "install-deps: generating the ${test_locale} locale"
    if ! grep -q "^${test_locale} UTF-8" /etc/locale.gen 2> /dev/null; then
        echo "${test_locale} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen > /dev/null
    fi
    "${sudo_cmd[@]}" locale-gen
fi
