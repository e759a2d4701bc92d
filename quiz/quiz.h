// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/answer_round.h"
#include "quiz/buzzer_desk.h"
#include "quiz/rules.h"
#include "quiz/snapshot.h"
#include "quiz/types.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// The competition: its teams with their scores and stakes, the question bank and the question
// under the cursor, what the audience sees of it, the mode, the caption and the buzzer lock (as
// its BuzzerDesk keeps it).
// Every operator action is one function here; every change is announced by a signal, so that
// each window follows on its own and nothing reads state back out of a widget.
class Quiz final : public QObject {
    Q_OBJECT

public:
    explicit Quiz(QObject* parent = nullptr);

    // Set once at start, before any window is built.
    void set_teams(QList<Team> teams);
    void set_questions(QList<Question> questions);
    // Another bank while the quiz runs: the cursor keeps its place when the new bank still has
    // it, else goes to the last question; what the audience is shown stays shown, from the new
    // bank.
    void replace_questions(QList<Question> questions);

    const QList<Team>& teams() const { return teams_; }
    int team_count() const { return static_cast<int>(teams_.size()); }
    bool has_team(int index) const { return index >= 0 && index < team_count(); }
    const Team& team(int index) const { return teams_.at(index); }

    // How this contest is played: its name, its points, its countdown and its buzzer rules.
    const ContestRules& rules() const { return rules_; }
    void set_rules(const ContestRules& rules);

    const QList<Question>& questions() const { return questions_; }
    int current_q_index() const { return current_q_index_; }
    // The question under the cursor; an empty one while the bank is empty.
    const Question& current_question() const;
    bool question_shown() const { return question_shown_; }
    bool answer_shown() const { return answer_shown_; }

    bool wagering_mode() const { return wagering_mode_; }
    // From the first switch on, the control panel's team groups wear the mode's colour.
    bool mode_switched() const { return mode_switched_; }
    const QString& caption() const { return caption_; }

    // Who has the floor, as the buzzer desk decided it; nobody while no desk judges.
    bool buzzer_locked() const { return buzzed_team() >= 0; }
    // The team that buzzed in first, or -1.
    int buzzed_team() const { return desk_ ? desk_->winner() : -1; }

    // A press that came after the winner's, with how long after it.
    using LatePress = BuzzerDesk::Follower;
    // Since the first press: each team once, in the order they came.
    QList<LatePress> late_presses() const
    {
        return desk_ ? desk_->followers() : QList<LatePress>();
    }

    // The teams that the buzzer rules keep out (judged wrong) until the question changes.
    bool locked_out(int team) const { return locked_out_.contains(team); }
    void lock_out(int team);

    // A press that the buzzer desk refused, and why.
    struct RefusedPress {
        int team;
        Refusal why;
        int times;
    };
    // Since the last reset or new question: each team once per reason, in the order they first
    // came, with how many times.
    const QList<RefusedPress>& refused_presses() const { return refused_; }

    // True while no score and no stake is other than 0: ending now loses nothing.
    bool all_at_zero() const;

    // The answer round of a written or multiple-choice question (answer_round.h): show_question()
    // opens it, the cursor leaving the question closes it.
    AnswerRound& round() { return round_; }
    const AnswerRound& round() const { return round_; }
    // "Nilai Semua": every team's mark at once, in one step that undo takes back (and with it
    // the round, to closed). A right answer gets the question's points, a wrong or missing one
    // nothing, or the rules' deduction under "Jawaban tulis salah dikurangi". In the wager mode a
    // team with a stake wins or loses it instead, and one without gets nothing. False unless the
    // round is closed with no mark at "?".
    bool score_round();

    // "Taruhan Rahasia", in the wager mode: every team is asked for its stake at once, from 0 to
    // its score, or to the question's points when the score is lower.
    SecretStakes& stakes() { return stakes_; }
    const SecretStakes& stakes() const { return stakes_; }
    bool ask_stakes();
    // "Buka Taruhan": every stake given is set as the stake dialog sets it, in one step that undo
    // takes back, and the request ends.
    bool reveal_stakes();

    // The question bank and what the audience sees of it.
    void next_question();
    void prev_question();
    void show_question();
    void show_answer();
    void hide_all_question();

    // Scoring. False when refused: in the wager mode a team needs a stake first.
    bool process_answer(int team, bool is_correct);
    void set_score(int team, Score score);
    void set_wager(int team, Score wager);
    void toggle_mode();
    // The operator's own caption, upper-cased.
    void update_info_text(const QString& typed);

    // What the buzzer desk decided, for the windows to show: it alone calls these, once it has
    // decided.
    void buzz_in(int team);
    void add_late_press(int team);
    void refuse(int team, Refusal why);
    void clear_buzz();

    // Undo and redo move the scores, the stakes and the mode back and forth, silently (no cue).
    // The question, what is revealed and the buzzer lock stay as they are. The caption stays too,
    // except that a mode switch undone gives back the caption it replaced, and redone the one it
    // set, as long as the caption is still the one that the switch (or its undo) left: one typed
    // since stays.
    bool can_undo() const { return !undo_.isEmpty(); }
    bool can_redo() const { return !redo_.isEmpty(); }
    // What undo would take back, and what redo would do again.
    std::optional<Change> last_change() const;
    std::optional<Change> redo_change() const;
    bool undo();
    bool redo();

    QuizSnapshot snapshot() const;
    // Puts back what a recovery file kept, the question within the bank; the history starts
    // afresh. Called at start, before any window is built. False, and nothing changed, when the
    // snapshot does not describe a quiz (its team count).
    bool restore(const QuizSnapshot& kept);

    static const QString CAPTION_ORDINARY;
    static const QString CAPTION_WAGER;

signals:
    void scoreChanged(int team, Score score);
    void stakeChanged(int team);
    void modeChanged(bool wagering);
    void captionChanged(const QString& caption);
    void questionChanged();
    void revealChanged();
    void buzzedIn(int team);
    // A press that came after the winner's, now in late_presses().
    void latePressed(int team);
    void buzzerReset();
    void historyChanged();
    void rulesChanged();
    // A team was locked out, or every lock-out ended with the question.
    void lockoutChanged();
    // A press refused, now in refused_presses(); every one, however often the team pressed.
    void pressRefused(int team, Refusal why);
    // Every judgement, whether or not it moved the score (a wrong answer without deduction).
    void judged(const Change& change);
    // "Nilai Semua": each team's judgement, before the step is recorded.
    void roundScored(const QList<Change>& changes);
    // "Buka Taruhan": each stake it set, before the step is recorded.
    void stakesRevealed(const QList<Change>& changes);
    // What the history keeps: a change that undo can take back, taken back, made again.
    void changeRecorded(const Change& change);
    void changeUndone(const Change& change);
    void changeRedone(const Change& change);
    // Something that snapshot() holds has changed.
    void snapshotChanged();

    // The moments the hall hears.
    void answerJudged(int team, bool is_correct);
    void modeToggled();
    void questionShown();
    void answerShown();

private:
    friend class BuzzerDesk;

    struct Step {
        Standings before;
        Standings after;
        Change change;
        // Of a mode switch: the caption it replaced and the one it set.
        QString caption_before;
        QString caption_after;
        // Of "Nilai Semua": the round's question.
        int round_question = -1;
    };

    void clear_stake(int team, StakeStatus why);
    Standings standings() const;
    void put_standings(const Standings& target);
    // Keeps what a change did for undo, unless it changed nothing; "Nilai Semua" always, since
    // undoing it opens its round's marks again.
    void record(const Standings& before, const Change& change, const QString& caption_before = {},
                int round_question = -1);
    // A round changed after its "Nilai Semua" was undone: redoing it would score old marks.
    void forget_redo_of_round(int question);
    // Moves to the standings and, for a mode switch, to its caption from the other one.
    void step_to(const Standings& target, const Step& step, const QString& from, const QString& to);
    // A new question: every team may buzz again.
    void end_lockouts();

    QList<Team> teams_;
    ContestRules rules_;
    QList<Question> questions_;
    int current_q_index_ = 0;
    bool question_shown_ = false;
    bool answer_shown_ = false;
    bool wagering_mode_ = false;
    bool mode_switched_ = false;
    QString caption_ = CAPTION_ORDINARY;
    // The one that keeps the lock; it sets itself here.
    const BuzzerDesk* desk_ = nullptr;
    QList<int> locked_out_;
    QList<RefusedPress> refused_;
    QList<Step> undo_;
    QList<Step> redo_;
    AnswerRound round_{*this};
    SecretStakes stakes_{*this};
};
