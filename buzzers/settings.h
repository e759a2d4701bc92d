#pragma once

#include <memory>

class QSettings;

// The user's settings file (~/.config/velundra/velundra.conf): the one place for what the
// buzzers keep between runs, the controllers' buttons and the phones' port.
std::unique_ptr<QSettings> buzzer_settings();
