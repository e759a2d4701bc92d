// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/rules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "Aturan Lomba": every rule of the contest in one form, OK and Cancel.
class RulesDialog final : public QDialog {
    Q_OBJECT

public:
    RulesDialog(const ContestRules& current, QWidget* parent);

    // What the form holds now.
    ContestRules rules() const;

private:
    QSpinBox* seconds_box(int value, const char* name);

    QLineEdit* name_ = nullptr;
    QSpinBox* right_ = nullptr;
    QSpinBox* wrong_ = nullptr;
    QSpinBox* countdown_ = nullptr;
    QCheckBox* only_running_ = nullptr;
    QSpinBox* false_start_ = nullptr;
    QComboBox* rebound_ = nullptr;
    QSpinBox* answer_ = nullptr;
    QCheckBox* written_deducted_ = nullptr;
};
