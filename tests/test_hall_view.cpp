// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the hall sees, without a window: a scripted quiz played on the quiz, the buzzer desk, the
// countdown and the question's pictures, and the hall view read after each step. This program
// links no widget library; a widget made by the hall view would not link, and one made at run
// time would abort without QApplication.
#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/hall_view.h"
#include "screens/question_media.h"
#include "screens/screen_feed.h"
#include "screens/style.h"
#include "support/fake_clock.h"
#include "support/question_files.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Width comes first, so a picture of QSize(400, 300) reads "400x300" in the expected lines.
QString size_text(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Reduces several flags of the hall view to one phrase. The tests run from the topmost layer down:
// the standings lie over the codes, and the codes lie over the question, so the first match is
// what the hall sees.
QString place_of(const HallView& hall)
{
    using Cover = HallView::Cover;
    // The cover underneath is named as well, because taking the standings away must bring the
    // codes back. The step "standings off: the codes again" goes from "standings over codes" to
    // "codes".
    if (hall.standings_shown())
        return hall.cover() == Cover::Codes ? QStringLiteral("standings over codes")
                                            : QStringLiteral("standings");
    if (hall.cover() == Cover::Codes) return QStringLiteral("codes");
    // The answer row is asked about only for the strip. In the rows layout an answer shown appears
    // in the "A:" part of the line alone, as in the step "answer shown".
    if (!hall.strip()) return QStringLiteral("rows");
    return hall.answer_row_shown() ? QStringLiteral("strip with answer") : QStringLiteral("strip");
}

// A team as its panel shows it: "*" on the buzz's yellow, "-" on its colour halved, its stake in
// brackets.
QString team_text(const HallView::Team& team)
{
    // The face is computed by the hall view from the buzz and lockout state; the mark is found by
    // comparing it with the colours it can take, so a wrong colour shows up in the compared text.
    const QColor face = team.face();
    // Integer division on each channel, so 201 becomes 100. The halving has to round the same way
    // as the face does, otherwise a team kept out would be marked "?" instead of "-".
    const QColor halved(team.colour.red() / 2, team.colour.green() / 2, team.colour.blue() / 2);
    // "?" stands for a face that is none of the three known ones. No expected line contains it, so
    // an unforeseen colour fails the comparison. The team colours in use must differ from their
    // own halves, since the halved colour is tested before the full one.
    const QString mark = face == style::COLOR_ACTIVE ? QStringLiteral("*")
                         : face == halved            ? QStringLiteral("-")
                         : face == team.colour       ? QString()
                                                     : QStringLiteral("?");
    QString shown = mark + team.name + u' ' + team.score;
    // A stake text of "Taruhan: 40" turns "Gamma -50" into "Gamma -50 [Taruhan: 40]". An empty
    // stake adds nothing, so no brackets appear before one is shown.
    if (!team.stake.isEmpty()) shown += QStringLiteral(" [%1]").arg(team.stake);
    return shown;
}

// Gives, for example, "KLASEMEN: 1. Beta 100*, 2. Alfa 0, 2. Gamma 0". The star follows the team
// that has the floor, and teams with equal scores share a place.
QString standings_text_of(const HallView& hall)
{
    QStringList rows;
    // All four texts go into a single arg() call, which replaces the markers in one pass. With
    // chained calls, a team name containing "%1" would itself be taken for a marker.
    for (const StandingsLine& line : hall.standings().lines)
        rows << QStringLiteral("%1 %2 %3%4")
                    .arg(line.place, line.name, line.score,
                         line.buzz ? QStringLiteral("*") : QString());
    return hall.standings().title + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
}

// Everything the hall view holds, on one line.
QString seen(const HallView& hall)
{
    // The options, the tally and each team's entered, answer and verdict texts are not part of
    // this line; round_seen() reads those. The search for secrets joins both lines for that
    // reason.
    QStringList teams;
    for (const HallView::Team& team : hall.teams())
        teams << team_text(team);
    // The expected lines in the scripted quiz spell out this order and the " | " between parts, so
    // adding or moving a part means changing every one of them. Without a picture the part stays
    // as a bare "pic:", which keeps the positions fixed.
    QStringList parts{
        place_of(hall),
        hall.caption(),
        QStringLiteral("Q:") + hall.question(),
        QStringLiteral("A:") + hall.answer(),
        QStringLiteral("pic:") +
            (hall.picture() ? size_text(hall.picture()->image.size()) : QString()),
        hall.timer(),
        hall.wagering() ? QStringLiteral("pertaruhan") : QStringLiteral("biasa"),
        teams.join(QStringLiteral(", ")),
        standings_text_of(hall),
    };
    // The check adds a part only while it runs, so the lines of the other steps end with the
    // standings, and the step "check ends" can tell that the tiles are gone.
    if (hall.checking()) {
        QStringList tiles;
        // A tile not yet lit reads "-" in place of its source, so with only Beta's button pressed
        // the part is "check: Alfa -, Beta Tombol 2, Gamma -".
        for (const HallView::CheckTile& tile : hall.check())
            tiles << tile.name + u' ' + (tile.lit ? tile.source : QStringLiteral("-"));
        parts << QStringLiteral("check: ") + tiles.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" | "));
}

// Turns one changed() signal into words. Their order is that of the table below, not that of the
// flags' bits or of the changes, so a change of timer and question together always reads "question
// timer".
QString parts_text(HallView::Parts parts)
{
    using Part = HallView::Part;
    // A part added to the hall view needs a row here too. A flag missing from the table leaves no
    // word behind, and its changes could not be told apart from a signal with nothing set.
    static const std::pair<Part, const char*> names[]{
        {Part::Caption, "caption"}, {Part::Question, "question"},   {Part::Answer, "answer"},
        {Part::Picture, "picture"}, {Part::Timer, "timer"},         {Part::Mode, "mode"},
        {Part::Teams, "teams"},     {Part::Standings, "standings"}, {Part::Place, "place"},
        {Part::Check, "check"},
    };
    QStringList shown;
    for (const auto& [part, name] : names)
        if (parts & part) shown << QString::fromLatin1(name);
    return shown.join(u' ');
}

// What the hall sees of an answer round and of the secret stakes: the tally, the options, and
// each team's line as "name: in" / "name: answer ✓".
QString round_seen(const HallView& hall)
{
    // Works on the same teams as seen(), but reads what a round puts on the panels instead of
    // score and colour.
    QStringList teams;
    for (const HallView::Team& team : hall.teams()) {
        QString line = team.name + QStringLiteral(": ");
        // An answer, once the hall view holds one, takes the place of the notice that it is in:
        // "Alfa: Sudah menjawab" while the round is open becomes "Alfa: " and the answer text
        // after closing.
        line += team.answer.isEmpty() ? team.entered : team.answer;
        if (!team.verdict.isEmpty()) line += u' ' + team.verdict;
        // A revealed stake on a team with no answer gives two spaces, one from ": " and one from "
        // [", hence "Alfa:  [Taruhan: 77]" in the last step.
        if (!team.stake.isEmpty()) line += QStringLiteral(" [%1]").arg(team.stake);
        teams << line;
    }
    return QStringList{QStringLiteral("Q:") + hall.question(),
                       QStringLiteral("O:") + hall.options().join(QStringLiteral("; ")),
                       QStringLiteral("T:") + hall.tally(), QStringLiteral("A:") + hall.answer(),
                       teams.join(QStringLiteral(", "))}
        .join(QStringLiteral(" | "));
}

// Makes a real file, since the pictures are decoded from disk. The result is false when the file
// cannot be written; callers check it at once, so a full or read-only disk is not mistaken for a
// picture that the hall failed to show.
bool write_png(const QString& path, QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

} // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own quiz, clocks and
// hall view, so no score, cover or timer carries over from one to another. Within a slot the quiz
// is declared before the objects built on it and is therefore destroyed after them.
class HallViewTest : public QObject {
    Q_OBJECT

private slots:
    // A window grown larger has the pictures decoded anew. Until the one shown is ready, the
    // hall keeps it, whatever makes the hall view look again meanwhile (another picture's decode
    // finishing first, a cover taken away); then it is told once.
    void a_picture_decoded_anew_stays_until_it_is_ready()
    {
        // Declared first so that it is destroyed last: the directory and its files are removed in
        // the destructor, after the pictures' loader declared below is gone.
        const QTemporaryDir media_dir;
        Question pictured{QStringLiteral("Pulau apa ini?"), QStringLiteral("Sulawesi")};
        pictured.gambar.path = media_dir.filePath(QStringLiteral("pulau.png"));
        // The size is chosen between the two screens used here: larger than 1000x700, so it must
        // be scaled down at first, and smaller than 2000x1400, so the second decode has a
        // different size that the test can recognise.
        QVERIFY(write_png(pictured.gambar.path, {1600, 1200}, Qt::darkCyan));
        Quiz quiz;
        quiz.set_teams(
            {make_team(1, QStringLiteral("Alfa")), make_team(2, QStringLiteral("Beta"))});
        quiz.set_questions({pictured});
        // Stands in for real time. The countdown is needed only to build the hall view; it is not
        // started here.
        FakeScheduler ticks;
        Countdown countdown(ticks);
        QuestionMedia media(quiz);
        media.load_bank();
        HallView hall(quiz, countdown);
        hall.fit_pictures_to({1000, 700});
        hall.show_pictures_from(media);
        // Turns the event loop until the count reaches zero or the macro's time runs out. A
        // finished decode is taken on this thread, so simply sleeping would not bring the pictures
        // in.
        QTRY_COMPARE(media.decodes_pending(), 0);
        quiz.show_question();
        QVERIFY(hall.picture());
        // The picture is 4:3 and the height is the tighter limit: 700 × 4 / 3 is 933.3, so 933x700
        // fits into 1000x700.
        QCOMPARE(hall.picture()->image.size(), QSize(933, 700));

        QStringList told;
        // Connected only after the first picture is up, so the list holds nothing but what follows
        // the change of size.
        connect(&hall, &HallView::changed, this,
                [&told](HallView::Parts parts) { told << parts_text(parts); });
        // Asks for new decodes but does not wait. The event loop stays still until the
        // QTRY_COMPARE further down, which keeps the interval between the old picture and the new
        // one open for the checks.
        hall.fit_pictures_to({2000, 1400});
        // Decoded on a thread of its own, and taken on this one: not before the loop turns.
        QVERIFY(media.decoding(0, QuestionMedia::Which::Question));
        // There is no cover to take away, so this changes nothing the hall sees. It makes the hall
        // view look for its picture again while the decode is pending, the moment at which the old
        // picture could be lost.
        hall.cover_with(HallView::Cover::None);
        QVERIFY(hall.picture());
        QCOMPARE(hall.picture()->image.size(), QSize(933, 700));
        // Neither the new size nor the second look may be told: a signal here would make the
        // window redraw a picture that has not changed.
        QCOMPARE(told, QStringList());
        QTRY_COMPARE(media.decodes_pending(), 0);
        QVERIFY(hall.picture());
        // Fitted into 2000x1400 a 4:3 picture could be 1866x1400, but the file has only 1600x1200
        // pixels and is not enlarged.
        QCOMPARE(hall.picture()->image.size(), QSize(1600, 1200));
        // Exactly one entry, naming the picture alone. A second signal or another part in it would
        // fail the comparison.
        QCOMPARE(told, QStringList{QStringLiteral("picture")});
    }

    // A short quiz of three teams, step by step: what the hall view holds after each, and what
    // it told as changed (the audience window redraws what it is told, nothing else), with the
    // standings given up and a cover dropped for a picture where that happened.
    void a_scripted_quiz_as_the_hall_sees_it()
    {
        const QTemporaryDir media_dir;
        Question pictured{QStringLiteral("Pulau apa ini?"), QStringLiteral("Sulawesi")};
        pictured.gambar.path = media_dir.filePath(QStringLiteral("pulau.png"));
        pictured.gambar_jawaban.path = media_dir.filePath(QStringLiteral("peta.png"));
        // Both pictures fit every screen size used below, so they keep their own sizes throughout.
        // The sizes differ so that "pic:400x300" means the question's picture and "pic:200x100"
        // the answer's.
        QVERIFY(write_png(pictured.gambar.path, {400, 300}, Qt::darkCyan));
        QVERIFY(write_png(pictured.gambar_jawaban.path, {200, 100}, Qt::darkRed));

        Quiz quiz;
        quiz.set_teams({make_team(1, QStringLiteral("Alfa")), make_team(2, QStringLiteral("Beta")),
                        make_team(3, QStringLiteral("Gamma"))});
        // The pictured question sits between two without pictures, so the script walks both into
        // and out of the strip layout. The last one, at index 2, is given a picture near the end
        // of the script.
        quiz.set_questions({THREE.at(0), pictured, THREE.at(1)});
        // A clock apart from the countdown's, so that advancing the countdown leaves the buzzer
        // desk's time alone. It is not advanced in this test; the order of the presses alone
        // decides who gets the floor.
        FakeScheduler press_clock;
        BuzzerDesk desk(quiz, press_clock);
        FakeScheduler ticks;
        Countdown countdown(ticks);
        QuestionMedia media(quiz);
        media.load_bank();
        HallView hall(quiz, countdown);
        hall.fit_pictures_to({1000, 700});
        hall.show_pictures_from(media);
        // Waiting before the signals are connected keeps the first decodes out of the "start"
        // step, which expects nothing told.
        QTRY_COMPARE(media.decodes_pending(), 0);

        QStringList told;
        // This signal and the two below write into one list, so the expected text fixes their
        // order too: "picture place / +standings" says that the view had changed before it
        // announced the standings.
        connect(&hall, &HallView::changed, this,
                [&told](HallView::Parts parts) { told << parts_text(parts); });
        connect(&hall, &HallView::standingsShown, this, [&told](bool on) {
            told << (on ? QStringLiteral("+standings") : QStringLiteral("-standings"));
        });
        // Told when the hall view gives up the cover by itself for a picture. Taking it away with
        // cover_with(None) tells only the changed parts, as "codes off: the picture again" shows.
        connect(&hall, &HallView::coverDropped, this,
                [&told] { told << QStringLiteral("-cover"); });

        const auto press = [&](int team) { desk.press(team, press_clock.now()); };
        // Changes a copy of the rules and hands the whole set back, so the rules a step does not
        // mention keep their values.
        const auto rules_with = [&](std::function<void(ContestRules&)> change) {
            ContestRules rules = quiz.rules();
            change(rules);
            quiz.set_rules(rules);
        };

        // The seen text is the state after the step, the told text the signals sent during it,
        // joined with " / ". An empty told text means the step must stay silent.
        struct Step {
            const char* name;
            std::function<void()> act;
            QString seen;
            QString told;
            // Waits for every decode before looking.
            bool settle = true;
        };
        // The steps share one quiz and build on each other: a score, cover or timer left by one is
        // in the expected text of those after it. Here a right answer gives 100 and a wrong one
        // takes 50. A step added or moved can therefore change every line that follows.
        const QList<Step> steps{
            {"start", [] {},
             "rows | BABAK PENYISIHAN | Q: | A: | pic: | 00 | biasa | "
             "Alfa 0, Beta 0, Gamma 0 | KLASEMEN: 1. Alfa 0, 1. Beta 0, 1. Gamma 0",
             ""},
            {"question shown", [&] { quiz.show_question(); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A: | pic: | 00 | biasa | "
             "Alfa 0, Beta 0, Gamma 0 | KLASEMEN: 1. Alfa 0, 1. Beta 0, 1. Gamma 0",
             "question"},
            {"buzz", [&] { press(1); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A: | pic: | 00 | biasa | "
             "Alfa 0, *Beta 0, Gamma 0 | KLASEMEN: 1. Alfa 0, 1. Beta 0*, 1. Gamma 0",
             "teams standings"},
            {"late press", [&] { press(2); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A: | pic: | 00 | biasa | "
             "Alfa 0, *Beta 0, Gamma 0 | KLASEMEN: 1. Alfa 0, 1. Beta 0*, 1. Gamma 0",
             ""},
            {"right", [&] { quiz.process_answer(1, true); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A: | pic: | 00 | biasa | "
             "Alfa 0, *Beta 100, Gamma 0 | KLASEMEN: 1. Beta 100*, 2. Alfa 0, 2. Gamma 0",
             "teams standings"},
            {"reset", [&] { desk.reset(); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A: | pic: | 00 | biasa | "
             "Alfa 0, Beta 100, Gamma 0 | KLASEMEN: 1. Beta 100, 2. Alfa 0, 2. Gamma 0",
             "teams standings"},
            {"answer shown", [&] { quiz.show_answer(); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A:Jawab: Tokyo | pic: | "
             "00 | biasa | Alfa 0, Beta 100, Gamma 0 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa 0, 2. Gamma 0",
             "answer"},
            {"wrong, kept out while it has the floor",
             [&] {
                 // With this rule a wrong answer keeps the team out, and its panel goes to the
                 // halved colour even though it still has the floor: "-Alfa" on the panel, but
                 // "Alfa -50*" in the standings.
                 rules_with([](ContestRules& r) { r.rebound = Rebound::LockWrong; });
                 press(0);
                 // The score moves first, from 0 to -50, which changes teams and standings; the
                 // lockout then changes only the panel, hence the lone "teams" at the end of the
                 // told text.
                 quiz.process_answer(0, false);
             },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A:Jawab: Tokyo | pic: | "
             "00 | biasa | -Alfa -50, Beta 100, Gamma 0 | "
             "KLASEMEN: 1. Beta 100, 2. Gamma 0, 3. Alfa -50*",
             "teams standings / teams standings / teams"},
            {"reset, still out", [&] { desk.reset(); },
             "rows | BABAK PENYISIHAN | Q:Apa ibu kota Jepang? | A:Jawab: Tokyo | pic: | "
             "00 | biasa | -Alfa -50, Beta 100, Gamma 0 | "
             "KLASEMEN: 1. Beta 100, 2. Gamma 0, 3. Alfa -50",
             "teams standings"},
            {"wrong, and the next question before a reset: it has the floor still",
             [&] {
                 // Possible because the reset before it freed the floor. Alfa, still out from its
                 // wrong answer, does not stop Gamma from buzzing.
                 press(2);
                 quiz.process_answer(2, false);
                 // Moving on lifts the lockouts without a reset, so Alfa loses its "-" and Gamma,
                 // which still has the floor, turns from halved to yellow. Both stand at -50 and
                 // share second place.
                 quiz.next_question();
             },
             "rows | BABAK PENYISIHAN | Q: | A: | pic: | 00 | biasa | "
             "Alfa -50, Beta 100, *Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50*",
             "teams standings / teams standings / teams / question answer teams / picture / "
             "question answer picture"},
            {"reset", [&] { desk.reset(); },
             "rows | BABAK PENYISIHAN | Q: | A: | pic: | 00 | biasa | "
             "Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "teams standings"},
            {"its picture", [&] { quiz.show_question(); },
             "strip | BABAK PENYISIHAN | Q:Pulau apa ini? | A: | pic:400x300 | 00 | biasa | "
             "Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "question picture"},
            {"the answer's picture", [&] { quiz.show_answer(); },
             "strip with answer | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | "
             "pic:200x100 | 00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "answer picture"},
            {"standings", [&] { hall.show_standings(true); },
             "standings | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | pic: | "
             "00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place / +standings"},
            {"a buzz under the standings", [&] { press(2); },
             "standings | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | pic: | "
             "00 | biasa | Alfa -50, Beta 100, *Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50*",
             "teams standings"},
            {"reset", [&] { desk.reset(); },
             "standings | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | pic: | "
             "00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "teams standings"},
            {"the question again takes the standings' place", [&] { quiz.show_question(); },
             "strip | BABAK PENYISIHAN | Q:Pulau apa ini? | A: | pic:400x300 | 00 | biasa | "
             "Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "answer / picture place / -standings"},
            {"codes", [&] { hall.cover_with(HallView::Cover::Codes); },
             "codes | BABAK PENYISIHAN | Q:Pulau apa ini? | A: | pic: | 00 | biasa | "
             "Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place"},
            {"the answer's picture takes the codes' place", [&] { quiz.show_answer(); },
             "strip with answer | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | "
             "pic:200x100 | 00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "answer / picture place / -cover"},
            {"codes, the standings over them",
             [&] {
                 // The codes go up first and the standings second. The first call takes the
                 // picture away and tells "picture place"; the second finds no picture to remove
                 // and tells only "place".
                 hall.cover_with(HallView::Cover::Codes);
                 hall.show_standings(true);
             },
             "standings over codes | BABAK PENYISIHAN | Q:Pulau apa ini? | "
             "A:Jawab: Sulawesi | pic: | 00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place / place / +standings"},
            {"standings off: the codes again", [&] { hall.show_standings(false); },
             "codes | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | pic: | 00 | "
             "biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "place / -standings"},
            {"codes off: the picture again", [&] { hall.cover_with(HallView::Cover::None); },
             "strip with answer | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | "
             "pic:200x100 | 00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place"},
            {"a buzz while the pictures are decoded anew for a larger screen",
             [&] {
                 // Starts new decodes, and the step does not settle, so they are still pending
                 // when the view is read. The buzz makes the hall view look again, yet the picture
                 // stays at 200x100 and "picture" is not told until the next step waits.
                 hall.fit_pictures_to({1500, 1000});
                 press(0);
             },
             "strip with answer | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | "
             "pic:200x100 | 00 | biasa | *Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50*, 2. Gamma -50",
             "teams standings", false},
            {"reset", [&] { desk.reset(); },
             "strip with answer | BABAK PENYISIHAN | Q:Pulau apa ini? | A:Jawab: Sulawesi | "
             "pic:200x100 | 00 | biasa | Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             // The picture decoded anew, once it is ready.
             "teams standings / picture"},
            {"a picture asked for while it is decoded anew",
             [&] {
                 // The order sets up the case: the codes hide the picture, the new size makes its
                 // decode pending, and only then is the question asked for. Since its picture is
                 // not ready, the codes stay and only the answer's text is told as gone. The empty
                 // step after this one merely waits, and then the picture takes over.
                 hall.cover_with(HallView::Cover::Codes);
                 hall.fit_pictures_to({2000, 1400});
                 quiz.show_question();
             },
             "codes | BABAK PENYISIHAN | Q:Pulau apa ini? | A: | pic: | 00 | biasa | "
             "Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place / answer", false},
            {"decoded, it takes the codes' place", [] {},
             "strip | BABAK PENYISIHAN | Q:Pulau apa ini? | A: | pic:400x300 | 00 | biasa | "
             "Alfa -50, Beta 100, Gamma -50 | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place / -cover"},
            {"wager mode and a stake",
             [&] {
                 // The mode brings its own caption, so "mode" and "caption" are told before the
                 // stake. A stake set this way is visible at once, unlike the secret stakes of the
                 // answer round test.
                 quiz.toggle_mode();
                 quiz.set_wager(2, 40);
             },
             "strip | BABAK PERTARUHAN | Q:Pulau apa ini? | A: | pic:400x300 | 00 | "
             "pertaruhan | Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "mode / caption / teams"},
            {"countdown",
             [&] {
                 countdown.set_timer(30);
                 countdown.start_timer();
                 // Moves the fake clock just past one second without any real waiting. From "00"
                 // the display ends at "28", with one "timer" told for each value on the way: 30,
                 // 29 and 28.
                 ticks.advance(1001ms);
             },
             "strip | BABAK PERTARUHAN | Q:Pulau apa ini? | A: | pic:400x300 | 28 | "
             "pertaruhan | Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "timer / timer / timer"},
            {"check",
             [&] {
                 // The check must be on before a tile is lit. Each call is told separately, and
                 // the number given to light_check() is the team's index, so 1 lights Beta.
                 hall.show_check(true);
                 hall.light_check(1, QStringLiteral("Tombol 2"));
             },
             "strip | BABAK PERTARUHAN | Q:Pulau apa ini? | A: | pic:400x300 | 28 | "
             "pertaruhan | Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50 | "
             "check: Alfa -, Beta Tombol 2, Gamma -",
             "check / check"},
            {"check, the same press again",
             [&] { hall.light_check(1, QStringLiteral("Tombol 2")); },
             "strip | BABAK PERTARUHAN | Q:Pulau apa ini? | A: | pic:400x300 | 28 | "
             "pertaruhan | Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50 | "
             "check: Alfa -, Beta Tombol 2, Gamma -",
             ""},
            {"check ends", [&] { hall.show_check(false); },
             "strip | BABAK PERTARUHAN | Q:Pulau apa ini? | A: | pic:400x300 | 28 | "
             "pertaruhan | Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "check"},
            {"caption", [&] { quiz.update_info_text(QStringLiteral("final <b>&")); },
             "strip | FINAL <B>& | Q:Pulau apa ini? | A: | pic:400x300 | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "caption"},
            {"nothing the hall sees", [&] { quiz.set_score(0, quiz.team(0).score); },
             "strip | FINAL <B>& | Q:Pulau apa ini? | A: | pic:400x300 | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             ""},
            {"the contest named",
             [&] { rules_with([](ContestRules& r) { r.name = QStringLiteral("Cerdas"); }); },
             "strip | FINAL <B>& | Q:Pulau apa ini? | A: | pic:400x300 | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "Cerdas — KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "standings"},
            {"next question: the picture goes", [&] { quiz.next_question(); },
             "rows | FINAL <B>& | Q: | A: | pic: | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "Cerdas — KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "question picture / question"},
            {"codes, and a question without a picture: they stay",
             [&] {
                 // No picture was up, so this tells "place" without "picture". The question's text
                 // is updated beneath the codes all the same, ready for when they are taken away.
                 hall.cover_with(HallView::Cover::Codes);
                 quiz.show_question();
             },
             "codes | FINAL <B>& | Q:Berapa hasil 7 × 8? | A: | pic: | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "Cerdas — KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "place / question"},
            {"the bank read again, the question now with a picture: the codes stay",
             [&] {
                 // Works on a copy of the bank and puts it back whole. Index 2 is the question now
                 // on show, so its picture appears under a question that is already up.
                 QList<Question> bank = quiz.questions();
                 bank[2].gambar.path = pictured.gambar_jawaban.path;
                 quiz.replace_questions(bank);
                 // The media have to read the bank again after it is replaced, since the new path
                 // is known only to the questions. A picture arriving this way was not asked for
                 // by showing a question, so it does not push the codes aside and nothing is told
                 // until they are removed.
                 media.load_bank();
             },
             "codes | FINAL <B>& | Q:Berapa hasil 7 × 8? | A: | pic: | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "Cerdas — KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             ""},
            {"codes off: its picture", [&] { hall.cover_with(HallView::Cover::None); },
             "strip | FINAL <B>& | Q:Berapa hasil 7 × 8? | A: | pic:200x100 | 28 | pertaruhan | "
             "Alfa -50, Beta 100, Gamma -50 [Taruhan: 40] | "
             "Cerdas — KLASEMEN: 1. Beta 100, 2. Alfa -50, 2. Gamma -50",
             "picture place"},
        };

        for (const Step& step : steps) {
            // Cleared before the action, so the list holds this step's signals alone, including
            // those that arrive while waiting for a decode.
            told.clear();
            step.act();
            if (step.settle) {
                // The step's name is the message on failure, because the line number is the same
                // for all the steps.
                QTRY_VERIFY2(media.decodes_pending() == 0, step.name);
                // The wait above can end without turning the loop when no decode is pending, so
                // whatever is still queued is delivered here before the view is read.
                QCoreApplication::processEvents();
            }
            // A failed comparison leaves the test function, so the later steps, whose expected
            // lines rest on this one, are not run on a wrong state.
            QCOMPARE(seen(hall), step.seen);
            QCOMPARE(told.join(QStringLiteral(" / ")), step.told);
        }
    }

    // A written round, a multiple-choice round and the secret stakes, step by step as the hall
    // sees them: while a round takes answers only which teams' are in; the right answer and
    // every team's at "LIHAT JAWABAN" once the round is closed; the marks once scored. No
    // answer's text, nor a stake, is anywhere in what the hall view holds or in the browser
    // feed's JSON before it is shown.
    // The player who buzzed under the team's name: only while the team has the floor, only when
    // a player is known, and every panel keeps the line once any team has players.
    void the_player_who_buzzed_as_the_hall_sees_it()
    {
        // No question media are attached here: the hall view works without pictures, and these
        // steps need no waiting for decodes.
        Quiz quiz;
        quiz.set_teams({make_team(1, QStringLiteral("Alfa")), make_team(2, QStringLiteral("Beta")),
                        make_team(3, QStringLiteral("Gamma"))});
        quiz.set_questions({THREE.at(0), THREE.at(1)});
        FakeScheduler press_clock;
        BuzzerDesk desk(quiz, press_clock);
        FakeScheduler ticks;
        Countdown countdown(ticks);
        HallView hall(quiz, countdown);
        // A name with a tag and an entity in it. The expected texts repeat it unchanged, so the
        // hall view must hand on names as plain text, neither escaping nor interpreting them.
        const QString markup = QStringLiteral("<b>Budi</b> &amp; Co");
        // Brackets mark that the panel keeps a line for the player: "Beta" has none, "Beta[]" has
        // an empty one, and "Beta[Rina]" names the player who buzzed.
        auto lines = [&hall] {
            QStringList shown;
            for (const HallView::Team& team : hall.teams())
                shown << team.name + (team.player_line ? QStringLiteral("[") + team.player + u']'
                                                       : QString());
            return shown.join(QStringLiteral(", "));
        };
        // The place is the index in the team's roster, and -1 is a press that names no player,
        // such as one from a key.
        auto press = [&](int team, int place) {
            desk.press(team, PressTime::clock::now(), BuzzerDesk::Arrival::Racing, place);
        };
        struct Step {
            const char* name;
            std::function<void()> act;
            const char* seen;
        };
        // The question shown in the first step stays up for the whole list. Each reset frees the
        // floor, without which the next press would count as late and name nobody.
        const QList<Step> steps{
            {"no players: as always", [&] { quiz.show_question(); press(0, -1); },
             "Alfa, Beta, Gamma"},
            {"reset", [&] { desk.reset(); }, "Alfa, Beta, Gamma"},
            {"a roster: every panel has the line",
             [&] {
                 // An id of -1 enters a new player. Only Beta gets a roster, yet Alfa and Gamma
                 // gain an empty line as well, which keeps all the panels alike. A failure inside
                 // this lambda leaves only the lambda; the test still fails, but the loop goes on.
                 QCOMPARE(quiz.set_roster(1, {{-1, QStringLiteral("Rina")}, {-1, markup}}),
                          players::Fault::None);
             },
             "Alfa[], Beta[], Gamma[]"},
            {"a buzz naming a player", [&] { press(1, 1); }, "Alfa[], Beta[<b>Budi</b> &amp; Co], Gamma[]"},
            {"a late press names nobody else", [&] { press(0, -1); },
             "Alfa[], Beta[<b>Budi</b> &amp; Co], Gamma[]"},
            {"wrong: out, and named until the reset", [&] { quiz.process_answer(1, false); },
             "Alfa[], Beta[<b>Budi</b> &amp; Co], Gamma[]"},
            {"reset", [&] { desk.reset(); }, "Alfa[], Beta[], Gamma[]"},
            {"a key names no player", [&] { press(1, -1); }, "Alfa[], Beta[], Gamma[]"},
            {"reset again", [&] { desk.reset(); }, "Alfa[], Beta[], Gamma[]"},
            {"the first on the roster", [&] { press(1, 0); }, "Alfa[], Beta[Rina], Gamma[]"},
            {"renamed while buzzed in",
             [&] {
                 // The players are passed with the ids they already have, so this renames them
                 // rather than replacing them, and the name on the panel follows while Beta still
                 // has the floor.
                 quiz.set_roster(1, {{quiz.player_id(1, 0), QStringLiteral("Rina Ayu")},
                                     {quiz.player_id(1, 1), markup}});
             },
             "Alfa[], Beta[Rina Ayu], Gamma[]"},
            {"the reset takes it", [&] { desk.reset(); }, "Alfa[], Beta[], Gamma[]"},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(lines() == QString::fromUtf8(step.seen),
                     qPrintable(QStringLiteral("%1: %2").arg(step.name, lines())));
        }
    }

    // The page "Pemain": each player's record ranked by points, ties sharing a rank, a
    // substituted player marked and still counted; Shift+F6's page and F6 together.
    void the_players_page_as_the_hall_sees_it()
    {
        Quiz quiz;
        quiz.set_teams({make_team(1, QStringLiteral("Alfa")), make_team(2, QStringLiteral("Beta"))});
        quiz.set_questions({THREE.at(0), THREE.at(1), THREE.at(2)});
        FakeScheduler press_clock;
        BuzzerDesk desk(quiz, press_clock);
        FakeScheduler ticks;
        Countdown countdown(ticks);
        HallView hall(quiz, countdown);
        QCOMPARE(quiz.set_roster(0, {{-1, QStringLiteral("Ani")}, {-1, QStringLiteral("Budi")}}),
                 players::Fault::None);
        QCOMPARE(quiz.set_roster(1, {{-1, QStringLiteral("Cici")}}), players::Fault::None);
        // One full turn: question, press, verdict, reset. The reset must come last, or the next
        // call's press would find the floor taken and be credited to nobody. The same question is
        // shown each time, as only the records matter here.
        auto judged = [&](int team, int place, bool right) {
            quiz.show_question();
            desk.press(team, PressTime::clock::now(), BuzzerDesk::Arrival::Racing, place);
            quiz.process_answer(team, right);
            desk.reset();
        };
        judged(0, 1, true);  // Budi
        judged(1, 0, true);  // Cici: the same points
        judged(0, 0, false); // Ani
        // Dedi takes Budi's place, index 1, after Budi has scored. Budi's record must stay on the
        // page with its mark, and Dedi must start from nothing instead of inheriting it.
        QCOMPARE(quiz.substitute(0, 1, QStringLiteral("Dedi")), players::Fault::None);
        // Each line reads place, team, name, buzzes, right, wrong, points, so "1. Beta Cici 1 1 0
        // 100" is one buzz, answered right, for 100 points.
        auto page = [&hall] {
            QStringList lines;
            for (const PlayerLine& line : hall.standings().players)
                lines << QStringList{line.place, line.team, line.name, line.buzzes, line.right,
                                     line.wrong, line.points}
                             .join(u' ');
            return lines;
        };
        // Cici's one right answer is all that Beta has scored, so the team's score is the worth of
        // a right answer. Taking it from the quiz keeps the expected lines valid if the default
        // points change.
        const int points = quiz.team(1).score;
        // The expected order needs a right answer to rank above Dedi's 0.
        QVERIFY(points > 0);
        const QString p = QString::number(points);
        // Budi and Cici share first place, so the next rank is 3, not 2. Ani's points are what
        // remains of Alfa's score without Budi's: with 100 for right and -50 for wrong, 50 - 100
        // is -50, which puts Ani below Dedi, who never buzzed.
        QCOMPARE(page(), (QStringList{QStringLiteral("1. Alfa Budi (diganti) 1 1 0 ") + p,
                                      QStringLiteral("1. Beta Cici 1 1 0 ") + p,
                                      QStringLiteral("3. Alfa Dedi 0 0 0 0"),
                                      QStringLiteral("4. Alfa Ani 1 0 1 ") +
                                          QString::number(quiz.team(0).score - points)}));

        QSignalSpy pages(&hall, &HallView::playersPageShown);
        // Asking for the players' page brings up the standings by itself; there is no need to show
        // them first.
        hall.show_players_page(true);
        QVERIFY(hall.standings_shown());
        QVERIFY(hall.players_page());
        // Leaving the page goes back to the team standings and does not close them.
        hall.show_players_page(false);
        QVERIFY(hall.standings_shown());
        hall.show_players_page(true);
        // Closing the standings closes the players' page with them, so opening the standings later
        // starts from the teams.
        hall.show_standings(false);
        QVERIFY(!hall.players_page());
        // On, off, on, and the off caused by closing the standings. The last one matters to
        // whoever follows the signal alone, since nobody called show_players_page() for it.
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages.last().at(0).toBool(), false);
    }

    void an_answer_round_as_the_hall_sees_it()
    {
        Question written{QStringLiteral("Siapa proklamator kemerdekaan?"),
                         QStringLiteral("Soekarno")};
        written.kind = AnswerKind::Written;
        Question choice{QStringLiteral("Ibu kota Indonesia?"), QStringLiteral("A")};
        choice.kind = AnswerKind::Choice;
        // The second option contains tags, and the expected lines show it unchanged, so options
        // are passed on as plain text too.
        choice.pilihan = {QStringLiteral("Jakarta"), QStringLiteral("<b>Bandung</b>"),
                          QStringLiteral("Surabaya"), QStringLiteral("Medan")};
        // Counted from 0 and in step with the letter "A" above. The hall sees letter and text
        // together: "Jawab: A. Jakarta".
        choice.right_option = 0;
        Quiz quiz;
        quiz.set_teams({make_team(1, QStringLiteral("Alfa")), make_team(2, QStringLiteral("Beta")),
                        make_team(3, QStringLiteral("Gamma"))});
        quiz.set_questions({written, choice, THREE.at(0)});
        FakeScheduler ticks;
        Countdown countdown(ticks);
        HallView hall(quiz, countdown);
        ScreenFeed feed(hall);
        // Never cleared, so each step searches every message sent since the start. A text that
        // slipped out for a moment and was then withdrawn would still be found.
        QByteArrayList sent;
        connect(&feed, &ScreenFeed::changed, this,
                [&sent](const QByteArray& message) { sent << message; });
        // Held by reference through the whole script: the quiz uses the same round object again
        // for the next question.
        AnswerRound& round = quiz.round();

        // Each answer and stake once, so that any trace of it is found.
        const QString alfa = QStringLiteral("Ir. Soekarno =SUM(A1)");
        const QString beta = QStringLiteral("Soeharto <i>x</i>");
        struct Step {
            const char* name;
            std::function<void()> act;
            QString seen;
            // Texts that must not be in the hall view nor in the feed after this step.
            QStringList secret;
        };
        // The search is for the whole texts, so the right answer "Soekarno" may be shown while the
        // round is open although Alfa's answer contains that word. Once a round is closed the
        // answers have been sent, and since the messages are kept, no later step can list them as
        // secret.
        const QStringList both{alfa, beta};
        const QList<Step> steps{
            {"written shown", [&] { quiz.show_question(); },
             "Q:Siapa proklamator kemerdekaan? | O: | T:Jawaban masuk: 0 / 3 | A: | "
             "Alfa: , Beta: , Gamma: ",
             both},
            {"an answer in", [&] { QCOMPARE(round.submit(0, alfa), AnswerRound::Outcome::Taken); },
             "Q:Siapa proklamator kemerdekaan? | O: | T:Jawaban masuk: 1 / 3 | A: | "
             "Alfa: Sudah menjawab, Beta: , Gamma: ",
             both},
            {"another, and the first changed",
             [&] {
                 round.submit(1, beta);
                 // Answers may be changed while the round is open, and the last one counts. Alfa
                 // sends three in all, yet the tally goes only to 2 of 3, because it counts teams
                 // and not submissions.
                 round.submit(0, alfa + QStringLiteral("!"));
                 round.submit(0, alfa);
             },
             "Q:Siapa proklamator kemerdekaan? | O: | T:Jawaban masuk: 2 / 3 | A: | "
             "Alfa: Sudah menjawab, Beta: Sudah menjawab, Gamma: ",
             both},
            {"LIHAT JAWABAN while it is open: the right answer only",
             [&] { quiz.show_answer(); },
             "Q:Siapa proklamator kemerdekaan? | O: | T:Jawaban masuk: 2 / 3 | "
             "A:Jawab: Soekarno | Alfa: Sudah menjawab, Beta: Sudah menjawab, Gamma: ",
             both},
            {"closed: every team's answer on its panel", [&] { QVERIFY(round.close()); },
             "Q:Siapa proklamator kemerdekaan? | O: | T: | A:Jawab: Soekarno | "
             "Alfa: " + alfa + ", Beta: " + beta + ", Gamma: Tanpa jawaban",
             {}},
            {"marked and scored",
             [&] {
                 // Alfa's answer is not word for word the right one, so it is marked right by
                 // hand. Beta's different answer and Gamma's missing one are left alone and come
                 // out as wrong.
                 round.set_mark(0, marking::Mark::Right);
                 QVERIFY(quiz.score_round());
             },
             "Q:Siapa proklamator kemerdekaan? | O: | T: | A:Jawab: Soekarno | "
             "Alfa: " + alfa + " ✓, Beta: " + beta + " ✗, Gamma: Tanpa jawaban ✗",
             {}},
            {"undone: the marks go, the answers stay", [&] { QVERIFY(quiz.undo()); },
             "Q:Siapa proklamator kemerdekaan? | O: | T: | A:Jawab: Soekarno | "
             "Alfa: " + alfa + ", Beta: " + beta + ", Gamma: Tanpa jawaban",
             {}},
            {"next: a choice, its options lettered",
             [&] {
                 quiz.next_question();
                 quiz.show_question();
             },
             "Q:Ibu kota Indonesia? | "
             "O:A. Jakarta; B. <b>Bandung</b>; C. Surabaya; D. Medan | "
             "T:Jawaban masuk: 0 / 3 | A: | Alfa: , Beta: , Gamma: ",
             {}},
            {"options chosen",
             [&] {
                 // An option can be given by index or by letter. Gamma's index 1 becomes "B.
                 // <b>Bandung</b>", and Alfa's small "a" below is taken as option A.
                 round.submit_option(2, 1);
                 round.submit(0, QStringLiteral("a"));
             },
             "Q:Ibu kota Indonesia? | "
             "O:A. Jakarta; B. <b>Bandung</b>; C. Surabaya; D. Medan | "
             "T:Jawaban masuk: 2 / 3 | A: | Alfa: Sudah menjawab, Beta: , "
             "Gamma: Sudah menjawab",
             {}},
            {"closed, scored, shown",
             [&] {
                 // The round is closed before it is scored, as in the written one. Here the right
                 // answer is shown last, while there it was shown before the closing; both orders
                 // must end with answers and marks on the panels.
                 round.close();
                 QVERIFY(quiz.score_round());
                 quiz.show_answer();
             },
             "Q:Ibu kota Indonesia? | "
             "O:A. Jakarta; B. <b>Bandung</b>; C. Surabaya; D. Medan | T: | "
             "A:Jawab: A. Jakarta | Alfa: A. Jakarta ✓, Beta: Tanpa jawaban ✗, "
             "Gamma: B. <b>Bandung</b> ✗",
             {}},
            {"a buzzer question: nothing of a round",
             [&] {
                 // The next question is for the buzzers, so the options, the tally and every
                 // team's line from the round before must be empty again.
                 quiz.next_question();
                 quiz.show_question();
             },
             "Q:Apa ibu kota Jepang? | O: | T: | A: | Alfa: , Beta: , Gamma: ", {}},
            {"secret stakes asked",
             [&] {
                 // The stakes are asked for after the change to wager mode. The tally then counts
                 // stakes instead of answers, with its own wording.
                 quiz.toggle_mode();
                 QVERIFY(quiz.ask_stakes());
             },
             "Q:Apa ibu kota Jepang? | O: | T:Taruhan masuk: 0 / 3 | A: | "
             "Alfa: , Beta: , Gamma: ",
             {}},
            {"two stakes in",
             [&] {
                 // The two calls are two ways for a stake to come in, and both count in the tally.
                 // The numbers appear nowhere else in the script, so finding "77" or "93" in the
                 // text could only mean that a stake was given away.
                 QCOMPARE(quiz.stakes().submit(0, 77), SecretStakes::Outcome::Taken);
                 QCOMPARE(quiz.stakes().type_for(2, 93), SecretStakes::Outcome::Taken);
             },
             "Q:Apa ibu kota Jepang? | O: | T:Taruhan masuk: 2 / 3 | A: | "
             "Alfa: Sudah bertaruh, Beta: , Gamma: Sudah bertaruh",
             {QStringLiteral("77"), QStringLiteral("93")}},
            {"Buka Taruhan", [&] { QVERIFY(quiz.reveal_stakes()); },
             "Q:Apa ibu kota Jepang? | O: | T: | A: | Alfa:  [Taruhan: 77], Beta: , "
             "Gamma:  [Taruhan: 93]",
             {}},
        };

        for (const Step& step : steps) {
            step.act();
            QCoreApplication::processEvents();
            QCOMPARE(round_seen(hall), step.seen);
            // Gathers everything that could give a secret away: both readings of the hall view,
            // all messages so far, and below them the feed's snapshot, which is what the browser
            // side gets as a whole.
            QString held = seen(hall) + round_seen(hall);
            for (const QByteArray& message : std::as_const(sent))
                held += QString::fromUtf8(message);
            held += QString::fromUtf8(feed.snapshot());
            for (const QString& secret : step.secret)
                QVERIFY2(!held.contains(secret), qPrintable(QStringLiteral("%1: %2 shown")
                                                                 .arg(step.name, secret)));
            // The feed's snapshot carries what the hall view holds, as texts.
            const QJsonObject snap = QJsonDocument::fromJson(feed.snapshot()).object();
            // The feed is compared with the hall view itself rather than with the expected texts,
            // so the two cannot drift apart in any step, whatever the script says.
            const QJsonObject screen = snap.value("screen").toObject();
            QCOMPARE(screen.value("tally").toString(), hall.tally());
            QCOMPARE(screen.value("options").toVariant().toStringList(), hall.options());
            const QJsonArray teams = snap.value("teams").toArray();
            // The snapshot has to list the teams in the hall view's order, since they are matched
            // by position and not by name.
            for (int i = 0; i < hall.teams().size(); ++i) {
                const QJsonObject team = teams.at(i).toObject();
                QCOMPARE(team.value("entered").toString(), hall.teams().at(i).entered);
                QCOMPARE(team.value("answer").toString(), hall.teams().at(i).answer);
                QCOMPARE(team.value("verdict").toString(), hall.teams().at(i).verdict);
            }
        }
    }
};

// Creates a QCoreApplication only. That is enough for the event loop the decodes need, and QImage
// and QColor work without a window system, so the tests run on a machine with no display.
QTEST_GUILESS_MAIN(HallViewTest)
#include "test_hall_view.moc"
