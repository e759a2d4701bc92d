#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The accessibility checker axe-core on a page the program serves, in headless Chromium.
# Skipped where Chromium, Node or axe-core (fetched by the test set-up into .cache/) is missing.
# Usage: test_axe.sh AXE_JS PAGE [SETUP_JS...]
set -uo pipefail

axe=$1
shift
chromium=$(command -v chromium || command -v chromium-browser) || {
    echo "SKIP: chromium is not installed"
    exit 77
}
command -v node >/dev/null 2>&1 || {
    echo "SKIP: node is not installed"
    exit 77
}
[[ -f $axe ]] || {
    echo "SKIP: $axe is missing (scripts/test fetches axe-core)"
    exit 77
}
exec node "$(dirname "${BASH_SOURCE[0]}")/axe_check.js" "$chromium" "$axe" "$@"
