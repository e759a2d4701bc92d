// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/recovery.h"

#include <QObject>

#include <optional>

class ControlPanel;
class Dialogs;

// "Pemulihan" at start, before any question file is read or chosen and before any window.

// Says why the quiz will not be kept, when it will not: another Velundra holds the file, or its
// folder or its lock cannot be made.
void report_recovery_unkept(const RecoveryFile& recovery, Dialogs& dialogs);

// What the last run left, if the operator wants to go on with it. A file that cannot be used is
// set aside and said so; one that can is summed up ("Alfa 300 · Beta 150 — disimpan 14:32", its
// question file and its rules), and going on is the default. Starting afresh moves it aside.
std::optional<recovery::Record> ask_to_resume(RecoveryFile& recovery, Dialogs& dialogs);

// Whether the quiz is kept, on the control panel from its start on: the foot says it for as long
// as it lasts, the warning strip and a warning say it once, as it begins, since from then on a
// crash would lose what the operator does.
class RecoveryStatus final : public QObject {
public:
    RecoveryStatus(RecoveryFile& recovery, ControlPanel& panel, Dialogs& dialogs);

private:
    void kept_changed(bool kept, const QString& problem);

    ControlPanel& panel_;
    Dialogs& dialogs_;
};
