# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# Shared by every script in scripts/: installs what the build needs and builds.
# Source it; it defines functions only, plus VELUNDRA_ROOT.

VELUNDRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
VELUNDRA_CMAKE_MIN=3.25

# Compiler, build tools, Qt (its private headers for the tests that plug monitors in and
# out of the headless platform; the picture formats WebP and SVG of the questions), SDL2_mixer,
# libxcb's headers (the X server fills a buzzed panel itself), the fonts the windows name (Liberation Sans is
# metric-compatible with Arial, DejaVu Sans Condensed stands in for Impact, Noto Color Emoji
# draws emoji in names and questions), Qt SerialPort for the buzzer boxes, QuaZip for question
# banks in XLSX and ODS spreadsheets, Qt's lrelease for the
# Indonesian translation, a virtual X server for screenshots, and openbox, a window manager that
# frames the windows on it as a desktop would, for the test of the panel's fit and, with RandR's
# monitors (xrandr) and xdotool, for the projector's test under a real window manager.
VELUNDRA_PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-private-dev qt6-image-formats-plugins qt6-svg-dev qt6-l10n-tools
    libsdl2-dev libsdl2-mixer-dev libxcb1-dev qt6-serialport-dev libquazip1-qt6-dev
    fontconfig fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-noto-color-emoji
    xvfb xauth openbox x11-xserver-utils xdotool
)

# The phone buzzers' parts. A release that lacks one of them (Ubuntu 22.04 has no Qt HTTP Server)
# builds the program without phone buzzers, so only those that the release has are installed.
VELUNDRA_OPTIONAL_PACKAGES=(
    libboost-dev libqrencode-dev
)

# The checkers the test suite runs on the tree and on the package: the licence lines (reuse), the
# .deb (lintian, with file and dpkg-dev for the package's dependencies), the desktop entry and the
# AppStream file; the results' PDF is read back with pdftotext and shown in the README with
# pdftoppm (poppler-utils); openpyxl and odfpy make the spreadsheet fixtures again (the tests read
# the committed ones). Only scripts/test and scripts/screenshots install them.
VELUNDRA_TEST_PACKAGES=(
    reuse lintian file dpkg-dev desktop-file-utils appstream poppler-utils
    python3-openpyxl python3-odf
)

# The accessibility check of the phone page runs axe-core in headless Chromium from Node. Debian
# has Chromium as a package; Ubuntu only as a snap, so there the check is skipped.
VELUNDRA_BROWSER_PACKAGES=(
    chromium nodejs npm
)
VELUNDRA_AXE_VERSION=4.14.1

velundra_say() { printf 'velundra: %s\n' "$*" >&2; }
velundra_die() {
    velundra_say "$*"
    exit 1
}

velundra_as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        velundra_die "installing packages needs root: run as root or install sudo"
    fi
}

velundra_apt_get() {
    velundra_as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"
}

velundra_missing_packages() {
    local package
    for package in "$@"; do
        if [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
            printf '%s\n' "$package"
        fi
    done
}

velundra_has_candidate() {
    local candidate
    candidate=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }') || true
    [[ -n $candidate && $candidate != "(none)" ]]
}

# Installs those of the named packages that are missing. The package lists are refreshed
# only when one of them is unknown to apt, or when an install from stale lists fails.
velundra_install() {
    local missing package refresh=0
    mapfile -t missing < <(velundra_missing_packages "$@")
    ((${#missing[@]})) || return 0
    for package in "${missing[@]}"; do
        velundra_has_candidate "$package" || refresh=1
    done
    velundra_say "installing ${missing[*]}"
    if ((refresh)); then
        velundra_apt_get update
    fi
    if ! velundra_apt_get install --no-install-recommends "${missing[@]}"; then
        ((refresh)) && velundra_install_failed "${missing[@]}"
        velundra_apt_get update
        velundra_apt_get install --no-install-recommends "${missing[@]}" ||
            velundra_install_failed "${missing[@]}"
    fi
}

velundra_install_failed() {
    velundra_die "could not install $* (on Ubuntu, Qt 6 and SDL2_mixer come from the universe component)"
}

velundra_version_at_least() {
    [[ $(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n1) == "$2" ]]
}

# Ubuntu 22.04 ships CMake 3.22. There a newer CMake comes from PyPI into a virtual
# environment under .cache/, which stays inside the source tree and touches nothing else.
velundra_ensure_cmake() {
    local version venv="$VELUNDRA_ROOT/.cache/cmake"
    version=$(cmake --version | awk 'NR == 1 { print $3 }')
    velundra_version_at_least "$version" "$VELUNDRA_CMAKE_MIN" && return 0
    if [[ ! -x $venv/bin/cmake ]]; then
        velundra_say "CMake $version is older than $VELUNDRA_CMAKE_MIN; installing a newer one into $venv"
        velundra_install python3-venv
        python3 -m venv "$venv"
        "$venv/bin/pip" install --quiet "cmake>=$VELUNDRA_CMAKE_MIN" ||
            velundra_die "could not fetch CMake from PyPI; install CMake $VELUNDRA_CMAKE_MIN or newer and run again"
    fi
    export PATH="$venv/bin:$PATH"
}

# Installs those optional packages that are missing and that apt can install here. apt's lists
# are fetched first only when there are none at all, so that a release without a package does
# not refresh them at every run.
velundra_install_optional() {
    local missing package available=()
    mapfile -t missing < <(velundra_missing_packages "$@")
    ((${#missing[@]})) || return 0
    if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
        velundra_apt_get update
    fi
    for package in "${missing[@]}"; do
        if velundra_has_candidate "$package"; then
            available+=("$package")
        else
            velundra_say "$package is not available here; building without phone buzzers"
        fi
    done
    ((${#available[@]})) || return 0
    velundra_install "${available[@]}"
}

velundra_install_base() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        velundra_die "this set-up needs a Debian or Ubuntu system with apt"
    fi
    velundra_install "${VELUNDRA_PACKAGES[@]}"
    velundra_install_optional "${VELUNDRA_OPTIONAL_PACKAGES[@]}"
    velundra_ensure_cmake
}

# Clang with the runtime libraries its sanitizers link against, for the optional scripts.
# The runtime package carries clang's major version, which depends on the release.
velundra_install_clang() {
    local major
    velundra_install clang
    major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
    [[ -n $major ]] || velundra_die "cannot tell the version of clang"
    if velundra_has_candidate "libclang-rt-$major-dev"; then
        velundra_install "libclang-rt-$major-dev"
    fi
}

velundra_jobs() { nproc 2>/dev/null || echo 2; }

# velundra_build DIR [cmake options...]: configures and builds the project into DIR.
velundra_build() {
    local dir=$1
    shift
    cmake -S "$VELUNDRA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" --parallel "$(velundra_jobs)"
}

# Chromium, Node and npm where apt has them, then axe-core from npm into .cache/, once, so that
# the test itself fetches nothing. A program already on the PATH is taken as it is (Node from
# NodeSource brings its own npm, which conflicts with Debian's). Without them, the accessibility
# check is skipped.
velundra_install_browser() {
    local package command wanted=() axe="$VELUNDRA_ROOT/.cache/axe-core"
    for package in "${VELUNDRA_BROWSER_PACKAGES[@]}"; do
        command=$package
        [[ $package == nodejs ]] && command=node
        command -v "$command" >/dev/null 2>&1 && continue
        if ! velundra_has_candidate "$package"; then
            velundra_say "$package is not available here; the accessibility check will be skipped"
            return 0
        fi
        wanted+=("$package")
    done
    ((${#wanted[@]} == 0)) || velundra_install "${wanted[@]}"
    if grep -qs "\"version\": \"$VELUNDRA_AXE_VERSION\"" "$axe/node_modules/axe-core/package.json"; then
        return 0
    fi
    mkdir -p "$axe"
    npm install --prefix "$axe" --no-save --no-audit --no-fund --silent "axe-core@$VELUNDRA_AXE_VERSION" ||
        velundra_say "could not fetch axe-core from npm; the accessibility check will be skipped"
}

# The ordinary set-up of scripts/test: packages, then everything in build/.
velundra_setup() {
    velundra_install_base
    velundra_install "${VELUNDRA_TEST_PACKAGES[@]}"
    velundra_install_browser
    velundra_build "$VELUNDRA_ROOT/build"
}

# The set-up of scripts/run: packages, then the program alone in build/ (the tests, the
# benchmark and the tools are built by scripts/test when they are wanted).
velundra_setup_program() {
    velundra_install_base
    cmake -S "$VELUNDRA_ROOT" -B "$VELUNDRA_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$VELUNDRA_ROOT/build" --parallel "$(velundra_jobs)" --target velundra
}
