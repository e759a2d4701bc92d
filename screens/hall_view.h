// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/picture.h"
#include "screens/standings_text.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>

class Countdown;
class QuestionMedia;
class Quiz;

// What the hall sees, as texts, colours and a picture, with no widget: the audience window draws
// it and the browser screen is sent it. Every text is formed here once ("Jawab: …", "Taruhan:
// 50", the standings' rows), and every choice of what takes the place of what: the question's
// rows and the team panels, or the standings, or the phones' codes; the question's picture under
// them with the panels as a strip below it; the buzzer check over all of it.
//
// It follows the quiz, the countdown and the question's media, and changes at once, within the
// signal that changed the quiz: a buzz reaches the projector before anything else is done.
class HallView final : public QObject {
    Q_OBJECT

public:
    // What changed, as changed() tells it.
    enum class Part {
        Caption = 1 << 0,
        Question = 1 << 1,
        Answer = 1 << 2,
        Picture = 1 << 3,
        Timer = 1 << 4,
        Mode = 1 << 5,
        Teams = 1 << 6,
        // The standings' rows, whether or not they are shown.
        Standings = 1 << 7,
        // Which of the standings, the phones' codes and the question's rows takes the place
        // below the caption.
        Place = 1 << 8,
        Check = 1 << 9,
        // The tally of an answer round or of the secret stakes, and a question's options.
        Round = 1 << 10,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    // A screen of its own that the audience window shows in the place of the question's rows
    // and the team panels.
    enum class Cover { None, Codes };

    // One team's panel.
    struct Team {
        QString name;
        QColor colour;
        QString score;
        // "Taruhan: 50" while it has a stake, else empty.
        QString stake;
        bool buzz = false;
        // The player who buzzed, while the team has the floor; empty when no player is known.
        QString player;
        // Some team has players: every panel keeps the player's line (empty until a buzz names
        // one), so that a buzz neither moves nor resizes any panel.
        bool player_line = false;
        bool locked_out = false;
        // An answer round or the secret stakes are on: every panel has the line below, so that
        // they stay in line with each other.
        bool in_round = false;
        // While an answer round's answers are not shown yet, or the secret stakes are asked:
        // "Sudah menjawab" / "Sudah bertaruh" once the team's is in, never what it is.
        QString entered;
        // Once "LIHAT JAWABAN" shows a closed round's answers: the team's as it came, or
        // "Tanpa jawaban".
        QString answer;
        // Beside it once the round is scored: "✓" or "✗".
        QString verdict;
        bool right = false;

        // Half its colour while locked out, else yellow while it has the floor, else its own.
        QColor face() const;
        bool operator==(const Team&) const = default;
    };

    // One team's tile of "Uji Bel".
    struct CheckTile {
        QString name;
        QColor colour;
        bool lit = false;
        // The buzzer that lit it last.
        QString source;

        bool operator==(const CheckTile&) const = default;
    };

    HallView(const Quiz& quiz, const Countdown& countdown, QObject* parent = nullptr);

    // The question's and the answer's pictures come from here from now on.
    void show_pictures_from(QuestionMedia& media);
    // The hall's screen is this large in pixels: its pictures are decoded to fit.
    void fit_pictures_to(QSize bound);

    // "Klasemen" (F6), and the phones' codes (F4). Of them and the question's picture, the one
    // asked for last shows: a reveal with a picture takes the place from both (once the picture
    // is decoded), and either takes it back. The standings show over the codes.
    void show_standings(bool on);
    // The standings' page "Pemain" (each player's record) in place of the teams'; shown on its
    // own, it brings the standings up. The standings go down on the teams' page again.
    void show_players_page(bool on);
    bool players_page() const { return players_page_; }
    void cover_with(Cover cover);
    // "Uji Bel" over everything, every tile dark until its team presses.
    void show_check(bool on);
    void light_check(int team, const QString& source);

    const QString& caption() const { return caption_; }
    // Empty until the question is shown.
    const QString& question() const { return question_; }
    // "Jawab: …" once the answer is shown, else empty.
    const QString& answer() const { return answer_; }
    const QString& timer() const { return timer_; }
    // "Jawaban masuk: 3 / 5" while an answer round's answers are not shown yet, "Taruhan masuk:
    // 4 / 5" while the stakes are asked, else empty.
    const QString& tally() const { return tally_; }
    // A multiple-choice question's options, lettered ("A. Jakarta"), once it is shown.
    const QStringList& options() const { return options_; }
    bool wagering() const { return wagering_; }
    // The picture under the question (an animation's first frame in its image), or null.
    const Picture* picture() const { return picture_.ok() ? &picture_ : nullptr; }
    const QList<Team>& teams() const { return teams_; }
    // The rows as the standings show them, kept up while they are hidden too.
    const StandingsText& standings() const { return standings_; }
    bool standings_shown() const { return standings_shown_; }
    // The cover asked for; the standings show over it while they are up.
    Cover cover() const { return cover_; }
    bool checking() const { return checking_; }
    const QList<CheckTile>& check() const { return check_; }

    // The question's rows and the team panels show: neither the standings nor a cover do.
    bool rows_shown() const { return !standings_shown_ && cover_ == Cover::None; }
    // The team panels are a strip under the picture.
    bool strip() const { return rows_shown() && picture(); }
    // The answer's row: under a picture only once there is an answer.
    bool answer_row_shown() const { return rows_shown() && (!strip() || !answer_.isEmpty()); }

signals:
    void changed(HallView::Parts parts);
    void standingsShown(bool on);
    void playersPageShown(bool on);
    // A picture shown took the cover's place.
    void coverDropped();

private:
    void refresh();
    void refresh_picture();
    void show_now(bool with_picture);
    void show_picture(Parts& changed);
    void picture_asked();
    // The picture the quiz shows now; key: which of the bank's it is, {-1, -1} for none.
    Picture picture_now(std::pair<int, int>* key = nullptr) const;
    QList<Team> teams_now() const;
    QString tally_now() const;
    QStringList options_now() const;
    // The round's answers are on the panels: shown, and the round no longer takes any.
    bool round_answers_shown() const;

    const Quiz& quiz_;
    QPointer<QuestionMedia> media_;
    QSize bound_;
    QString caption_;
    QString question_;
    QString answer_;
    QString timer_;
    QString tally_;
    QStringList options_;
    bool wagering_ = false;
    Picture picture_;
    // Which of the bank's pictures picture_ is (question, QuestionMedia::Which), {-1, -1}: none.
    std::pair<int, int> picture_key_{-1, -1};
    QList<Team> teams_;
    StandingsText standings_;
    bool standings_shown_ = false;
    bool players_page_ = false;
    Cover cover_ = Cover::None;
    // The question's picture was asked for (it was revealed) after the standings and the cover:
    // it takes their place, now or once it is decoded.
    bool picture_asked_ = false;
    // The picture took their place just now.
    bool standings_went_ = false;
    bool cover_went_ = false;
    // The standings and the cover as changed() last told them.
    std::pair<bool, Cover> place_told_{false, Cover::None};
    bool checking_ = false;
    QList<CheckTile> check_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(HallView::Parts)
