// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"
#include "store/writer.h"

#include <QString>
#include <QtCore/QObject>
#include <vector>
