// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The whole-number rule of every number the operator types: an optional sign, decimal digits
// (leading zeros allowed) and blanks around. Returns nullopt for anything else, including
// numbers outside 64 bits.
std::optional<std::int64_t> parse_whole_number(const QString& text);
