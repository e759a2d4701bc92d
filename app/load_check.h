// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class BankCheck;
class ControlPanel;
class QuestionMedia;
class Quiz;
struct BankFault;

// After every load of the bank, the editor's whole check ("Periksa") runs on it in the
// background: what the load's quick look could not see (a picture cut short, a clip the mixer
// cannot open, the same question twice) is added to the question's faults on the panel and, when
// there is any, named on a line of the warning strip, which takes no keys from the buzzers.
class LoadCheck final : public QObject {
    Q_OBJECT

public:
    LoadCheck(const Quiz& quiz, QuestionMedia& media, ControlPanel& panel);

    // The bank was loaded or read again (after MediaMenu::bank_loaded).
    void bank_loaded();
    BankCheck& check() const { return *check_; }

signals:
    // The check is done; found: what the load had not said.
    void checked(int found);

private:
    void take(const QList<BankFault>& faults);

    const Quiz& quiz_;
    QuestionMedia& media_;
    ControlPanel& panel_;
    BankCheck* check_ = nullptr;
};
