// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The players within the teams: their names, the roster's edits, who buzzed and who answered,
// each player's record through a scripted contest with a substitution, undo, the history and its
// journal, and the recovery file.

#include "quiz/answer_round.h"
#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/history.h"
#include "quiz/players.h"
#include "quiz/question_bank.h"
#include "quiz/quiz.h"
#include "quiz/recovery.h"
#include "support/fake_clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using Fault = players::Fault;
using Entry = Quiz::RosterEntry;

namespace {

// A buzzer question and a written one.
const QByteArray BANK = R"([
    {"tanya": "Siapa penemu lampu pijar?", "jawab": "Edison"},
    {"tanya": "Ibu kota Indonesia?", "jawab": "Jakarta", "jenis": "tulis"}
])";

struct Contest {
    Contest()
    {
        quiz.set_teams({make_team(1, "SMA 1"), make_team(2, "SMA 2"), make_team(3, "SMA 3")});
        quiz.set_questions(parse_question_file(BANK).questions);
        quiz.round().use_countdown(countdown);
    }
    // A press from a source that names the player at that place of the roster (-1: none).
    void press(int team, int player = -1)
    {
        desk.press(team, press_clock.now(), BuzzerDesk::Arrival::InOrder, player);
        press_clock.advance(std::chrono::milliseconds{10});
    }
    QList<Entry> entries(const QStringList& names)
    {
        QList<Entry> list;
        for (const QString& name : names)
            list.append({-1, name});
        return list;
    }
    // Name, buzzes, right, wrong and points of each player of a team, benched ones marked.
    QStringList record(int team) const
    {
        QStringList lines;
        for (const Player& p : quiz.team(team).players)
            lines << QStringLiteral("%1%2 %3/%4/%5 %6")
                         .arg(p.benched ? QStringLiteral("(") : QString(), p.name)
                         .arg(p.buzzes)
                         .arg(p.right)
                         .arg(p.wrong)
                         .arg(p.points);
        return lines;
    }
    QStringList names(int team) const
    {
        QStringList on;
        for (const int i : players::roster(quiz.team(team)))
            on << quiz.team(team).players.at(i).name;
        return on;
    }

    FakeScheduler clock;
    FakeScheduler press_clock;
    std::int64_t wall_ms = 1'766'068'000'000;
    Quiz quiz;
    Countdown countdown{clock};
    BuzzerDesk desk{quiz, press_clock};
    History history{quiz, countdown, [this] { return wall_ms; }};
};

const Player* named(const Quiz& quiz, int team, const QString& name)
{
    for (const Player& p : quiz.team(team).players)
        if (p.name == name) return &p;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class PlayersTest : public QObject {
    Q_OBJECT

private slots:
    // A name is kept as typed, on one line, without what hides or turns text around, and at
    // most 60 characters (an emoji is one).
    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("as typed") << "Rina" << "Rina" << Fault::None;
        QTest::newRow("blanks at either end") << "  Rina Wati \t" << "Rina Wati" << Fault::None;
        QTest::newRow("a line break") << "Rina\nWati" << "Rina Wati" << Fault::None;
        QTest::newRow("markup and an ampersand")
            << "<b>Rina</b> & Co" << "<b>Rina</b> & Co" << Fault::None;
        QTest::newRow("a direction override and a control character")
            << QString::fromUtf8("\u202EaniR\u0007") << "aniR" << Fault::None;
        QTest::newRow("60 letters") << QString(60, 'x') << QString(60, 'x') << Fault::None;
        QTest::newRow("61 letters") << QString(61, 'x') << QString() << Fault::TooLong;
        const QString emoji = QString::fromUtf8("🎉");
        QTest::newRow("60 emoji") << emoji.repeated(60) << emoji.repeated(60) << Fault::None;
        QTest::newRow("61 emoji") << emoji.repeated(61) << QString() << Fault::TooLong;
        QTest::newRow("blanks only") << " \t " << QString() << Fault::Empty;
        QTest::newRow("only an override") << QString::fromUtf8("\u202E") << QString()
                                          << Fault::Empty;
    }

    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(Fault, fault);
        const players::Cleaned cleaned = players::clean_name(typed);
        QCOMPARE(cleaned.fault, fault);
        QCOMPARE(cleaned.text, kept);
        // The roster takes the same, or refuses the same and changes nothing.
        Contest c;
        QCOMPARE(c.quiz.set_roster(0, {{-1, QStringLiteral("Budi")}, {-1, typed}}), fault);
        const QStringList roster = fault == Fault::None ? QStringList{"Budi", kept} : QStringList();
        QCOMPARE(c.names(0), roster);
        QCOMPARE(c.quiz.can_undo(), fault == Fault::None);
    }

    // The edits of "Atur Pemain", one after the other on one team, each refused whole or done as
    // one step.
    void roster_edits_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("roster");
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("Pemain %1").arg(i);
        QTest::newRow("ten players") << ten << Fault::None << ten;
        QTest::newRow("eleven") << (ten + QStringList{"Lagi"}) << Fault::TooMany << QStringList{};
        QTest::newRow("one name twice, in another case")
            << QStringList{"Rina", "Budi", "RINA"} << Fault::Duplicate << QStringList{};
        QTest::newRow("an empty name among others")
            << QStringList{"Rina", "", "Budi"} << Fault::Empty << QStringList{};
        QTest::newRow("none") << QStringList{} << Fault::None << QStringList{};
    }

    void roster_edits()
    {
        QFETCH(QStringList, typed);
        QFETCH(Fault, fault);
        QFETCH(QStringList, roster);
        Contest c;
        QSignalSpy changed(&c.quiz, &Quiz::playersChanged);
        QCOMPARE(c.quiz.set_roster(1, c.entries(typed)), fault);
        QCOMPARE(c.names(1), roster);
        QCOMPARE(changed.size(), roster.isEmpty() ? 0 : 1);
        QCOMPARE(c.quiz.set_roster(7, c.entries(typed)), Fault::NoTeam);
    }

    // Reordered, renamed, removed, added: each player keeps their record by id; one removed with
    // a record is benched, one without goes; undo gives every edit back.
    void a_roster_keeps_its_players_records()
    {
        Contest c;
        QCOMPARE(c.quiz.set_roster(0, c.entries({"Rina", "Budi", "Sari"})), Fault::None);
        const auto id = [&](int position) { return c.quiz.player_id(0, position); };
        const int rina = id(0), budi = id(1), sari = id(2);
        QVERIFY(rina >= 0 && budi > rina && sari > budi);
        QCOMPARE(id(3), -1);
        c.press(0, 1);
        QVERIFY(c.quiz.process_answer(0, true));
        QCOMPARE(c.record(0), (QStringList{"Rina 0/0/0 0", "Budi 1/1/0 100", "Sari 0/0/0 0"}));

        // Sari and Budi leave, Rina moves down and a new player comes first.
        QCOMPARE(c.quiz.set_roster(0, {{-1, QStringLiteral("Tono")}, {rina, QStringLiteral("Rina W")}}),
                 Fault::None);
        QCOMPARE(c.record(0), (QStringList{"Tono 0/0/0 0", "Rina W 0/0/0 0", "(Budi 1/1/0 100"}));
        QCOMPARE(id(1), rina);
        QCOMPARE(c.quiz.player_name(0, budi), QStringLiteral("Budi"));
        QVERIFY(!c.quiz.player(0, sari));
        QCOMPARE(c.quiz.last_change()->kind, Change::Kind::Roster);
        // Budi back by his id: off the bench, with his record.
        QCOMPARE(c.quiz.set_roster(0, {{budi, QStringLiteral("Budi")}}), Fault::None);
        QCOMPARE(c.record(0), (QStringList{"Budi 1/1/0 100"}));

        QVERIFY(c.quiz.undo());
        QCOMPARE(c.names(0), (QStringList{"Tono", "Rina W"}));
        QVERIFY(c.quiz.undo());
        QCOMPARE(c.names(0), (QStringList{"Rina", "Budi", "Sari"}));
        QVERIFY(c.quiz.undo());
        QCOMPARE(c.record(0), (QStringList{"Rina 0/0/0 0", "Budi 1/0/0 0", "Sari 0/0/0 0"}));
        QVERIFY(c.quiz.redo());
        QVERIFY(c.quiz.redo());
        QCOMPARE(c.record(0), (QStringList{"Tono 0/0/0 0", "Rina W 0/0/0 0", "(Budi 1/1/0 100"}));
        // A new player's id is never one used before, even after an undo.
        QVERIFY(c.quiz.undo());
        QCOMPARE(c.quiz.set_roster(0, {{rina, QStringLiteral("Rina")}, {-1, QStringLiteral("Ani")}}),
                 Fault::None);
        QVERIFY(id(1) > sari + 1);
    }

    // A team without players plays as it always did: nobody is credited, nothing is named.
    void a_team_without_players_is_as_before()
    {
        Contest c;
        QSignalSpy changed(&c.quiz, &Quiz::playersChanged);
        c.press(1, 0);
        QCOMPARE(c.quiz.buzzed_team(), 1);
        QCOMPARE(c.quiz.buzzed_player(), -1);
        QVERIFY(c.quiz.process_answer(1, true));
        QCOMPARE(c.quiz.last_change()->player, -1);
        QVERIFY(changed.isEmpty());
        for (const HistoryEvent& event : c.history.events()) {
            QVERIFY(event.player.isEmpty());
            QVERIFY(!history::to_line(event).contains("player"));
        }
        QVERIFY(!recovery::to_json({c.quiz.snapshot(), {}, QDateTime::currentDateTimeUtc()})
                     .contains("players"));
    }

    // A scripted contest: who buzzed is credited with the judgement of that buzz, a written
    // answer to the one who sent it; a substitution keeps both records; ties share a rank.
    void a_contest_credits_each_player()
    {
        Contest c;
        QCOMPARE(c.quiz.set_roster(0, c.entries({"Rina", "Budi"})), Fault::None);
        QCOMPARE(c.quiz.set_roster(1, c.entries({"Sari"})), Fault::None);

        // Budi buzzes, Sari follows; Budi is right.
        c.press(0, 1);
        c.press(1, 0);
        QCOMPARE(c.quiz.buzzed_player(), c.quiz.player_id(0, 1));
        QCOMPARE(c.quiz.late_presses().at(0).player, c.quiz.player_id(1, 0));
        QVERIFY(c.quiz.process_answer(0, true));
        c.desk.reset();
        // Sari buzzes and is wrong; the team judged without a buzz of its own credits nobody.
        c.press(1, 0);
        QVERIFY(c.quiz.process_answer(1, false));
        QVERIFY(c.quiz.process_answer(0, false));
        c.desk.reset();
        // A key names only the team: the team scores, no player.
        c.press(0);
        QVERIFY(c.quiz.process_answer(0, true));
        c.desk.reset();
        // A place beyond the roster names nobody.
        c.press(1, 4);
        QCOMPARE(c.quiz.buzzed_player(), -1);
        c.desk.reset();

        // Budi leaves for Dewi, who takes his place (and his button).
        QSignalSpy history(&c.history, &History::added);
        QCOMPARE(c.quiz.substitute(0, 1, QStringLiteral("Rina")), Fault::Duplicate);
        QCOMPARE(c.quiz.substitute(0, 2, QStringLiteral("Dewi")), Fault::NoPlayer);
        QCOMPARE(c.quiz.substitute(0, 1, QString(61, 'x')), Fault::TooLong);
        QCOMPARE(c.quiz.substitute(0, 1, QStringLiteral("Dewi")), Fault::None);
        QCOMPARE(c.names(0), (QStringList{"Rina", "Dewi"}));
        c.press(0, 1);
        QVERIFY(c.quiz.process_answer(0, true));
        c.desk.reset();

        // The written question: Rina and Sari send their answers from their phones.
        c.quiz.next_question();
        c.quiz.show_question();
        QCOMPARE(c.quiz.round().submit(0, QStringLiteral("Jakarta"), -1, 0),
                 AnswerRound::Outcome::Taken);
        QCOMPARE(c.quiz.round().submit(1, QStringLiteral("Bandung"), -1, 0),
                 AnswerRound::Outcome::Taken);
        QCOMPARE(c.quiz.round().type_for(2, QStringLiteral("Jakarta")), AnswerRound::Outcome::Taken);
        QVERIFY(c.quiz.round().close());
        QVERIFY(c.quiz.score_round());

        const QStringList alfa{"Rina 0/1/0 100", "Dewi 1/1/0 100", "(Budi 1/1/0 100"};
        QCOMPARE(c.record(0), alfa);
        // Only the buzz that won the floor counts as Sari's buzz.
        QCOMPARE(c.record(1), (QStringList{"Sari 1/0/2 -50"}));
        QCOMPARE(c.quiz.team(0).score, 350);

        // Three tie at 100, and the next rank skips.
        QList<std::tuple<QString, int>> ranked;
        for (const RankedPlayer& r : rank_players(c.quiz.teams()))
            ranked.append({c.quiz.player_name(r.team, r.id), r.rank});
        QCOMPARE(ranked, (QList<std::tuple<QString, int>>{
                             {"Rina", 1}, {"Dewi", 1}, {"Budi", 1}, {"Sari", 4}}));

        // Undo takes back what a judgement credited, never a buzz made since; redo gives it
        // again.
        c.quiz.prev_question();
        c.press(1, 0);
        c.desk.reset();
        QVERIFY(c.quiz.undo());
        QCOMPARE(c.record(0), (QStringList{"Rina 0/0/0 0", "Dewi 1/1/0 100", "(Budi 1/1/0 100"}));
        QCOMPARE(c.record(1), (QStringList{"Sari 2/0/1 -50"}));
        QVERIFY(c.quiz.redo());
        QCOMPARE(c.record(0), alfa);
        QCOMPARE(c.record(1), (QStringList{"Sari 2/0/2 -50"}));

        // The history names the players: the substitution, each buzz, judgement and answer.
        QStringList told;
        for (const HistoryEvent& e : c.history.events())
            if (!e.player.isEmpty() || e.kind == HistoryEvent::Kind::Roster)
                told << QStringLiteral("%1 %2 %3 %4")
                            .arg(QJsonDocument::fromJson(history::to_line(e))
                                     .object()
                                     .value(QStringLiteral("k"))
                                     .toString())
                            .arg(e.team)
                            .arg(e.player, e.names.join('+') + e.text);
        QCOMPARE(told, (QStringList{
                           "roster 0  Rina+Budi",       "roster 1  Sari",
                           "buzz 0 Budi ",              "follow 1 Sari ",
                           "right 0 Budi ",             "buzz 1 Sari ",
                           "wrong 1 Sari ",
                           "substitution 0 Dewi Budi",  "buzz 0 Dewi ",
                           "right 0 Dewi ",             "answer 0 Rina Jakarta",
                           "answer 1 Sari Bandung",     "round-right 0 Rina Jakarta",
                           "round-wrong 1 Sari Bandung", "buzz 1 Sari ",
                       }));

        // The journal gives every event back as it was, and the recovery file every record.
        QList<HistoryEvent> read;
        for (const HistoryEvent& e : c.history.events()) {
            const std::optional<HistoryEvent> back = history::from_line(history::to_line(e), 3);
            QVERIFY(back);
            read.append(*back);
        }
        QCOMPARE(read, c.history.events());
        const recovery::Parsed parsed =
            recovery::from_json(recovery::to_json({c.quiz.snapshot(), {}, QDateTime::currentDateTimeUtc()}));
        QVERIFY2(parsed.record, qPrintable(parsed.problem));
        QCOMPARE(parsed.record->quiz, c.quiz.snapshot());
        Contest resumed;
        resumed.quiz.set_questions(parse_question_file(BANK).questions);
        QVERIFY(resumed.quiz.restore(parsed.record->quiz));
        QCOMPARE(resumed.record(0), alfa);
        QCOMPARE(resumed.quiz.round().rounds().at(0).answers.at(0).player, c.quiz.player_id(0, 0));
        // Its new players take ids none of the old ones had.
        QCOMPARE(resumed.quiz.substitute(0, 0, QStringLiteral("Eko")), Fault::None);
        QVERIFY(resumed.quiz.player_id(0, 0) > named(c.quiz, 0, "Dewi")->id);
        QCOMPARE(resumed.record(0).last(), QStringLiteral("(Rina 0/1/0 100"));
    }

    // The journal is a file like any other: a player's name is held to a name's limits.
    void the_journal_holds_player_names_to_their_limits_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("player");
        QTest::newRow("a name")
            << QByteArray(R"({"t":1,"q":1,"k":"buzz","team":0,"player":"Rina"})") << true << "Rina";
        QTest::newRow("a name with an override")
            << QByteArray("{\"t\":1,\"q\":1,\"k\":\"buzz\",\"team\":0,\"player\":\"\\u202eRina\"}")
            << true << "Rina";
        QTest::newRow("61 letters")
            << (R"({"t":1,"q":1,"k":"buzz","team":0,"player":")" + QByteArray(61, 'x') + R"("})")
            << false << QString();
        QTest::newRow("a name that is no text")
            << QByteArray(R"({"t":1,"q":1,"k":"buzz","team":0,"player":7})") << false << QString();
        QTest::newRow("a roster of eleven")
            << QByteArray(R"({"t":1,"q":1,"k":"roster","team":0,"names":["a","b","c","d","e","f","g","h","i","j","k"]})")
            << false << QString();
        QTest::newRow("a roster without its team")
            << QByteArray(R"({"t":1,"q":1,"k":"roster","names":["a"]})") << false << QString();
    }

    void the_journal_holds_player_names_to_their_limits()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, read);
        QFETCH(QString, player);
        const std::optional<HistoryEvent> event = history::from_line(line, 2);
        QCOMPARE(event.has_value(), read);
        if (event) QCOMPARE(event->player, player);
    }

    // A table of team and player columns, as a CSV or the sheet "Pemain" holds it.
    void rosters_from_a_table_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<QStringList>>("rosters");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("by name and number, any case, other columns aside")
            << QList<QStringList>{{"No", "PEMAIN", "tim"},
                                  {"1", "Rina", "sma 1 "},
                                  {"2", " Budi ", "SMA 1"},
                                  {"3", "Sari", "3"},
                                  {"4", "rina", "SMA 1"},
                                  {"", "", ""}}
            << QList<QStringList>{{"Rina", "Budi"}, {}, {"Sari"}} << QStringList{};
        QTest::newRow("English headers") << QList<QStringList>{{"Team", "Player"}, {"SMA 2", "Eko"}}
                                         << QList<QStringList>{{}, {"Eko"}, {}} << QStringList{};
        QStringList long_name{"SMA 1", QString(61, 'x')};
        QTest::newRow("rows left out, each said")
            << QList<QStringList>{{"Tim", "Pemain"}, {"SMA 9", "Ani"}, long_name, {"4", "Ani"},
                                  {"SMA 2", ""}, {"SMA 2", "Eko"}}
            << QList<QStringList>{{}, {"Eko"}, {}}
            << QStringList{"Baris 2: tim \"SMA 9\" tidak ada.",
                           "Baris 3: Nama pemain lebih dari 60 karakter.",
                           "Baris 4: tim \"4\" tidak ada.", "Baris 5: Nama pemain kosong."};
        QTest::newRow("no team column") << QList<QStringList>{{"Nama", "Pemain"}, {"x", "y"}}
                                        << QList<QStringList>{{}, {}, {}}
                                        << QStringList{"Baris pertama harus berisi kolom Tim dan Pemain."};
        QList<QStringList> crowded{{"Tim", "Pemain"}};
        for (int i = 1; i <= 11; ++i)
            crowded.append({"SMA 3", QStringLiteral("P%1").arg(i)});
        QList<QStringList> ten{{}, {}, {}};
        for (int i = 1; i <= 10; ++i)
            ten[2] << QStringLiteral("P%1").arg(i);
        QTest::newRow("an eleventh player") << crowded << ten
                                            << QStringList{"Baris 12: Satu tim paling banyak 10 pemain."};
    }

    void rosters_from_a_table()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<QStringList>, rosters);
        QFETCH(QStringList, problems);
        const players::TableRosters read =
            players::rosters_from_table(rows, {"SMA 1", "SMA 2", "SMA 3"});
        QCOMPARE(read.rosters, rosters);
        QCOMPARE(read.problems, problems);
    }

    // The phones' choice: only a player of the phone's own team, at a place that holds one.
    void a_phone_chooses_a_player_of_its_own_team()
    {
        Contest c;
        QCOMPARE(c.quiz.set_roster(0, c.entries({"Rina", "Budi"})), Fault::None);
        QCOMPARE(c.quiz.set_roster(1, c.entries({"Sari"})), Fault::None);
        QSignalSpy chosen(&c.quiz, &Quiz::playerChosen);
        QCOMPARE(c.quiz.choose_player(0, 1, 0), Fault::OtherTeam);
        QCOMPARE(c.quiz.choose_player(0, 0, 2), Fault::NoPlayer);
        QCOMPARE(c.quiz.choose_player(0, 0, -1), Fault::NoPlayer);
        QCOMPARE(c.quiz.choose_player(2, 2, 0), Fault::NoPlayer);
        QCOMPARE(c.quiz.choose_player(9, 0, 0), Fault::NoTeam);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(c.quiz.choose_player(0, 0, 1), Fault::None);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(2).toString(), QStringLiteral("Budi"));
    }
};

QTEST_GUILESS_MAIN(PlayersTest)
#include "test_players.moc"
