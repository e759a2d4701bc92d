/*
 * Scores the teams: an answer judged right or wrong, a score typed in by hand, or a stake typed in
 * for a wagering round. A team's index picks its entry in teams and, at the same position, its
 * labels and its stake button, so these lists must stay in step. A stake from set_wager_amount
 * waits in the team until process_answer spends it or toggle_mode drops it. Each score written
 * here is first held within plus or minus SCORE_LIMIT.
 */
#include "app/dialogs.h"
#include "app/velundra_app.h"
#include "screens/styling.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <algorithm>

namespace {

const QColor MODE_BUTTON_WAGER(0xdd, 0xa0, 0xdd);
const QColor MODE_BUTTON_ORDINARY(0xd3, 0xd3, 0xd3);

// The range is symmetric, so a clamped value can be negated and still lie within it;
// process_answer relies on this for a lost stake.
Score clamp_score(Score value)
{
    return std::clamp(value, -SCORE_LIMIT, SCORE_LIMIT);
}

// Adds without ever overflowing, whatever the operands, and stops at the score limit.
Score saturating_add(Score a, Score b)
{
    Score sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? SCORE_LIMIT : -SCORE_LIMIT;
    return clamp_score(sum);
}

} // namespace

// In a wagering round the whole stake is won or lost: from a score of 100 with a stake of 250, a
// right answer gives 350 and a wrong one -150, if the limit allows.
void VelundraApp::process_answer(int team_idx, bool is_correct)
{
    if (team_idx < 0 || team_idx >= teams.size()) return;
    Team& team = teams[team_idx];

    Score points = 0;
    if (wagering_mode) {
        // Zero stands for no stake: the judgement ends here, before any score changes or sound
        // plays.
        if (team.wager == 0) {
            dialogs_->warn(root, QStringLiteral("Peringatan"),
                           QStringLiteral("Input taruhan dulu!"));
            return;
        }
        const Score stake = clamp_score(team.wager);
        points = is_correct ? stake : -stake;
        // A stake counts for one judgement. Judging the same team again stops at the warning above
        // until a new stake is entered.
        team.wager = 0;
        display_labels_wager[team_idx]->clear();
        btn_wagers[team_idx]->setText(QStringLiteral("INPUT TARUHAN"));
        set_background(btn_wagers[team_idx], Qt::cyan);
    } else {
        points = is_correct ? DEFAULT_SCORE_WIN : DEFAULT_SCORE_LOSE;
    }

    team.score = saturating_add(team.score, points);
    play_sound(is_correct ? QStringLiteral("correct.wav") : QStringLiteral("wrong.wav"));
    refresh_score_ui(team_idx, team.score);
}

void VelundraApp::refresh_score_ui(int idx, Score score)
{
    if (idx < 0 || idx >= teams.size()) return;
    const QString text = QString::number(score);
    score_labels_control[idx]->setText(text);
    display_labels_score[idx]->setText(text);
}

// Replaces the score rather than adding to it; when the dialog returns no number, the old score
// stays.
void VelundraApp::manual_edit(int idx)
{
    if (idx < 0 || idx >= teams.size()) return;
    const auto entered = dialogs_->ask_integer(root, QStringLiteral("Input"),
                                               QStringLiteral("Skor baru %1:").arg(teams[idx].name),
                                               std::nullopt, -SCORE_LIMIT, SCORE_LIMIT);
    if (!entered) return;
    teams[idx].score = clamp_score(*entered);
    refresh_score_ui(idx, teams[idx].score);
}

void VelundraApp::set_wager_amount(int team_idx)
{
    if (team_idx < 0 || team_idx >= teams.size()) return;
    const auto entered =
        dialogs_->ask_integer(root, QStringLiteral("Input Taruhan"),
                              QStringLiteral("Nilai %1:").arg(teams[team_idx].name), std::nullopt,
                              -SCORE_LIMIT, SCORE_LIMIT);
    if (!entered) return;
    // A new entry replaces the stake before it, and the score is untouched until process_answer
    // judges the team.
    const Score stake = clamp_score(*entered);
    teams[team_idx].wager = stake;
    display_labels_wager[team_idx]->setText(QStringLiteral("Taruhan: %1").arg(stake));
    btn_wagers[team_idx]->setText(QStringLiteral("TARUHAN: %1").arg(stake));
    set_background(btn_wagers[team_idx], Qt::yellow);
}

void VelundraApp::toggle_mode()
{
    play_sound(QStringLiteral("switch.wav"));
    wagering_mode = !wagering_mode;

    // Stakes are dropped on a switch in either direction, so none left unspent in one wagering
    // round carries over into the next.
    for (int i = 0; i < teams.size(); ++i) {
        teams[i].wager = 0;
        display_labels_wager[i]->clear();
        btn_wagers[i]->setText(QStringLiteral("INPUT TARUHAN"));
    }

    if (wagering_mode) {
        btn_mode->setText(QStringLiteral("Mode: PERTARUHAN"));
        set_background(btn_mode, MODE_BUTTON_WAGER);
        change_ui_mode_color(QColor(COLOR_WAGER_MODE));
        lbl_info_display->setText(QStringLiteral("BABAK PERTARUHAN"));
    } else {
        btn_mode->setText(QStringLiteral("Mode: BIASA"));
        set_background(btn_mode, MODE_BUTTON_ORDINARY);
        change_ui_mode_color(QColor(COLOR_DEFAULT_BG));
        lbl_info_display->setText(QStringLiteral("BABAK PENYISIHAN"));
    }
    // Stakes can be entered only in wagering mode, as the ordinary branch of process_answer does
    // not read them.
    for (QPushButton* button : std::as_const(btn_wagers))
        button->setEnabled(wagering_mode);
}

void VelundraApp::change_ui_mode_color(const QColor& color)
{
    for (QGroupBox* group : std::as_const(team_frames_control)) {
        set_background(group, color);
        // Creation order is the group's top-to-bottom order: score, stake, Benar, Salah, Edit.
        const auto children = group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            set_background(child, color);
    }
}

// The typed caption shares its label with the round's name, so the next toggle_mode writes over
// it.
void VelundraApp::update_info_text()
{
    // QString::toUpper applies the full Unicode mapping (ß -> SS) and never consults the locale.
    lbl_info_display->setText(entry_info->text().toUpper());
    set_text_color(lbl_info_display, QColor(COLOR_INFO_TEXT));
}
