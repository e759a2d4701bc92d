#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs test_projector's restore table under a real window manager: an X server of its own
# (Xvfb, on a display it picks itself) with RandR monitors and openbox, which frames the window,
# sends its frame late and keeps its own memory of a full-screen window's size; xdotool presses
# the title bar's minimise, and xprop reads the work area that openbox sets for the monitors.
# Skipped (77) where one of these is not installed.
set -euo pipefail
test_program=$1
shift
for tool in Xvfb xrandr xprop openbox xdotool; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "$tool is not installed: skipped"
        exit 77
    }
done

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
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 4566x1080x24 3>"$work/display" 2>"$work/xvfb.log" &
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

# The laptop holds the X screen's output; the projector is beside it. The test plugs the others.
xrandr --setmonitor laptop 1366/361x768/203+0+0 screen >/dev/null
xrandr --setmonitor projector 1920/508x1080/286+1366+0 none >/dev/null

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

QT_QPA_PLATFORM=xcb "$test_program" "$@"
