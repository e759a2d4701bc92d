// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

class QSettings;

// The user's settings file (~/.config/velundra/velundra.conf): the one place for what the
// buzzers keep between runs, the controllers' buttons and the phones' port.
std::unique_ptr<QSettings> buzzer_settings();
