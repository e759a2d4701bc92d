#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser screen's page in headless Chromium, fed the JSON that test_screen_feed recorded.
# The page is copied with its script and style alone into a folder of its own, as the program
# serves them, and opened from there. Skipped where Chromium or Node is missing.
# Usage: test_browser_screen.sh PAGE_FOLDER STEPS_JSON [SCREENSHOT_DIR]
set -uo pipefail

chromium=$(command -v chromium || command -v chromium-browser) || {
    echo "SKIP: chromium is not installed"
    exit 77
}
command -v node >/dev/null 2>&1 || {
    echo "SKIP: node is not installed"
    exit 77
}
copy=$(mktemp -d) || exit 1
trap 'rm -rf "$copy"' EXIT
cp "$1/layar.html" "$1/layar.js" "$1/layar.css" "$copy/" || exit 1
node "$(dirname "${BASH_SOURCE[0]}")/browser_screen.js" "$chromium" "$copy/layar.html" "$2" ${3:+"$3"}
