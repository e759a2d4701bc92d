// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/load_check.h"

#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "screens/editor/bank_check.h"
#include "screens/question_media.h"
#include "sound/clip_player.h"

namespace {

// The strip's line names this many; the rest are counted.
constexpr int NAMED_FAULTS = 3;

} // namespace

LoadCheck::LoadCheck(const Quiz& quiz, QuestionMedia& media, ControlPanel& panel)
    : QObject(&panel)
    , quiz_(quiz)
    , media_(media)
    , panel_(panel)
{
    check_ = new BankCheck([](const QString& path) { return ClipPlayer::open_fault(path); }, this);
    connect(check_, &BankCheck::finished, this, &LoadCheck::take);
}

void LoadCheck::bank_loaded()
{
    // The old warning goes before the new check starts, so faults of the bank just replaced do not
    // stay on the strip while this one is checked.
    panel_.show_warning(ControlPanel::Warning::Bank, QString());
    check_->start(quiz_.questions());
}

void LoadCheck::take(const QList<BankFault>& faults)
{
    QStringList fresh;
    for (const BankFault& fault : faults) {
        // What is already listed for this question is skipped, so fresh holds only what the
        // operator has not been told.
        if (media_.faults(fault.row).contains(fault.text)) continue;
        media_.add_fault(fault.row, fault.text);
        fresh << tr("soal %1: %2").arg(QString::number(fault.row + 1), fault.text);
    }
    if (!fresh.isEmpty()) {
        // With five new faults the line names the first three and adds "(dan 2 lainnya)", while
        // the heading counts all five.
        QString line = fresh.mid(0, NAMED_FAULTS).join(QStringLiteral("; "));
        if (fresh.size() > NAMED_FAULTS)
            line += tr(" (dan %n lainnya)", nullptr, static_cast<int>(fresh.size()) - NAMED_FAULTS);
        panel_.show_warning(ControlPanel::Warning::Bank, tr("Periksa soal: %n masalah baru — %1",
                                                            nullptr, static_cast<int>(fresh.size()))
                                                             .arg(line));
    }
    // Sent with 0 when nothing new turned up, so a listener still learns that the check has ended.
    emit checked(static_cast<int>(fresh.size()));
}
