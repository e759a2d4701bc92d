#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the frame test on a hall of its own: an X server (Xvfb, on a display it picks itself) with
# two RandR monitors of the size given, the operator's on the left and the projector on the
# right, and openbox managing the windows as a desktop would. Below both lies a strip of the
# screen that is on no monitor, where the test parks the pointer. Skipped (77) where one of these
# is not installed.
#   frames.sh TEST_PROGRAM WIDTHxHEIGHT [test arguments...]
set -euo pipefail
test_program=$1
size=$2
shift 2
for tool in Xvfb xrandr openbox; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "$tool is not installed: skipped"
        exit 77
    }
done
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || {
    echo "not a size: $size"
    exit 2
}
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}

work=$(mktemp -d)
server=
manager=
cleanup() {
    [[ -n $manager ]] && kill "$manager" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -noreset: the monitors set below would go with the last client otherwise. Xvfb writes the
# display it chose into the file once it listens.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$((2 * width))x$((height + 16))x24" \
    3>"$work/display" 2>"$work/xvfb.log" &
server=$!
display=
for _ in $(seq 300); do
    display=$(head -n1 "$work/display" 2>/dev/null || true)
    [[ -n $display ]] && break
    sleep 0.1
done
[[ -n $display ]] || {
    cat "$work/xvfb.log"
    echo "Xvfb did not start"
    exit 1
}
export DISPLAY=:$display

# 96 dots to the inch on both, as a desktop without scaling has them.
millimetres=$((width * 254 / 960))x$((height * 254 / 960))
xrandr --setmonitor operator "$width/${millimetres%x*}x$height/${millimetres#*x}+0+0" screen >/dev/null
xrandr --setmonitor projector "$width/${millimetres%x*}x$height/${millimetres#*x}+$width+0" none >/dev/null

openbox --sm-disable --startup "touch $work/started" 2>"$work/openbox.log" &
manager=$!
for _ in $(seq 300); do
    [[ -e $work/started ]] && break
    sleep 0.1
done
[[ -e $work/started ]] || {
    cat "$work/openbox.log"
    echo "openbox did not start"
    exit 1
}

VELUNDRA_FRAMES_SIZE=$size QT_QPA_PLATFORM=xcb "$test_program" "$@"
