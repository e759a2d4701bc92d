// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/buzzer_check.h"
#include "buzzers/press_router.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// What the desk has seen before the press: nothing, team 0's press that won, a reset 10 ms after
// the press was made, or START 10 ms after it under "Bel hanya saat waktu berjalan".
enum class Before { Nothing, Held, ResetSince, OpenedSince };

// The position in this list is the team index the router and desk use, while make_team() gets the
// number one higher: Beta is index 1 and team number 2.
const QStringList TEAMS{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

// One fixed source per kind, whose details come back in the "lit" texts of the check's rows.
// Indexes count from zero and the texts from one: controller(0, 2) is expected as "Pengontrol 1
// tombol 3". The phone carries TEAMS[1] because the test always presses for team 1.
PressSource source_of(PressSource::Kind kind)
{
    switch (kind) {
    case PressSource::Kind::Keyboard:
        return PressSource::keyboard(1);
    case PressSource::Kind::Controller:
        return PressSource::controller(0, 2);
    case PressSource::Kind::Serial:
        return PressSource::serial(QStringLiteral("/dev/ttyACM0"));
    case PressSource::Kind::Phone:
        return PressSource::phone(TEAMS[1]);
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler can warn
    // when a new kind is not handled above.
    return {};
}

// Turns a refusal into the word used in the "refused" column, so a failed comparison prints a
// readable reason instead of a number.
QString name_of(Refusal why)
{
    switch (why) {
    case Refusal::FalseStart:
        return QStringLiteral("FalseStart");
    case Refusal::Penalty:
        return QStringLiteral("Penalty");
    case Refusal::LockedOut:
        return QStringLiteral("LockedOut");
    case Refusal::BeforeReset:
        return QStringLiteral("BeforeReset");
    case Refusal::AnswerRound:
        return QStringLiteral("AnswerRound");
    }
    return {};
}

} // namespace

// Qt Test carries row values by meta type, so both enums must be declared here, at global scope
// and ahead of the addColumn() and QFETCH() calls that name them.
Q_DECLARE_METATYPE(PressSource::Kind)
Q_DECLARE_METATYPE(Before)

class PressRouterTest : public QObject {
    Q_OBJECT

private slots:
    // Team 1 presses from each source, with the check on or off, after what the desk has seen.
    // The check takes every press whatever the desk's state, and the desk hears nothing of it;
    // else the desk judges a key by the order it was handled in and every other source by when
    // its press was made.
    void a_press_goes_to_the_check_or_to_the_desk_data()
    {
        using Kind = PressSource::Kind;
        // Each row streams its values in the order of these columns, and the types must match; a
        // plain "" is accepted for a QString column.
        QTest::addColumn<Kind>("source");
        QTest::addColumn<bool>("checking");
        QTest::addColumn<Before>("before");
        QTest::addColumn<QString>("lit");
        // -1 stands for no winner.
        QTest::addColumn<int>("winner");
        QTest::addColumn<QString>("followers");
        QTest::addColumn<QString>("refused");

        // The keyboard must stay first: the loop over mid(1) below leaves it out by position.
        const QList<std::pair<Kind, const char*>> sources{{Kind::Keyboard, "key"},
                                                          {Kind::Controller, "controller"},
                                                          {Kind::Serial, "serial box"},
                                                          {Kind::Phone, "phone"}};
        for (const auto& [kind, name] : sources)
            QTest::addRow("%s, free desk: it wins", name)
                << kind << false << Before::Nothing << "" << 1 << ""
                << "";
        // The floor stays with team 0, so the winner is 0 and team 1 is listed as a follower.
        for (const auto& [kind, name] : sources)
            QTest::addRow("%s, team 0 holds the floor: it follows", name)
                << kind << false << Before::Held << "" << 0 << "1"
                << "";

        QTest::newRow("key during the check, free desk")
            << Kind::Keyboard << true << Before::Nothing << "1 Kunci 2" << -1 << ""
            << "";
        // Without the check this press would follow team 0, so the empty followers column shows
        // that the desk was passed by.
        QTest::newRow("controller during the check, team 0 holds the floor")
            << Kind::Controller << true << Before::Held << "1 Pengontrol 1 tombol 3" << 0 << ""
            << "";
        // With the check off, the same press is refused as BeforeReset; here nothing may be
        // refused.
        QTest::newRow("serial box during the check, made before a reset")
            << Kind::Serial << true << Before::ResetSince << "1 Serial /dev/ttyACM0" << -1 << ""
            << "";
        QTest::newRow("phone during the check, made before START")
            << Kind::Phone << true << Before::OpenedSince << "1 HP Beta" << -1 << ""
            << "";

        // A key comes in the order it was made: what was handled before it came before it.
        QTest::newRow("key dated before a reset handled before it: it counts")
            << Kind::Keyboard << false << Before::ResetSince << "" << 1 << ""
            << "";
        QTest::newRow("key dated before START handled before it: it counts")
            << Kind::Keyboard << false << Before::OpenedSince << "" << 1 << ""
            << "";
        for (const auto& [kind, name] : sources.mid(1)) {
            QTest::addRow("%s made before a reset: refused", name)
                << kind << false << Before::ResetSince << "" << -1 << ""
                << "1 BeforeReset";
            QTest::addRow("%s made before START: a false start", name)
                << kind << false << Before::OpenedSince << "" << -1 << ""
                << "1 FalseStart";
        }
    }

    void a_press_goes_to_the_check_or_to_the_desk()
    {
        QFETCH(PressSource::Kind, source);
        QFETCH(bool, checking);
        QFETCH(Before, before);

        Quiz quiz;
        quiz.set_teams({make_team(1, TEAMS[0]), make_team(2, TEAMS[1]), make_team(3, TEAMS[2])});
        FakeScheduler clock;
        BuzzerDesk desk(quiz, clock);
        BuzzerCheck check;
        PressRouter router(desk);
        router.set_check(&check);

        // Taken before the switch, as two cases advance the clock: there the press is handled 10
        // ms after it was made.
        const PressTime made = clock.now();
        switch (before) {
        case Before::Nothing:
            break;
        case Before::Held:
            // This press goes through the router too, so it must come before check.start(), or the
            // check would take it and team 0 would not win.
            router.press(0, made, PressSource::keyboard(0));
            QCOMPARE(desk.winner(), 0);
            break;
        case Before::ResetSince:
            clock.advance(10ms);
            desk.reset();
            break;
        case Before::OpenedSince: {
            // The rule is in force before the clock moves, so at the time in "made" the desk was
            // not yet open under it.
            ContestRules rules = quiz.rules();
            rules.buzz_only_while_running = true;
            quiz.set_rules(rules);
            clock.advance(10ms);
            desk.set_open(true);
            break;
        }
        }
        if (checking) check.start();

        QStringList lit;
        // Sender and receiver live in this thread, so the slot runs directly and "lit" is filled
        // by the time press() returns.
        connect(&check, &BuzzerCheck::pressed, &check, [&lit](int team, const QString& name) {
            lit << QStringLiteral("%1 %2").arg(team).arg(name);
        });
        // Created after the setup, so team 0's press under Held is not counted.
        QSignalSpy heard(&desk, &BuzzerDesk::heard);
        router.press(1, made, source_of(source));

        QTEST(lit.join(QStringLiteral(", ")), "lit");
        // The desk signals a press that wins, follows or is refused alike, so one signal is
        // expected in each row with the check off.
        QCOMPARE(heard.size(), checking ? 0 : 1);
        QTEST(desk.winner(), "winner");
        QStringList followers;
        for (const Quiz::LatePress& late : quiz.late_presses())
            followers << QString::number(late.team);
        QTEST(followers.join(QStringLiteral(", ")), "followers");
        QStringList refused;
        // Gives, for example, "1 BeforeReset": the team index, then the reason.
        for (const Quiz::RefusedPress& r : quiz.refused_presses())
            refused << QStringLiteral("%1 %2").arg(r.team).arg(name_of(r.why));
        QTEST(refused.join(QStringLiteral(", ")), "refused");
    }

    // The check ends: the next press of every source goes to the desk again.
    void the_desk_has_the_presses_back_once_the_check_stops()
    {
        Quiz quiz;
        quiz.set_teams({make_team(1, TEAMS[0]), make_team(2, TEAMS[1])});
        FakeScheduler clock;
        BuzzerDesk desk(quiz, clock);
        BuzzerCheck check;
        PressRouter router(desk);
        router.set_check(&check);
        // Counts both presses: one signal in the end means the check took the first and not the
        // second, which then wins at the desk.
        QSignalSpy taken(&check, &BuzzerCheck::pressed);
        check.start();
        router.press(1, clock.now(), PressSource::controller(0, 1));
        check.stop();
        router.press(1, clock.now(), PressSource::controller(0, 1));
        QCOMPARE(taken.size(), 1);
        QCOMPARE(desk.winner(), 1);
    }
};

// Runs on a QCoreApplication, so the test needs no display. The .moc include below it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(PressRouterTest)
#include "test_press_router.moc"
