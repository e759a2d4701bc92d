// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/quiz.h"

#include <algorithm>
#include <limits>

namespace {

// Keeps the state of a running contest: teams with scores and stakes, the place in the question
// bank, the caption and the history. A change to the standings copies them first, alters the
// teams, sends its signals and then hands the copy to record(), which adds an undo step and
// empties the redo list. undo() and redo() move steps between the two lists and put whole
// standings back by team index, so the history must be emptied whenever the team list is replaced.
// Answers to a round live in round_ and secret stakes in stakes_, whose changes are passed on as
// snapshotChanged.
Score clamp_score(Score value)
{
    return std::clamp(value, -SCORE_LIMIT, SCORE_LIMIT);
}

// Adds without ever overflowing, whatever the operands, and stops at the score limit.
Score saturating_add(Score a, Score b)
{
    Score sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? SCORE_LIMIT : -SCORE_LIMIT;
    return clamp_score(sum);
}

} // namespace

const QString Quiz::CAPTION_ORDINARY = QStringLiteral("BABAK PENYISIHAN");
const QString Quiz::CAPTION_WAGER = QStringLiteral("BABAK PERTARUHAN");

Quiz::Quiz(QObject* parent)
    : QObject(parent)
{
    connect(&round_, &AnswerRound::changed, this, &Quiz::snapshotChanged);
    connect(&stakes_, &SecretStakes::changed, this, &Quiz::snapshotChanged);
    // An answer, mark or reopening in a round makes an undone scoring of that round out of date:
    // redoing it would bring back points worked out from the earlier marks. The question is read
    // when the signal comes, not when it is connected.
    const auto changed_by_operator = [this] { forget_redo_of_round(round_.question()); };
    connect(&round_, &AnswerRound::answerTaken, this, changed_by_operator);
    connect(&round_, &AnswerRound::markSet, this, changed_by_operator);
    connect(&round_, &AnswerRound::reopened, this, changed_by_operator);
}

void Quiz::set_teams(QList<Team> teams)
{
    teams_ = std::move(teams);
    round_.clear();
    stakes_.cancel();
    // Steps hold standings by team index, and put_standings() would read past their end if the new
    // list had more teams.
    undo_.clear();
    redo_.clear();
    emit historyChanged();
    emit snapshotChanged();
}

// Invalid or unchanged rules are ignored without a signal. Points already given are not worked out
// again.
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
    round_.clear();
    emit questionChanged();
}

// Unlike set_questions(), this keeps the place in the bank as far as the new one allows: index 9
// in a bank of 5 becomes 4, and an empty bank gives 0.
void Quiz::replace_questions(QList<Question> questions)
{
    questions_ = std::move(questions);
    const int last = std::max(static_cast<int>(questions_.size()) - 1, 0);
    current_q_index_ = std::min(current_q_index_, last);
    emit questionChanged();
    // The round is told last, when the bank and the index already fit each other.
    round_.bank_replaced();
}

// The reference points into questions_ and lasts only until the bank changes. An empty bank has no
// element to refer to, so a static blank question stands in.
const Question& Quiz::current_question() const
{
    static const Question none;
    return questions_.isEmpty() ? none : questions_.at(current_q_index_);
}

void Quiz::next_question()
{
    // The size is signed, so an empty bank gives -1 here and the call returns as well.
    if (current_q_index_ >= questions_.size() - 1) return;
    // Takes the index of the question being left, so it must come before the increment;
    // cursor_moved() must come after it.
    round_.leave(current_q_index_);
    ++current_q_index_;
    // Lockouts and refused presses belong to one question and end with it.
    end_lockouts();
    emit questionChanged();
    round_.cursor_moved();
    hide_all_question();
    emit snapshotChanged();
}

// Takes the same steps in the same order as next_question(), so a change to one usually belongs in
// both.
void Quiz::prev_question()
{
    if (current_q_index_ <= 0) return;
    round_.leave(current_q_index_);
    --current_q_index_;
    end_lockouts();
    emit questionChanged();
    round_.cursor_moved();
    hide_all_question();
    emit snapshotChanged();
}

void Quiz::show_question()
{
    if (questions_.isEmpty()) return;
    question_shown_ = true;
    // Showing the question again hides an answer that was on show.
    answer_shown_ = false;
    emit revealChanged();
    emit questionShown();
    // Shown again, a question keeps the round it has.
    round_.open_current();
}

// Leaves question_shown_ alone, so the answer can be shown with or without its question.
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

// Returns false, with nothing changed or signalled, for an unknown team and, in the wager mode,
// for a team with no stake to win or lose.
bool Quiz::process_answer(int team, bool is_correct)
{
    if (!has_team(team)) return false;
    Team& t = teams_[team];
    if (wagering_mode_ && t.wager == 0) return false;
    // Copied before the stake is cleared, so that undo gives back the stake along with the score.
    const Standings before = standings();
    Score points = 0;
    if (wagering_mode_) {
        // The stake is read before clear_stake() sets it to 0. Clamping first also makes the
        // negation below unable to overflow.
        const Score stake = clamp_score(t.wager);
        points = is_correct ? stake : -stake;
        clear_stake(team, StakeStatus::Used);
    } else {
        const Question& asked = current_question();
        // Points for a wrong answer are added like those for a right one, so a deduction has to be
        // negative.
        points = is_correct ? rules_.right_points(asked) : rules_.wrong_points(asked);
    }
    t.score = saturating_add(t.score, points);
    emit answerJudged(team, is_correct);
    emit scoreChanged(team, t.score);
    // The difference comes from the two scores, not from points, because the limit may cut the
    // gain: a team 10 below SCORE_LIMIT that wins 100 is recorded with 10.
    const Change change{Change::Kind::Score,
                        team,
                        t.score - before.teams[team].score,
                        t.score,
                        is_correct ? Change::Verdict::Right : Change::Verdict::Wrong,
                        wagering_mode_};
    emit judged(change);
    // An answer worth 0 points in the ordinary mode is still signalled as judged, but the
    // standings stay equal and record() keeps no step.
    record(before, change);
    return true;
}

void Quiz::set_score(int team, Score score)
{
    if (!has_team(team)) return;
    const Standings before = standings();
    teams_[team].score = clamp_score(score);
    emit scoreChanged(team, teams_[team].score);
    // Read back after the clamp, so the recorded score and difference are those the team really
    // has.
    const Score now = teams_[team].score;
    record(before, {Change::Kind::Edit, team, now - before.teams[team].score, now});
}

void Quiz::set_wager(int team, Score wager)
{
    if (!has_team(team)) return;
    const Standings before = standings();
    teams_[team].wager = clamp_score(wager);
    // A stake of 0 also counts as Set, though process_answer() judges no team that holds it.
    teams_[team].stake_status = StakeStatus::Set;
    emit stakeChanged(team);
    record(before, {Change::Kind::Stake, team, 0, teams_[team].wager});
}

// Checks no index and records nothing: the caller passes a valid team and has copied the standings
// beforehand.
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
    // Goes out while the old mode, stakes and caption are still in place; modeChanged follows once
    // they are replaced.
    emit modeToggled();
    wagering_mode_ = !wagering_mode_;
    mode_switched_ = true;
    for (int i = 0; i < team_count(); ++i)
        clear_stake(i, StakeStatus::Cleared);
    // Stakes asked for belong to the mode they were asked in.
    stakes_.cancel();
    // Replaces whatever caption was typed; caption_before lets undo bring it back.
    caption_ = wagering_mode_ ? CAPTION_WAGER : CAPTION_ORDINARY;
    emit modeChanged(wagering_mode_);
    emit captionChanged(caption_);
    // Team -1 marks a change that belongs to no single team.
    record(before, {Change::Kind::Mode, -1, 0, 0}, caption_before);
}

void Quiz::update_info_text(const QString& typed)
{
    // QString::toUpper applies the full Unicode mapping (ß -> SS) and never consults the locale.
    const QString before = caption_;
    caption_ = typed.toUpper();
    emit captionChanged(caption_);
    // A typed caption makes no undo step. captionChanged goes out even for the same text,
    // snapshotChanged only for a different one.
    if (caption_ != before) emit snapshotChanged();
}

void Quiz::buzz_in(int team)
{
    if (!has_team(team)) return;
    emit buzzedIn(team);
}

// Late presses count only while the buzzer is locked; otherwise the call does nothing.
void Quiz::add_late_press(int team)
{
    if (!has_team(team) || !buzzer_locked()) return;
    emit latePressed(team);
}

// Teams that are locked out stay so; end_lockouts() is what frees them.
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

// Keeps one entry per team and reason with a count, so three presses refused for the same reason
// give times 3. The count stops at the largest int, while the signal goes out for every press.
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
    // Cleared before the early return, since presses may have been refused without any team being
    // locked out.
    refused_.clear();
    if (locked_out_.isEmpty()) return;
    locked_out_.clear();
    emit lockoutChanged();
}

// Also true when there are no teams.
bool Quiz::all_at_zero() const
{
    return std::all_of(teams_.begin(), teams_.end(),
                       [](const Team& t) { return t.score == 0 && t.wager == 0; });
}

// Holds just what undo puts back and record() compares; names, captions and the place in the bank
// are not part of it.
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

bool Quiz::score_round()
{
    if (!round_.can_score()) return false;
    // The round's own question, which need not be the one the cursor is on, decides the points.
    const int asked_index = round_.question();
    const Question& asked = questions_.at(asked_index);
    const Standings before = standings();
    QList<Change> changes;
    int right = 0;
    for (int i = 0; i < team_count(); ++i) {
        // Whatever is not marked Right counts as wrong from here on.
        const bool is_right = round_.answer(i).mark == marking::Mark::Right;
        right += is_right ? 1 : 0;
        Team& t = teams_[i];
        Score points = 0;
        bool staked = false;
        if (wagering_mode_) {
            // A team without a stake keeps its score, yet still gets an entry in changes, with a
            // difference of 0.
            if (t.stake_status == StakeStatus::Set && t.wager != 0) {
                const Score stake = clamp_score(t.wager);
                points = is_right ? stake : -stake;
                staked = true;
                // Set directly, because clear_stake() would send its signal while later teams are
                // still unscored.
                t.wager = 0;
                t.stake_status = StakeStatus::Used;
            }
        } else if (is_right) {
            points = rules_.right_points(asked);
        } else if (rules_.written_wrong_deducted) {
            points = rules_.wrong_points(asked);
        }
        t.score = saturating_add(t.score, points);
        changes.append({Change::Kind::Score, i, t.score - before.teams[i].score, t.score,
                        is_right ? Change::Verdict::Right : Change::Verdict::Wrong, staked});
    }
    // Every score first, then the signals: a window that reads the quiz finds them all.
    for (int i = 0; i < team_count(); ++i) {
        const TeamStanding& was = before.teams[i];
        if (was.wager != teams_[i].wager || was.stake_status != teams_[i].stake_status)
            emit stakeChanged(i);
        if (was.score != teams_[i].score) emit scoreChanged(i, teams_[i].score);
    }
    // Must come before record(), whose snapshotChanged leads listeners to a snapshot that includes
    // the rounds.
    round_.set_scored(asked_index, true);
    emit roundScored(changes);
    // The last number of a Round change is how many teams were right, not a score.
    record(before, {Change::Kind::Round, -1, 0, right}, {}, asked_index);
    return true;
}

bool Quiz::ask_stakes()
{
    if (!wagering_mode_ || teams_.isEmpty() || stakes_.asking()) return false;
    const Score points = rules_.right_points(current_question());
    QList<Score> highest;
    // A team may stake its score or the question's points, whichever is more: at 100 points, a
    // team with 250 may stake 250, and teams with 40 or -50 may stake 100.
    for (const Team& t : teams_)
        highest.append(std::clamp<Score>(std::max(t.score, points), 0, SCORE_LIMIT));
    return stakes_.ask(std::move(highest));
}

bool Quiz::reveal_stakes()
{
    if (!stakes_.can_reveal()) return false;
    const Standings before = standings();
    const QList<std::optional<Score>> given = stakes_.take();
    QList<Change> changes;
    for (int i = 0; i < team_count() && i < given.size(); ++i) {
        // A team that gave nothing keeps the stake and status it had and is missing from changes.
        if (!given[i]) continue;
        teams_[i].wager = clamp_score(*given[i]);
        teams_[i].stake_status = StakeStatus::Set;
        changes.append({Change::Kind::Stake, i, 0, teams_[i].wager});
    }
    // Sent only after the loop above, so that a listener finds all the revealed stakes in place.
    for (const Change& change : changes)
        emit stakeChanged(change.team);
    emit stakesRevealed(changes);
    record(before, {Change::Kind::Stakes, -1, 0, static_cast<Score>(changes.size())});
    return true;
}

void Quiz::forget_redo_of_round(int question)
{
    const bool scored_there = std::any_of(redo_.cbegin(), redo_.cend(), [question](const Step& s) {
        return s.change.kind == Change::Kind::Round && s.round_question == question;
    });
    if (!scored_there) return;
    // The whole list goes, not just the one step, because each step holds standings that build on
    // those before it.
    redo_.clear();
    emit historyChanged();
}

void Quiz::record(const Standings& before, const Change& change, const QString& caption_before,
                  int round_question)
{
    Standings after = standings();
    // A Round is kept even if no score moved: undoing it also takes back the round's scored mark.
    if (after == before && change.kind != Change::Kind::Round) return;
    const bool mode = change.kind == Change::Kind::Mode;
    undo_.append({before, std::move(after), change, mode ? caption_before : QString(),
                  mode ? caption_ : QString(), round_question});
    // After a new change the undone steps no longer follow from the present standings.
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
    // Relies on target holding at least as many teams as teams_.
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
    // After a switch to the wager mode, undo finds CAPTION_WAGER still showing and puts the
    // earlier caption back; had the operator typed "FINAL" since, the texts differ and it stays.
    const bool caption_moves = step.change.kind == Change::Kind::Mode && caption_ == from;
    // Set before put_standings(), so that whoever follows modeChanged already reads the matching
    // caption.
    if (caption_moves) caption_ = to;
    put_standings(target);
    if (caption_moves && from != to) emit captionChanged(caption_);
}

bool Quiz::undo()
{
    if (undo_.isEmpty()) return false;
    Step step = undo_.takeLast();
    // Copied because the step is moved into redo_ before the signal needs the change.
    const Change change = step.change;
    step_to(step.before, step, step.caption_after, step.caption_before);
    // The scored mark is kept by the round, not in the standings, so it has to be taken back
    // separately.
    if (change.kind == Change::Kind::Round) round_.set_scored(step.round_question, false);
    redo_.append(std::move(step));
    emit changeUndone(change);
    emit historyChanged();
    emit snapshotChanged();
    return true;
}

// Mirrors undo() with the captions swapped. The step is put back on undo_ directly, since record()
// would empty the rest of redo_.
bool Quiz::redo()
{
    if (redo_.isEmpty()) return false;
    Step step = redo_.takeLast();
    const Change change = step.change;
    step_to(step.after, step, step.caption_before, step.caption_after);
    if (change.kind == Change::Kind::Round) round_.set_scored(step.round_question, true);
    undo_.append(std::move(step));
    emit changeRedone(change);
    emit historyChanged();
    emit snapshotChanged();
    return true;
}

// Leaves out the undo history, lockouts, refused presses and what is on show; restore() starts
// those afresh.
QuizSnapshot Quiz::snapshot() const
{
    QuizSnapshot kept;
    for (const Team& t : teams_)
        kept.names.append(t.name);
    kept.standings = standings();
    kept.current_q_index = current_q_index_;
    kept.caption = caption_;
    kept.rules = rules_;
    kept.rounds = round_.rounds();
    kept.stakes = stakes_.request();
    return kept;
}

bool Quiz::restore(const QuizSnapshot& kept)
{
    const auto count = kept.names.size();
    // Checked before anything is touched, so a refused snapshot leaves the quiz as it was. Names
    // and standings are paired by index and must be equally many.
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
    // A contest in the wager mode must have been switched, even if the snapshot says otherwise.
    mode_switched_ = kept.standings.mode_switched || wagering_mode_;
    // The question file may have changed since: the cursor stays within the bank read now.
    const int last = std::max(0, static_cast<int>(questions_.size()) - 1);
    // The bank must be loaded before this call: index 12 becomes 9 in a bank of 10, and 0 in an
    // empty one.
    current_q_index_ = std::clamp(kept.current_q_index, 0, last);
    question_shown_ = false;
    answer_shown_ = false;
    caption_ = kept.caption;
    // Invalid rules are skipped and the present ones stay; the rest is still restored.
    if (kept.rules.valid()) rules_ = kept.rules;
    locked_out_.clear();
    refused_.clear();
    undo_.clear();
    redo_.clear();
    round_.restore(kept.rounds);
    // Comes after teams_ is replaced, since team_count() must give the restored number.
    stakes_.restore(kept.stakes, team_count());
    emit questionChanged();
    emit rulesChanged();
    emit historyChanged();
    emit snapshotChanged();
    return true;
}
