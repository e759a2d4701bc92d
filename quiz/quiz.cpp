#include "quiz/quiz.h"

#include <algorithm>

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
    emit questionChanged();
    hide_all_question();
}

void Quiz::prev_question()
{
    if (current_q_index_ <= 0) return;
    --current_q_index_;
    emit questionChanged();
    hide_all_question();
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
    Score points = 0;
    if (wagering_mode_) {
        if (t.wager == 0) return false;
        const Score stake = clamp_score(t.wager);
        points = is_correct ? stake : -stake;
        clear_stake(team, StakeStatus::Used);
    } else {
        points = is_correct ? DEFAULT_SCORE_WIN : DEFAULT_SCORE_LOSE;
    }
    t.score = saturating_add(t.score, points);
    emit answerJudged(team, is_correct);
    emit scoreChanged(team, t.score);
    return true;
}

void Quiz::set_score(int team, Score score)
{
    if (!has_team(team)) return;
    teams_[team].score = clamp_score(score);
    emit scoreChanged(team, teams_[team].score);
}

void Quiz::set_wager(int team, Score stake)
{
    if (!has_team(team)) return;
    teams_[team].wager = clamp_score(stake);
    teams_[team].stake = StakeStatus::Set;
    emit stakeChanged(team);
}

void Quiz::clear_stake(int team, StakeStatus why)
{
    teams_[team].wager = 0;
    teams_[team].stake = why;
    emit stakeChanged(team);
}

void Quiz::toggle_mode()
{
    emit modeToggled();
    wagering_mode_ = !wagering_mode_;
    mode_switched_ = true;
    for (int i = 0; i < team_count(); ++i)
        clear_stake(i, StakeStatus::Cleared);
    caption_ = wagering_mode_ ? CAPTION_WAGER : CAPTION_ORDINARY;
    emit modeChanged(wagering_mode_);
    emit captionChanged(caption_);
}

void Quiz::update_info_text(const QString& typed)
{
    // QString::toUpper applies the full Unicode mapping (ß -> SS) and never consults the locale.
    caption_ = typed.toUpper();
    emit captionChanged(caption_);
}

bool Quiz::activate_buzzer(int team, PressTime)
{
    if (!has_team(team) || buzzer_locked()) return false;
    buzzed_team_ = team;
    emit buzzedIn(team);
    return true;
}

void Quiz::reset_buzzer()
{
    buzzed_team_ = -1;
    emit buzzerReset();
}
