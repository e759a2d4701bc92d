// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/answer_round.h"

#include "quiz/answer_text.h"
#include "quiz/countdown.h"
#include "quiz/quiz.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

using marking::Mark;

// Keeps a round of answers for each question put to all teams, and the stakes of one request at a
// time. A round is stored under its question's index and goes from Open to Closed to Scored, with
// reopening and undoing as the ways back; most calls reach it through the quiz's cursor. Answers
// are checked, stored and marked in give(), and the operator may then set a mark by hand. Records
// are changed before the signals go out, so a listener that reads back sees the new state.
// Restored data is fitted to the present quiz before it is used.
AnswerRound::AnswerRound(Quiz& quiz)
    : quiz_(quiz)
{
}

void AnswerRound::set_wall_clock(std::function<std::int64_t()> clock)
{
    clock_ = std::move(clock);
}

std::int64_t AnswerRound::now() const
{
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

// A round belongs to its question only while the bank still asks that question the same way.
AnswerRound::Record* AnswerRound::current()
{
    // The pointer leads into rounds_ itself, so it must not be kept once that round may have been
    // erased.
    const auto found = rounds_.find(quiz_.current_q_index());
    return found == rounds_.end() ? nullptr : &*found;
}

const AnswerRound::Record* AnswerRound::current() const
{
    const auto found = rounds_.constFind(quiz_.current_q_index());
    return found == rounds_.cend() ? nullptr : &*found;
}

const AnswerRound::Record* AnswerRound::round_of(int question) const
{
    const auto found = rounds_.constFind(question);
    return found == rounds_.cend() ? nullptr : &*found;
}

const Question* AnswerRound::question_of(const Record& record) const
{
    // A record keeps only an index, and the bank may have become shorter since; callers have to
    // expect null.
    if (record.question < 0 || record.question >= quiz_.questions().size()) return nullptr;
    return &quiz_.questions().at(record.question);
}

AnswerRound::State AnswerRound::state() const
{
    const Record* round = current();
    return round ? round->state : State::None;
}

int AnswerRound::question() const
{
    const Record* round = current();
    return round ? round->question : -1;
}

std::int64_t AnswerRound::opened_at_ms() const
{
    const Record* round = current();
    return round ? round->opened_at_ms : 0;
}

int AnswerRound::reopens_left() const
{
    const Record* round = current();
    return round ? round->reopens_left : 0;
}

const AnswerRound::Answer& AnswerRound::answer(int team) const
{
    // A shared blank answer, so that a reference can be returned even with no round or no such
    // team.
    static const Answer none;
    const Record* round = current();
    if (!round || team < 0 || team >= round->answers.size()) return none;
    return round->answers.at(team);
}

int AnswerRound::answered_count() const
{
    const Record* round = current();
    if (!round) return 0;
    return static_cast<int>(std::count_if(round->answers.cbegin(), round->answers.cend(),
                                          [](const Answer& a) { return a.given; }));
}

int AnswerRound::undecided_count() const
{
    const Record* round = current();
    if (!round) return 0;
    return static_cast<int>(std::count_if(round->answers.cbegin(), round->answers.cend(),
                                          [](const Answer& a) { return a.mark == Mark::Unsure; }));
}

Mark AnswerRound::auto_mark(const Record& record, const Answer& answer) const
{
    const Question* asked = question_of(record);
    // A team that gave nothing is Wrong, not Unsure, so it adds nothing to undecided_count().
    if (!answer.given || !asked) return Mark::Wrong;
    if (record.kind == AnswerKind::Choice)
        return marking::mark_choice(answer.option, asked->right_option);
    return marking::mark_written(answer.text, asked->jawab, asked->jawab_lain);
}

QString AnswerRound::right_answer_text(const Question& question)
{
    // Falls back to the written answer when the question is no choice or its right option lies
    // outside the list.
    if (question.kind != AnswerKind::Choice || question.right_option < 0 ||
        question.right_option >= question.pilihan.size())
        return question.jawab;
    return QStringLiteral("%1. %2").arg(marking::option_letter(question.right_option),
                                        question.pilihan.at(question.right_option));
}

void AnswerRound::open_current()
{
    const Question& asked = quiz_.current_question();
    // A question gets one round: opening it again while its record exists does nothing, whatever
    // state that record is in. Going on with a closed one is for reopen().
    if (quiz_.questions().isEmpty() || !asked.is_answered_by_all() || current()) return;
    Record round;
    round.question = quiz_.current_q_index();
    round.kind = asked.kind;
    round.state = State::Open;
    round.reopens_left = REOPENS;
    round.opened_at_ms = now();
    // One blank answer for each team, by team index. The size is fixed here, so a team added later
    // has no place in this round and give() returns NoRound for it.
    round.answers.resize(quiz_.team_count());
    rounds_.insert(round.question, round);
    emit answersChanged();
    emit stateChanged();
    emit opened();
    emit changed();
}

// The one way in for every answer, sent by a team or typed by the operator. The text is checked
// before the round's state, so an unfit answer is Unfit even when it is also late, and leaves no
// trace.
AnswerRound::Outcome AnswerRound::give(int team, const QString& given, std::optional<int> option,
                                       int question, bool typed)
{
    if (!quiz_.has_team(team)) return Outcome::NoTeam;
    Record* round = nullptr;
    // A sent answer can name its question. If the cursor has moved on meanwhile, it still reaches
    // the round it was meant for, and not the one now showing. A typed answer goes to the current
    // round.
    if (question >= 0 && !typed) {
        const auto found = rounds_.find(question);
        if (found != rounds_.end()) round = &*found;
    } else {
        round = current();
    }
    const Question* asked = round ? question_of(*round) : nullptr;
    if (!round || !asked || team >= round->answers.size()) return Outcome::NoRound;

    QString text;
    if (round->kind == AnswerKind::Choice) {
        // A choice may come as an index or as text that names an option. Either way the stored
        // text is taken from the bank, so equal options have equal text.
        if (!option) option = marking::option_named(given, asked->pilihan);
        if (!option || *option < 0 || *option >= asked->pilihan.size()) return Outcome::Unfit;
        text = asked->pilihan.at(*option);
    } else {
        if (option) return Outcome::Unfit;
        const answer_text::Cleaned cleaned = answer_text::clean(given);
        if (!cleaned.ok()) return Outcome::Unfit;
        text = cleaned.text;
    }

    Answer& answer = round->answers[team];
    if (typed && round->state == State::Scored) return Outcome::Judged;
    // A late answer is kept beside the real one and changes neither it nor its mark. Typed answers
    // pass here, so the operator can still fill in a closed round until it is scored.
    if (!typed && round->state != State::Open) {
        answer.late_text = text;
        answer.late_at_ms = now();
        // Stops at the largest int, as going past it would be undefined behaviour.
        if (answer.late_count < std::numeric_limits<int>::max()) ++answer.late_count;
        emit answerLate(team, round->question);
        emit changed();
        return Outcome::Late;
    }
    // A repeat keeps the first time and any mark set by hand. The same text from the other source,
    // typed instead of sent, is not a repeat.
    if (answer.given && answer.text == text && answer.option == option.value_or(-1) &&
        answer.typed == typed)
        return Outcome::Same;
    answer.given = true;
    answer.text = text;
    answer.option = option.value_or(-1);
    answer.at_ms = now();
    answer.typed = typed;
    // A mark set by hand was for the old answer, so it falls with it. The new mark comes last
    // because auto_mark() reads the fields set above.
    answer.overridden = false;
    answer.mark = auto_mark(*round, answer);
    emit answerTaken(team);
    emit changed();
    return Outcome::Taken;
}

AnswerRound::Outcome AnswerRound::submit(int team, const QString& given, int question)
{
    return give(team, given, std::nullopt, question, false);
}

AnswerRound::Outcome AnswerRound::submit_option(int team, int option, int question)
{
    // contains() is asked first because operator[] would insert an empty round for an unknown
    // question.
    const Record* round =
        question >= 0 ? (rounds_.contains(question) ? &rounds_[question] : nullptr) : current();
    if (round && round->kind != AnswerKind::Choice && quiz_.has_team(team)) return Outcome::Unfit;
    return give(team, QString(), option, question, false);
}

AnswerRound::Outcome AnswerRound::type_for(int team, const QString& typed)
{
    return give(team, typed, std::nullopt, -1, true);
}

bool AnswerRound::set_mark(int team, Mark mark)
{
    Record* round = current();
    if (!round || !quiz_.has_team(team) || team >= round->answers.size()) return false;
    // A scored round keeps its marks; set_scored() has to take it back to Closed before they can
    // change.
    if (round->state != State::Open && round->state != State::Closed) return false;
    Answer& answer = round->answers[team];
    // Choosing the mark that is already there still counts the first time: it makes the mark the
    // operator's own, which bank_replaced() then leaves alone.
    if (answer.overridden && answer.mark == mark) return false;
    answer.mark = mark;
    answer.overridden = true;
    emit markSet(team);
    emit changed();
    return true;
}

void AnswerRound::close_because(Closing why)
{
    Record* round = current();
    // Several things can close a round, such as the operator, the countdown or the cursor. Only
    // the first has an effect, so closed() is sent once for each time it was open.
    if (!round || round->state != State::Open) return;
    round->state = State::Closed;
    emit stateChanged();
    emit closed(why);
    emit changed();
}

bool AnswerRound::close()
{
    if (!can_close()) return false;
    close_because(Closing::Operator);
    return true;
}

bool AnswerRound::reopen()
{
    if (!can_reopen()) return false;
    Record* round = current();
    round->state = State::Open;
    // Each reopening uses one up. The answers stay as they are, and teams can replace them again.
    --round->reopens_left;
    emit stateChanged();
    emit reopened();
    emit changed();
    return true;
}

// Before the cursor moves away: a round still open closes, with what it has.
void AnswerRound::leave(int question)
{
    if (question != quiz_.current_q_index()) return;
    close_because(Closing::Moved);
}

void AnswerRound::cursor_moved()
{
    // No record has changed, but state() and answer() read through the cursor and may now give
    // other values.
    emit answersChanged();
    emit stateChanged();
}

// Another bank: a round stays with its question only where the question is still answered the
// same way (a choice with as many options); its marks are made again from the new answer, except
// the operator's own. The rest are dropped; the history keeps their answers.
void AnswerRound::bank_replaced()
{
    const State before = state();
    for (auto it = rounds_.begin(); it != rounds_.end();) {
        const Question* asked = question_of(*it);
        bool fits = asked && asked->kind == it->kind;
        if (fits && it->kind == AnswerKind::Choice)
            fits = std::all_of(it->answers.cbegin(), it->answers.cend(), [asked](const Answer& a) {
                // Only the options given are compared, not the number of options. If a question
                // goes from 4 options to 3, a round where some team gave index 3 is dropped, as 3
                // < 3 fails; one with only 0 to 2 stays. An option of -1 passes.
                return a.option < asked->pilihan.size();
            });
        if (!fits) {
            // erase() returns the next round, so the step forward at the end of the loop is for
            // kept rounds only.
            it = rounds_.erase(it);
            continue;
        }
        for (Answer& answer : it->answers) {
            // The index is what the team chose, so the text follows the new bank's wording. A
            // written answer keeps its own text.
            if (it->kind == AnswerKind::Choice && answer.given)
                answer.text = asked->pilihan.at(answer.option);
            if (!answer.overridden) answer.mark = auto_mark(*it, answer);
        }
        ++it;
    }
    emit answersChanged();
    if (state() != before) emit stateChanged();
    emit changed();
}

void AnswerRound::clear()
{
    const bool had = !rounds_.isEmpty();
    rounds_.clear();
    if (!had) return;
    emit answersChanged();
    emit stateChanged();
    emit changed();
}

bool AnswerRound::set_scored(int question, bool scored)
{
    const auto found = rounds_.find(question);
    if (found == rounds_.end()) return false;
    // Scoring needs a closed round and undoing needs a scored one. In any other state nothing
    // changes and the caller gets false.
    const State from = scored ? State::Closed : State::Scored;
    // A redo finds the round as the undo left it; anything else was changed since and stays.
    if (found->state != from) return false;
    found->state = scored ? State::Scored : State::Closed;
    // stateChanged speaks of the question under the cursor; a change to another round is told by
    // changed() alone.
    if (question == quiz_.current_q_index()) emit stateChanged();
    emit changed();
    return true;
}

// What a recovery file kept: it was read with no trust, so each round is held to the quiz as
// it is now (its teams, its bank), each answer cleaned again. A round open at the crash comes
// back closed, with its reopen given back: the operator did not close it.
void AnswerRound::restore(const QList<Record>& kept)
{
    rounds_.clear();
    for (Record round : kept) {
        // If a question is listed twice, the first round that was accepted wins.
        if (rounds_.contains(round.question) || round.state == State::None) continue;
        const Question* asked = question_of(round);
        if (!asked || asked->kind != round.kind || round.answers.size() != quiz_.team_count())
            continue;
        // One unfit answer drops the whole round. Once false, it stays false for the teams that
        // follow, and the choice branch then no longer looks up an option that may be out of
        // range.
        bool fits = true;
        for (Answer& answer : round.answers) {
            if (!answer.given) {
                answer.text.clear();
                answer.option = -1;
            } else if (round.kind == AnswerKind::Choice) {
                fits = fits && answer.option >= 0 && answer.option < asked->pilihan.size();
                if (fits) answer.text = asked->pilihan.at(answer.option);
            } else {
                const answer_text::Cleaned cleaned = answer_text::clean(answer.text);
                fits = fits && cleaned.ok();
                answer.text = cleaned.text;
            }
            if (!answer.late_text.isEmpty())
                answer.late_text = answer_text::clean(answer.late_text).text;
        }
        if (!fits) continue;
        if (round.state == State::Open) {
            round.state = State::Closed;
            round.reopens_left = REOPENS;
        }
        // For rounds kept as closed or scored, the stored count is forced into 0 to REOPENS.
        round.reopens_left = std::clamp(round.reopens_left, 0, REOPENS);
        rounds_.insert(round.question, round);
    }
    emit answersChanged();
    emit stateChanged();
    emit changed();
}

// Ties the countdown to the rounds in both directions. Call it once for each countdown, since a
// second call would connect everything again. The connections end when either object is destroyed,
// so the captured references are not used after that.
void AnswerRound::use_countdown(Countdown& countdown)
{
    const auto start = [this, &countdown] {
        countdown.stop_timer();
        // The full time for the current question, on a reopening as well as on the first opening.
        countdown.set_timer(quiz_.rules().seconds_for(quiz_.current_question()));
        countdown.start_timer();
    };
    connect(this, &AnswerRound::opened, &countdown, start);
    connect(this, &AnswerRound::reopened, &countdown, start);
    connect(this, &AnswerRound::closed, &countdown, [&countdown](Closing why) {
        // When time ran out, the countdown has ended by itself and is left as it is.
        if (why != Closing::TimeUp) countdown.stop_timer();
    });
    // An expiry with no open round does nothing, as close_because() checks for one.
    connect(&countdown, &Countdown::expired, this, [this] { close_because(Closing::TimeUp); });
}

SecretStakes::SecretStakes(Quiz& quiz)
    : quiz_(quiz)
{
}

bool SecretStakes::has_staked(int team) const
{
    return asking() && team >= 0 && team < request_.stakes.size() &&
           request_.stakes.at(team).has_value();
}

int SecretStakes::staked_count() const
{
    if (!asking()) return 0;
    return static_cast<int>(
        std::count_if(request_.stakes.cbegin(), request_.stakes.cend(),
                      [](const std::optional<Score>& stake) { return stake.has_value(); }));
}

Score SecretStakes::highest(int team) const
{
    if (!asking() || team < 0 || team >= request_.highest.size()) return 0;
    return request_.highest.at(team);
}

SecretStakes::Outcome SecretStakes::submit(int team, Score amount)
{
    if (!quiz_.has_team(team)) return Outcome::NoTeam;
    if (!asking()) return Outcome::NotAsked;
    // Both ends are allowed: with a highest of 300, stakes of 0 and 300 are taken, while -1 and
    // 301 are out of range.
    if (amount < 0 || amount > highest(team)) return Outcome::OutOfRange;
    std::optional<Score>& stake = request_.stakes[team];
    // An empty stake equals no amount, so a first stake of 0 is Taken and only its repeat is Same.
    // A different amount replaces the earlier one while the request lasts.
    if (stake == amount) return Outcome::Same;
    stake = amount;
    emit staked(team);
    emit changed();
    return Outcome::Taken;
}

SecretStakes::Outcome SecretStakes::type_for(int team, Score amount)
{
    return submit(team, amount);
}

bool SecretStakes::ask(QList<Score> highest)
{
    if (asking()) return false;
    request_.asking = true;
    // Sized before highest is moved from on the next line. Each team starts with an empty
    // optional, which means no stake yet and differs from a stake of 0.
    request_.stakes = QList<std::optional<Score>>(highest.size());
    request_.highest = std::move(highest);
    emit asked();
    emit changed();
    return true;
}

QList<std::optional<Score>> SecretStakes::take()
{
    // The request is reset before the signals, so listeners already find asking() false. Teams
    // that gave no stake come back as empty optionals.
    QList<std::optional<Score>> given = std::exchange(request_, {}).stakes;
    emit ended(true);
    emit changed();
    return given;
}

void SecretStakes::cancel()
{
    if (!asking()) return;
    request_ = {};
    emit ended(false);
    emit changed();
}

void SecretStakes::restore(const StakeRequest& kept, int team_count)
{
    request_ = {};
    // Both lists must match the present teams, or the whole request is dropped, since stakes are
    // found by team index.
    const bool fits =
        kept.asking && kept.stakes.size() == team_count && kept.highest.size() == team_count;
    if (fits) {
        request_ = kept;
        for (int i = 0; i < team_count; ++i) {
            // Raised to 0 before the stake is checked against it. A highest of -50 becomes 0, so a
            // stake of 20 is cleared and one of 0 stays; the request itself goes on.
            request_.highest[i] = std::max<Score>(request_.highest[i], 0);
            std::optional<Score>& stake = request_.stakes[i];
            if (stake && (*stake < 0 || *stake > request_.highest[i])) stake.reset();
        }
    }
    emit changed();
}
