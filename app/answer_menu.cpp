// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/answer_menu.h"

#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "screens/style.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace style;

namespace {

// Adds the action to the menu and sets its shortcut there, so the keys work without the menu being
// opened. The object name is a fixed Latin-1 string that does not change with the caption, so the
// action can be found by it.
QAction* add_action(QMenu* menu, const char* caption, const char* name, const QKeySequence& keys)
{
    QAction* action = menu->addAction(text(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    return action;
}

} // namespace

// Builds the five actions, wires each to a step of the quiz or its round, then follows their
// signals through show_state(). The panel is the QObject parent and deletes this object, while the
// quiz is only referenced and has to outlive it.
AnswerMenu::AnswerMenu(Quiz& quiz, ControlPanel& panel)
    : QObject(&panel)
    , quiz_(quiz)
    , panel_(panel)
{
    QMenu* menu = panel.menu(ControlPanel::Menu::Soal);
    // A separator is needed only when other entries came first; in an empty menu it would lead
    // nowhere.
    if (!menu->isEmpty()) menu->addSeparator();
    close_ =
        add_action(menu, TEXT_CLOSE_ANSWERS, "action_close_answers", QKeySequence(Qt::Key_F12));
    reopen_ = add_action(menu, TEXT_REOPEN_ANSWERS, "action_reopen_answers",
                         QKeySequence(Qt::SHIFT | Qt::Key_F12));
    score_ =
        add_action(menu, TEXT_SCORE_ALL, "action_score_all", QKeySequence(Qt::CTRL | Qt::Key_F12));
    menu->addSeparator();
    ask_stakes_ =
        add_action(menu, TEXT_ASK_STAKES, "action_ask_stakes", QKeySequence(Qt::CTRL | Qt::Key_T));
    reveal_stakes_ = add_action(menu, TEXT_REVEAL_STAKES, "action_reveal_stakes",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));

    // Each hands the keyboard back: the next digit buzzes, whatever had it before.
    const auto then_keys = [this](auto step) {
        // The step is captured by value because the returned handler outlives this constructor. It
        // runs first, and the keyboard goes back to the panel afterwards.
        return [this, step] {
            step();
            panel_.give_keys_back();
        };
    };
    AnswerRound& round = quiz.round();
    connect(close_, &QAction::triggered, this, then_keys([&round] { round.close(); }));
    connect(reopen_, &QAction::triggered, this, then_keys([&round] { round.reopen(); }));
    connect(score_, &QAction::triggered, this, then_keys([&quiz] { quiz.score_round(); }));
    connect(ask_stakes_, &QAction::triggered, this, then_keys([&quiz] { quiz.ask_stakes(); }));
    connect(reveal_stakes_, &QAction::triggered, this,
            then_keys([&quiz] { quiz.reveal_stakes(); }));

    // One slot serves all six signals: it reads everything afresh, so neither their order nor
    // their arguments matter.
    connect(&round, &AnswerRound::stateChanged, this, &AnswerMenu::show_state);
    connect(&round, &AnswerRound::markSet, this, &AnswerMenu::show_state);
    connect(&round, &AnswerRound::answerTaken, this, &AnswerMenu::show_state);
    connect(&round, &AnswerRound::answersChanged, this, &AnswerMenu::show_state);
    connect(&quiz.stakes(), &SecretStakes::changed, this, &AnswerMenu::show_state);
    connect(&quiz, &Quiz::modeChanged, this, &AnswerMenu::show_state);
    // The signals report only later changes, so the first state is set by hand.
    show_state();
}

// "Taruhan Rahasia" asks the phones; the stakes of teams without one are typed for them. Where
// the phone buzzers are off it still opens the request for the typed ones.
void AnswerMenu::show_state()
{
    const AnswerRound& round = quiz_.round();
    // A disabled QAction ignores its shortcut too, so these lines also decide whether F12 and its
    // combinations do anything.
    close_->setEnabled(round.can_close());
    reopen_->setEnabled(round.can_reopen());
    score_->setEnabled(round.can_score());
    ask_stakes_->setEnabled(quiz_.wagering_mode() && !quiz_.stakes().asking());
    reveal_stakes_->setEnabled(quiz_.stakes().can_reveal());
}
