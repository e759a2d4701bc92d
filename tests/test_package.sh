#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the current build tree into a .deb, runs Debian's checker lintian on it, checks what it
# holds and declares, validates its desktop entry and AppStream file, unpacks it into
# a scratch root and starts the unpacked velundra from an unrelated directory with SDL's disk
# audio driver, to hear (as bytes) that it finds its cues where the package put them.
# Usage: test_package.sh BUILD_DIR DRIVER_LIBRARY [phones|no-phones]
set -uo pipefail

build_dir=$1
driver=$2
phones=${3:-no-phones}
skip=77

for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "SKIP: $tool is not installed"
        exit "$skip"
    }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cues=(buzzer.wav correct.wav wrong.wav switch.wav)
app_id=org.velundra.Velundra

if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
debs=("$scratch"/pkg/velundra_*.deb)
[[ -f ${debs[0]} ]] || {
    echo "FAIL: cpack made no velundra_*.deb"
    exit 1
}
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velundra ]] || fail "package name is '$(field Package)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
[[ -n $(field Section) ]] || fail "no Section"

# lintian: no error and no warning but the maintainer's address, which stays velundra@localhost
# until the project has a real one (the Maintainer field's and the changelog's). That tag shows
# that lintian did look.
if command -v lintian >/dev/null 2>&1; then
    if ! lintian --no-cfg --fail-on none --display-level '>=warning' "$deb" >"$scratch/lintian.log" 2>&1; then
        fail "lintian could not check the package: $(cat "$scratch/lintian.log")"
    fi
    reported=$(grep -E '^[EW]: ' "$scratch/lintian.log" |
        grep -v -E '^E: velundra: bogus-mail-host(-in-debian-changelog)? (Maintainer )?velundra@localhost')
    [[ -z $reported ]] || fail "lintian reports: $reported"
    grep -q '^E: velundra: bogus-mail-host Maintainer' "$scratch/lintian.log" ||
        fail "lintian did not report the maintainer's address: $(cat "$scratch/lintian.log")"
else
    echo "lintian is not installed: the package is not checked with it"
fi

# Split Depends into bare package names, one a line.
depends=$(field Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/[[:space:]]//g')
runtime=(libqt6widgets6 libqt6gui6 qt6-qpa-plugins libsdl2-mixer-2.0-0 libquazip1-qt6-1
    fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-noto-color-emoji)
[[ $phones == phones ]] && runtime+=(libqt6network6 libqrencode4)
for package in "${runtime[@]}"; do
    grep -qx "$package" <<<"$depends" || fail "Depends does not name $package: $(field Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
expected=(
    ./usr/bin/velundra
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "./usr/share/icons/hicolor/256x256/apps/$app_id.png"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    ./usr/share/doc/velundra/copyright
    ./usr/share/doc/velundra/changelog.gz
    ./usr/share/man/man1/velundra.1.gz
)
for cue in "${cues[@]}"; do expected+=("./usr/share/velundra/assets/sounds/$cue"); done
for path in "${expected[@]}"; do
    grep -qx "$path" <<<"$contents" || fail "package lacks $path"
done
# Nothing of the build tree or of /usr/local may leak into the package.
leaks=$(grep -v -E '^\./$|^\./usr/$|^\./usr/(bin|share)/' <<<"$contents")
[[ -z $leaks ]] || fail "package holds files outside /usr/bin and /usr/share: $leaks"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

desktop=$root/usr/share/applications/$app_id.desktop
if [[ -f $desktop ]]; then
    # A file manager's "Open with" hands the file over.
    grep -qx 'Exec=velundra %f' "$desktop" || fail "desktop entry does not run velundra on a file"
    mime_types="application/json;application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;"
    mime_types+="application/vnd.oasis.opendocument.spreadsheet;text/csv;"
    grep -qx "MimeType=$mime_types" "$desktop" ||
        fail "desktop entry does not take JSON files and spreadsheets"
    grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not name the icon $app_id"
    grep -q '^Categories=.*Education;' "$desktop" || fail "desktop entry is not in Education"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        if ! report=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $report ]]; then
            fail "desktop entry does not validate cleanly: $report"
        fi
    fi
fi

metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
if [[ -f $metainfo ]] && command -v appstreamcli >/dev/null 2>&1; then
    # Pedantic notes are not warnings: the id's capitals are the reverse domain's convention.
    report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
        fail "the AppStream file does not validate: $report"
    ! grep -q -E '^[EWI]: ' <<<"$report" || fail "appstreamcli reports: $report"
fi

# The copyright file is machine-readable, and its releases are those of the changelog, newest
# first.
copyright=$root/usr/share/doc/velundra/copyright
if [[ -f $copyright ]]; then
    head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright file is not in the machine-readable format"
fi
changelog=$root/usr/share/doc/velundra/changelog.gz
if [[ -f $changelog && -f $metainfo ]]; then
    versions=$(gzip -dc "$changelog" | sed -n 's/^velundra (\([^)]*\)).*/\1/p')
    releases=$(grep -o '<release version="[^"]*"' "$metainfo" | sed 's/.*="\(.*\)"/\1/')
    [[ $versions == "$releases" ]] ||
        fail "the AppStream releases (${releases//$'\n'/ }) are not the changelog's (${versions//$'\n'/ })"
    [[ $(head -n1 <<<"$versions") == "$(field Version)" ]] ||
        fail "the changelog's newest version is not the package's $(field Version)"
fi
man_page=$root/usr/share/man/man1/velundra.1.gz
if [[ -f $man_page ]] && command -v man >/dev/null 2>&1; then
    page=$(MANWIDTH=80 man -l "$man_page" 2>&1)
    for part in SYNOPSIS OPTIONS KEYS FILES ENVIRONMENT 'EXIT STATUS' --version --help; do
        grep -q -- "$part" <<<"$page" || fail "the manual page lacks $part"
    done
fi

png=$root/usr/share/icons/hicolor/256x256/apps/$app_id.png
if [[ -f $png ]]; then
    # A PNG's IHDR holds width and height as big-endian 32-bit numbers at bytes 16 to 23.
    size=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
    [[ $size == 0000010000000100 ]] || fail "the 256x256 icon is not 256x256 (IHDR $size)"
fi

# Runs the unpacked program from an empty directory with the given arguments; sets audio to the
# file of what it played and log to what it and the driver printed. Its recovery file stays in the
# scratch directory, away from the user's.
play_once() {
    local where=$1 status
    shift
    mkdir -p "$where"
    audio=$where/audio.raw
    log=$where/run.log
    (cd "$where" && env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$audio" LD_PRELOAD="$driver" XDG_STATE_HOME="$where/state" \
        timeout 60 "$root/usr/bin/velundra" "$@") >"$log" 2>&1
    status=$?
    if [[ $status -ne 0 ]]; then
        cat "$where/run.log"
        fail "velundra in $where ended with status $status"
    fi
}
audible() { [[ -s $1 ]] && [[ -n $(tr -d '\0' <"$1" | head -c 1) ]]; }

if [[ -x $root/usr/bin/velundra ]]; then
    play_once "$scratch/elsewhere"
    if [[ ! -f $audio ]]; then
        fail "velundra opened no audio output with SDL's disk driver"
    elif ! audible "$audio"; then
        fail "the buzzer cue was not heard: velundra did not find its installed cues"
    fi
    # Without a file and without soal.json, the chooser comes first; cancelled, the notice stays.
    grep -qx 'package_driver: cancelled Pilih File Soal' "$log" || fail "no question file chooser"
    grep -qx 'package_driver: Soal 1 / 1: File soal.json tidak ditemukan!' "$log" ||
        fail "without a question file: $(grep package_driver: "$log")"

    # A file named on the command line, from another directory.
    mkdir -p "$scratch/kuis"
    printf '[{"tanya": "Ibu kota Jepang?", "jawab": "Tokyo"}, {"tanya": "7 x 8?", "jawab": 56}]' \
        >"$scratch/kuis/Kuis Saya.json"
    play_once "$scratch/with-file" "$scratch/kuis/Kuis Saya.json"
    grep -qx 'package_driver: Soal 1 / 2: Ibu kota Jepang?' "$log" ||
        fail "the file named on the command line was not read: $(grep package_driver: "$log")"
    ! grep -q 'package_driver: cancelled' "$log" || fail "a chooser opened although a file was named"

    # A spreadsheet, read by the installed program through the QuaZip it depends on.
    cp "$(dirname "${BASH_SOURCE[0]}")/sheets/no_header.xlsx" "$scratch/kuis/Kuis Saya.xlsx"
    play_once "$scratch/with-sheet" "$scratch/kuis/Kuis Saya.xlsx"
    grep -qx 'package_driver: Soal 1 / 2: Ibu kota Jepang?' "$log" ||
        fail "the spreadsheet named on the command line was not read: $(grep package_driver: "$log")"

    # The same run without the installed cues must stay silent, or the check above proves nothing.
    rm -rf "$root/usr/share/velundra"
    play_once "$scratch/without-cues"
    if [[ -f $audio ]] && audible "$audio"; then
        fail "sound was heard although the installed cues were removed"
    fi
fi

((failures == 0)) || exit 1
echo "package $(basename "$deb") checked"
