// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/quiz.h"

#include <algorithm>
#include <limits>

namespace {

Score clamp_score(Score value)
{
    return std::clamp(value, -SCORE_LIMIT, SCORE_LIMIT);
}

// Adds without ever overflowing, whatever the operands, and stops at the score limit.
Score saturating_add(Score a, Score b)
{
    Score sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? SCORE_LIMIT : -SCORE_LIMIT;
    return clamp_score(sum);
}

} // namespace

const QString Quiz::CAPTION_ORDINARY = QStringLiteral("BABAK PENYISIHAN");
const QString Quiz::CAPTION_WAGER = QStringLiteral("BABAK PERTARUHAN");

Quiz::Quiz(QObject* parent)
    : QObject(parent)
{
}

void Quiz::set_teams(QList<Team> teams)
{
    teams_ = std::move(teams);
    undo_.clear();
    redo_.clear();
    emit historyChanged();
    emit snapshotChanged();
}

void Quiz::set_rules(const ContestRules& rules)
{
    if (!rules.valid() || rules == rules_) return;
    rules_ = rules;
    emit rulesChanged();
    emit snapshotChanged();
}

void Quiz::set_questions(QList<Question> questions)
{
    questions_ = std::move(questions);
    current_q_index_ = 0;
    emit questionChanged();
}

void Quiz::replace_questions(QList<Question> questions)
{
    questions_ = std::move(questions);
    const int last = std::max(static_cast<int>(questions_.size()) - 1, 0);
    current_q_index_ = std::min(current_q_index_, last);
    emit questionChanged();
}

const Question& Quiz::current_question() const
{
    static const Question none;
    return questions_.isEmpty() ? none : questions_.at(current_q_index_);
}

void Quiz::next_question()
{
    if (current_q_index_ >= questions_.size() - 1) return;
    ++current_q_index_;
    end_lockouts();
    emit questionChanged();
    hide_all_question();
    emit snapshotChanged();
}

void Quiz::prev_question()
{
    if (current_q_index_ <= 0) return;
    --current_q_index_;
    end_lockouts();
    emit questionChanged();
    hide_all_question();
    emit snapshotChanged();
}

void Quiz::show_question()
{
    if (questions_.isEmpty()) return;
    question_shown_ = true;
    answer_shown_ = false;
    emit revealChanged();
    emit questionShown();
}

void Quiz::show_answer()
{
    if (questions_.isEmpty()) return;
    answer_shown_ = true;
    emit revealChanged();
    emit answerShown();
}

void Quiz::hide_all_question()
{
    question_shown_ = false;
    answer_shown_ = false;
    emit revealChanged();
}

bool Quiz::process_answer(int team, bool is_correct)
{
    if (!has_team(team)) return false;
    Team& t = teams_[team];
    if (wagering_mode_ && t.wager == 0) return false;
    const Standings before = standings();
    Score points = 0;
    if (wagering_mode_) {
        const Score stake = clamp_score(t.wager);
        points = is_correct ? stake : -stake;
        clear_stake(team, StakeStatus::Used);
    } else {
        const Question& asked = current_question();
        points = is_correct ? rules_.right_points(asked) : rules_.wrong_points(asked);
    }
    t.score = saturating_add(t.score, points);
    emit answerJudged(team, is_correct);
    emit scoreChanged(team, t.score);
    const Change change{Change::Kind::Score,
                        team,
                        t.score - before.teams[team].score,
                        t.score,
                        is_correct ? Change::Verdict::Right : Change::Verdict::Wrong,
                        wagering_mode_};
    emit judged(change);
    record(before, change);
    return true;
}

void Quiz::set_score(int team, Score score)
{
    if (!has_team(team)) return;
    const Standings before = standings();
    teams_[team].score = clamp_score(score);
    emit scoreChanged(team, teams_[team].score);
    const Score now = teams_[team].score;
    record(before, {Change::Kind::Edit, team, now - before.teams[team].score, now});
}

void Quiz::set_wager(int team, Score wager)
{
    if (!has_team(team)) return;
    const Standings before = standings();
    teams_[team].wager = clamp_score(wager);
    teams_[team].stake_status = StakeStatus::Set;
    emit stakeChanged(team);
    record(before, {Change::Kind::Stake, team, 0, teams_[team].wager});
}

void Quiz::clear_stake(int team, StakeStatus why)
{
    teams_[team].wager = 0;
    teams_[team].stake_status = why;
    emit stakeChanged(team);
}

void Quiz::toggle_mode()
{
    const Standings before = standings();
    const QString caption_before = caption_;
    emit modeToggled();
    wagering_mode_ = !wagering_mode_;
    mode_switched_ = true;
    for (int i = 0; i < team_count(); ++i)
        clear_stake(i, StakeStatus::Cleared);
    caption_ = wagering_mode_ ? CAPTION_WAGER : CAPTION_ORDINARY;
    emit modeChanged(wagering_mode_);
    emit captionChanged(caption_);
    record(before, {Change::Kind::Mode, -1, 0, 0}, caption_before);
}

void Quiz::update_info_text(const QString& typed)
{
    // QString::toUpper applies the full Unicode mapping (ß -> SS) and never consults the locale.
    const QString before = caption_;
    caption_ = typed.toUpper();
    emit captionChanged(caption_);
    if (caption_ != before) emit snapshotChanged();
}

void Quiz::buzz_in(int team)
{
    if (!has_team(team)) return;
    emit buzzedIn(team);
}

void Quiz::add_late_press(int team)
{
    if (!has_team(team) || !buzzer_locked()) return;
    emit latePressed(team);
}

void Quiz::clear_buzz()
{
    refused_.clear();
    emit buzzerReset();
}

void Quiz::lock_out(int team)
{
    if (!has_team(team) || locked_out_.contains(team)) return;
    locked_out_.append(team);
    emit lockoutChanged();
}

void Quiz::refuse(int team, Refusal why)
{
    if (!has_team(team)) return;
    const auto same = std::find_if(refused_.begin(), refused_.end(), [&](const RefusedPress& r) {
        return r.team == team && r.why == why;
    });
    if (same == refused_.end())
        refused_.append({team, why, 1});
    else if (same->times < std::numeric_limits<int>::max())
        ++same->times;
    emit pressRefused(team, why);
}

void Quiz::end_lockouts()
{
    refused_.clear();
    if (locked_out_.isEmpty()) return;
    locked_out_.clear();
    emit lockoutChanged();
}

bool Quiz::all_at_zero() const
{
    return std::all_of(teams_.begin(), teams_.end(),
                       [](const Team& t) { return t.score == 0 && t.wager == 0; });
}

Standings Quiz::standings() const
{
    Standings now;
    now.teams.reserve(teams_.size());
    for (const Team& t : teams_)
        now.teams.append({t.score, t.wager, t.stake_status});
    now.wagering_mode = wagering_mode_;
    now.mode_switched = mode_switched_;
    return now;
}

void Quiz::record(const Standings& before, const Change& change, const QString& caption_before)
{
    Standings after = standings();
    if (after == before) return;
    const bool mode = change.kind == Change::Kind::Mode;
    undo_.append({before, std::move(after), change, mode ? caption_before : QString(),
                  mode ? caption_ : QString()});
    redo_.clear();
    emit changeRecorded(change);
    emit historyChanged();
    emit snapshotChanged();
}

std::optional<Change> Quiz::last_change() const
{
    if (undo_.isEmpty()) return std::nullopt;
    return undo_.constLast().change;
}

std::optional<Change> Quiz::redo_change() const
{
    if (redo_.isEmpty()) return std::nullopt;
    return redo_.constLast().change;
}

// Everything changes first, then the signals go out, so that a window reading the quiz while it
// follows one signal already finds the whole of the state put back.
void Quiz::put_standings(const Standings& target)
{
    const Standings was = standings();
    for (int i = 0; i < team_count(); ++i) {
        teams_[i].score = target.teams[i].score;
        teams_[i].wager = target.teams[i].wager;
        teams_[i].stake_status = target.teams[i].stake_status;
    }
    wagering_mode_ = target.wagering_mode;
    mode_switched_ = target.mode_switched;
    for (int i = 0; i < team_count(); ++i) {
        const TeamStanding& old = was.teams[i];
        if (old.wager != teams_[i].wager || old.stake_status != teams_[i].stake_status)
            emit stakeChanged(i);
        if (old.score != teams_[i].score) emit scoreChanged(i, teams_[i].score);
    }
    if (was.wagering_mode != wagering_mode_ || was.mode_switched != mode_switched_)
        emit modeChanged(wagering_mode_);
}

// The hall never reads the caption of a mode it is no longer in; a caption the operator typed
// after the switch is the operator's and stays.
void Quiz::step_to(const Standings& target, const Step& step, const QString& from,
                   const QString& to)
{
    const bool caption_moves = step.change.kind == Change::Kind::Mode && caption_ == from;
    if (caption_moves) caption_ = to;
    put_standings(target);
    if (caption_moves && from != to) emit captionChanged(caption_);
}

bool Quiz::undo()
{
    if (undo_.isEmpty()) return false;
    Step step = undo_.takeLast();
    const Change change = step.change;
    step_to(step.before, step, step.caption_after, step.caption_before);
    redo_.append(std::move(step));
    emit changeUndone(change);
    emit historyChanged();
    emit snapshotChanged();
    return true;
}

bool Quiz::redo()
{
    if (redo_.isEmpty()) return false;
    Step step = redo_.takeLast();
    const Change change = step.change;
    step_to(step.after, step, step.caption_before, step.caption_after);
    undo_.append(std::move(step));
    emit changeRedone(change);
    emit historyChanged();
    emit snapshotChanged();
    return true;
}

QuizSnapshot Quiz::snapshot() const
{
    QuizSnapshot kept;
    for (const Team& t : teams_)
        kept.names.append(t.name);
    kept.standings = standings();
    kept.current_q_index = current_q_index_;
    kept.caption = caption_;
    kept.rules = rules_;
    return kept;
}

bool Quiz::restore(const QuizSnapshot& kept)
{
    const auto count = kept.names.size();
    if (count < MIN_TEAMS || count > MAX_TEAMS || kept.standings.teams.size() != count)
        return false;
    QList<Team> teams;
    for (int i = 0; i < count; ++i) {
        Team team = make_team(i + 1, kept.names[i]);
        const TeamStanding& standing = kept.standings.teams[i];
        team.score = clamp_score(standing.score);
        team.wager = clamp_score(standing.wager);
        team.stake_status = standing.stake_status;
        teams.append(std::move(team));
    }
    teams_ = std::move(teams);
    wagering_mode_ = kept.standings.wagering_mode;
    mode_switched_ = kept.standings.mode_switched || wagering_mode_;
    // The question file may have changed since: the cursor stays within the bank read now.
    const int last = std::max(0, static_cast<int>(questions_.size()) - 1);
    current_q_index_ = std::clamp(kept.current_q_index, 0, last);
    question_shown_ = false;
    answer_shown_ = false;
    caption_ = kept.caption;
    if (kept.rules.valid()) rules_ = kept.rules;
    locked_out_.clear();
    refused_.clear();
    undo_.clear();
    redo_.clear();
    emit questionChanged();
    emit rulesChanged();
    emit historyChanged();
    emit snapshotChanged();
    return true;
}
