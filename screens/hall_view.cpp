// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/hall_view.h"

#include "quiz/answer_round.h"
#include "quiz/countdown.h"
#include "quiz/marking.h"
#include "quiz/quiz.h"
#include "screens/question_media.h"
#include "screens/style.h"

#include <utility>

namespace {

QColor halved(const QColor& colour)
{
    return QColor(colour.red() / 2, colour.green() / 2, colour.blue() / 2);
}

// Moves value into field when they differ, and notes the part as changed.
template <typename T> void take(T& field, T value, HallView::Part part, HallView::Parts& changed)
{
    if (field == value) return;
    field = std::move(value);
    changed |= part;
}

} // namespace

QColor HallView::Team::face() const
{
    // A team judged wrong while it still has the floor shows that it is out.
    if (locked_out) return halved(colour);
    return buzz ? style::COLOR_ACTIVE : colour;
}

HallView::HallView(const Quiz& quiz, const Countdown& countdown, QObject* parent)
    : QObject(parent)
    , quiz_(quiz)
    // "00" until the countdown first ticks.
    , timer_(countdown.seconds() == 0 ? style::text(style::TEXT_COUNT_AT_START)
                                      : QString::number(countdown.seconds()))
{
    refresh_picture();

    // The picture is looked at again only for what may change it: a picture decoded anew for a
    // larger screen stays until then, never gone for a moment at a buzz.
    connect(&quiz, &Quiz::questionChanged, this, &HallView::refresh_picture);
    connect(&quiz, &Quiz::revealChanged, this, &HallView::refresh_picture);
    for (auto signal :
         {&Quiz::buzzerReset, &Quiz::lockoutChanged, &Quiz::rulesChanged, &Quiz::snapshotChanged})
        connect(&quiz, signal, this, &HallView::refresh);
    connect(&quiz, &Quiz::captionChanged, this, &HallView::refresh);
    connect(&quiz, &Quiz::scoreChanged, this, &HallView::refresh);
    connect(&quiz, &Quiz::stakeChanged, this, &HallView::refresh);
    connect(&quiz, &Quiz::modeChanged, this, &HallView::refresh);
    connect(&quiz, &Quiz::buzzedIn, this, &HallView::refresh);
    connect(&quiz, &Quiz::playersChanged, this, &HallView::refresh);
    // An answer round and the secret stakes: what is in, and what is shown of it.
    const AnswerRound& round = quiz.round();
    connect(&round, &AnswerRound::stateChanged, this, &HallView::refresh);
    connect(&round, &AnswerRound::answerTaken, this, &HallView::refresh);
    connect(&round, &AnswerRound::markSet, this, &HallView::refresh);
    connect(&round, &AnswerRound::answersChanged, this, &HallView::refresh);
    const SecretStakes& stakes = quiz.stakes();
    connect(&stakes, &SecretStakes::asked, this, &HallView::refresh);
    connect(&stakes, &SecretStakes::staked, this, &HallView::refresh);
    connect(&stakes, &SecretStakes::ended, this, &HallView::refresh);
    // Another question, or another bank: a picture asked for before is not this one's.
    connect(&quiz, &Quiz::questionChanged, this, [this] { picture_asked_ = false; });
    connect(&quiz, &Quiz::questionShown, this, &HallView::picture_asked);
    connect(&quiz, &Quiz::answerShown, this, &HallView::picture_asked);
    connect(&countdown, &Countdown::secondsChanged, this, [this](Score seconds) {
        QString shown = QString::number(seconds);
        if (shown == timer_) return;
        timer_ = std::move(shown);
        emit changed(Part::Timer);
    });
}

void HallView::show_pictures_from(QuestionMedia& media)
{
    media_ = &media;
    if (bound_.isValid()) media.fit_pictures_to(bound_);
    connect(&media, &QuestionMedia::pictureReady, this, &HallView::refresh_picture);
    connect(&media, &QuestionMedia::faultsChanged, this, &HallView::refresh_picture);
    refresh_picture();
}

void HallView::fit_pictures_to(QSize bound)
{
    bound_ = bound;
    if (media_) media_->fit_pictures_to(bound);
}

void HallView::show_standings(bool on)
{
    if (on == standings_shown_) return;
    standings_shown_ = on;
    if (on) picture_asked_ = false;
    const bool page_went = !on && std::exchange(players_page_, false);
    refresh_picture();
    emit standingsShown(on);
    if (page_went) emit playersPageShown(false);
}

void HallView::show_players_page(bool on)
{
    if (on == players_page_) {
        if (on) show_standings(true);
        return;
    }
    players_page_ = on;
    emit changed(Part::Place);
    emit playersPageShown(on);
    if (on) show_standings(true);
}

void HallView::cover_with(Cover cover)
{
    if (cover != Cover::None) picture_asked_ = false;
    cover_ = cover;
    refresh_picture();
}

void HallView::show_check(bool on)
{
    if (on == checking_) return;
    checking_ = on;
    check_.clear();
    if (on)
        for (const Team& team : std::as_const(teams_))
            check_.append({team.name, team.colour, false, QString()});
    emit changed(Part::Check);
}

void HallView::light_check(int team, const QString& source)
{
    if (!checking_ || team < 0 || team >= check_.size()) return;
    CheckTile lit{check_[team].name, check_[team].colour, true, source};
    if (lit == check_[team]) return;
    check_[team] = std::move(lit);
    emit changed(Part::Check);
}

// The question's picture revealed: it takes the place of the standings and of a cover, at once
// or once it is decoded; without a picture they stay.
void HallView::picture_asked()
{
    picture_asked_ = true;
    refresh_picture();
}

// The answer's picture once the answer shows, else the question's while the question shows.
// A picture still being decoded shows once it is ready; until then the old one goes.
Picture HallView::picture_now(std::pair<int, int>* key) const
{
    if (key) *key = {-1, -1};
    if (!media_) return {};
    const int at = quiz_.current_q_index();
    using Which = QuestionMedia::Which;
    for (const auto& [shown, which] : {std::pair{quiz_.answer_shown(), Which::Answer},
                                       std::pair{quiz_.question_shown(), Which::Question}}) {
        if (!shown || !media_->may_show(at, which)) continue;
        if (key) *key = {at, static_cast<int>(which)};
        const Picture* picture = media_->picture(at, which);
        return picture && picture->ok() ? *picture : Picture{};
    }
    return {};
}

namespace {

QString option_text(int option, const QString& text)
{
    return style::text(style::TEXT_HALL_OPTION).arg(marking::option_letter(option), text);
}

} // namespace

bool HallView::round_answers_shown() const
{
    const RoundState state = quiz_.round().state();
    return quiz_.answer_shown() && (state == RoundState::Closed || state == RoundState::Scored);
}

// A round's state before its answers are shown: in, or not yet. While the round is still open
// "LIHAT JAWABAN" shows the right answer only: a team's answer may still change, and the others
// must not read it.
QList<HallView::Team> HallView::teams_now() const
{
    const AnswerRound& round = quiz_.round();
    const SecretStakes& stakes = quiz_.stakes();
    const bool answers = round_answers_shown();
    const bool marks = !answers && quiz_.question_shown() && round.closes_buzzers();
    const bool scored = round.state() == RoundState::Scored;
    bool rosters = false;
    for (const ::Team& team : quiz_.teams())
        rosters = rosters || !team.players.isEmpty();
    QList<Team> shown;
    for (int i = 0; i < quiz_.team_count(); ++i) {
        const ::Team& team = quiz_.team(i);
        Team panel;
        panel.name = team.name;
        panel.colour = QColor::fromString(team.orig_color);
        panel.score = QString::number(team.score);
        if (team.stake_status == StakeStatus::Set)
            panel.stake = style::text(style::TEXT_STAKE_SHOWN).arg(team.wager);
        panel.buzz = quiz_.buzzed_team() == i;
        panel.player_line = rosters;
        if (panel.buzz) panel.player = quiz_.player_name(i, quiz_.buzzed_player());
        panel.locked_out = quiz_.locked_out(i);
        const AnswerRound::Answer& given = round.answer(i);
        panel.in_round = stakes.asking() || marks || answers;
        if (stakes.asking()) {
            if (stakes.has_staked(i)) panel.entered = style::text(style::TEXT_HALL_STAKED);
        } else if (marks && given.given) {
            panel.entered = style::text(style::TEXT_HALL_ANSWERED);
        }
        if (answers) {
            panel.answer = !given.given       ? style::text(style::TEXT_HALL_NO_ANSWER)
                           : given.option >= 0 ? option_text(given.option, given.text)
                                               : given.text;
            if (scored) {
                panel.right = given.mark == marking::Mark::Right;
                panel.verdict = style::text(panel.right ? style::TEXT_MARK_RIGHT
                                                        : style::TEXT_MARK_WRONG);
            }
        }
        shown.append(std::move(panel));
    }
    return shown;
}

QString HallView::tally_now() const
{
    const int teams = quiz_.team_count();
    if (quiz_.stakes().asking())
        return style::text(style::TEXT_STAKES_IN).arg(quiz_.stakes().staked_count()).arg(teams);
    if (!quiz_.question_shown() || !quiz_.round().closes_buzzers() || round_answers_shown())
        return {};
    return style::text(style::TEXT_ANSWERS_IN).arg(quiz_.round().answered_count()).arg(teams);
}

QStringList HallView::options_now() const
{
    const Question& question = quiz_.current_question();
    QStringList shown;
    if (!quiz_.question_shown() || question.kind != AnswerKind::Choice) return shown;
    for (int i = 0; i < question.pilihan.size(); ++i)
        shown << option_text(i, question.pilihan.at(i));
    return shown;
}

void HallView::refresh()
{
    show_now(false);
}

void HallView::refresh_picture()
{
    show_now(true);
}

// Everything the hall sees, from the quiz as it is now; what differs from before is told.
void HallView::show_now(bool with_picture)
{
    Parts changed;
    const Question& question = quiz_.current_question();
    take(caption_, quiz_.caption(), Part::Caption, changed);
    take(question_, quiz_.question_shown() ? question.tanya : QString(), Part::Question, changed);
    take(answer_,
         quiz_.answer_shown()
             ? style::text(style::TEXT_ANSWER_SHOWN).arg(AnswerRound::right_answer_text(question))
             : QString(),
         Part::Answer, changed);
    take(options_, options_now(), Part::Round, changed);
    take(tally_, tally_now(), Part::Round, changed);
    take(wagering_, quiz_.wagering_mode(), Part::Mode, changed);
    take(teams_, teams_now(), Part::Teams, changed);
    take(standings_, standings_text(quiz_), Part::Standings, changed);

    if (with_picture) show_picture(changed);
    take(place_told_, std::pair{standings_shown_, cover_}, Part::Place, changed);

    // Taken before any of it is told: a listener may change the hall view again.
    const bool standings_went = std::exchange(standings_went_, false);
    const bool cover_went = std::exchange(cover_went_, false);
    if (changed) emit this->changed(changed);
    if (standings_went) emit standingsShown(false);
    if (standings_went && std::exchange(players_page_, false)) emit playersPageShown(false);
    if (cover_went) emit coverDropped();
}

// The picture asked for last takes the place of the standings and the cover.
void HallView::show_picture(Parts& changed)
{
    std::pair<int, int> key;
    Picture picture = picture_now(&key);
    // The picture shown stays while it is decoded anew for a larger window, until its new decode
    // is ready: another picture's decode finishing first must not take it from the hall.
    if (!picture.ok() && picture_.ok() && key == picture_key_ &&
        media_->decoding(key.first, static_cast<QuestionMedia::Which>(key.second)))
        picture = picture_;
    const bool standings_went = picture.ok() && picture_asked_ && standings_shown_;
    const bool cover_went = picture.ok() && picture_asked_ && cover_ != Cover::None;
    if (standings_went) standings_shown_ = false;
    if (cover_went) cover_ = Cover::None;
    standings_went_ = standings_went;
    cover_went_ = cover_went;
    if (!rows_shown()) picture = {};
    if (picture.image.cacheKey() != picture_.image.cacheKey()) {
        picture_ = std::move(picture);
        changed |= Part::Picture;
    }
    picture_key_ = picture_.ok() ? key : std::pair{-1, -1};
}
