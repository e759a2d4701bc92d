#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on a virtual X server of 1366 x 768 with openbox managing its windows; exits
# 77 (skipped) where xvfb-run or openbox is not installed.
set -euo pipefail
program=$1
for tool in xvfb-run openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done
# shellcheck disable=SC2016
exec xvfb-run -a -s "-screen 0 1366x768x24" \
    sh -c 'openbox --sm-disable >/dev/null 2>&1 & exec "$0"' "$program"
