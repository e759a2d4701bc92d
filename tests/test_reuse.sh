#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file of the source tree says its copyright and its licence (the REUSE convention): either
# in its own first lines or, for files that cannot carry a comment, in .reuse/dep5.
# Usage: test_reuse.sh SOURCE_DIR
set -uo pipefail

command -v reuse >/dev/null 2>&1 || {
    echo "SKIP: reuse is not installed"
    exit 77
}
# Without git, reuse cannot tell the build trees and caches from the sources.
git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "SKIP: $1 is not a git checkout"
    exit 77
}
reuse --root "$1" lint
