// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The buzzer box on a serial port: its protocols, and SerialBuzzers on a desk of its own, with
// pseudo-terminals for the boxes. What the running program shows of the box (the foot's line,
// the warning, "Atur Bel", "Uji Bel", the command line) is test_buzzer_setup's.
#include "buzzers/controllers.h"
#include "buzzers/serial.h"
#include "buzzers/serial_protocol.h"
#include "support/desk.h"
#include "support/fake_box.h"
#include "support/keys.h"
#include "support/virtual_pad.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The box bound as "Atur Bel" leaves it in the settings.
void bind_in(QSettings& settings, const QString& port, const QString& protocol)
{
    settings.setValue(QStringLiteral("serial/port"), port);
    settings.setValue(QStringLiteral("serial/speed"), 115200);
    settings.setValue(QStringLiteral("serial/protocol"), protocol);
    settings.sync();
}

// A box bound before its buzzers started, on a desk whose keys buzz too.
struct Box {
    explicit Box(int teams = 4, const QString& protocol = QStringLiteral("digit"))
        : desk(teams)
    {
        bind_in(desk.settings, box.path(), protocol);
        serial = std::make_unique<SerialBuzzers>(desk.quiz, desk.router,
                                                 SerialOptions{&desk.settings, {}});
    }
    // Open, and the box told at once that every lamp is off; what it is told from here on is
    // what received() returns.
    bool connected()
    {
        const bool told = QTest::qWaitFor(
            [this] { return serial->connected() && box.received() == reset_message(); });
        box.forget_received();
        return told;
    }

    FakeBox box;
    Desk desk;
    std::unique_ptr<SerialBuzzers> serial;
};

} // namespace

class SerialTest : public QObject {
    Q_OBJECT

private slots:
    // What each protocol makes of a box's bytes, read at once or 50 ms apart.
    void the_decoder_reads_both_protocols_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QList<int>>("teams");
        using Reads = QList<QByteArray>;
        using Teams = QList<int>;
        QTest::newRow("every digit, 0 the tenth team")
            << "digit" << Reads{"1234567890"} << Teams{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("other bytes are passed over")
            << "digit" << Reads{QByteArray("a\xff\0-3\r\nB", 8)} << Teams{2};
        QTest::newRow("a team's repeats within 50 ms are one press")
            << "digit" << Reads{"1111", "1"} << Teams{0, 0};
        QTest::newRow("a flood of one team")
            << "digit" << Reads{QByteArray(10000, '2')} << Teams{1};
        QTest::newRow("lines B1 to B10") << "baris" << Reads{"B1\nB10\r\nB5\n"} << Teams{0, 9, 4};
        QTest::newRow("a box's own time is not read")
            << "baris" << Reads{"B3 123456\n", "B4 x\n"} << Teams{2, 3};
        QTest::newRow("a line may come in pieces") << "baris" << Reads{"B", "7", "\n"} << Teams{6};
        QTest::newRow("no such team, or not a press")
            << "baris" << Reads{"B0\nB11\nB\nb2\nB 2\nB02\nB-1\nB2x\n2\nHB1Z\n"} << Teams{};
        QTest::newRow("an overlong line is dropped whole")
            << "baris" << Reads{"B1" + QByteArray(40, ' ') + "\nB2\n"} << Teams{1};
        // MAX_LINE (16) bytes before the line's end are a line; one more is too long.
        QTest::newRow("a line of 16 bytes with the box's time is read")
            << "baris" << Reads{"B7 1234567890123\n"} << Teams{6};
        QTest::newRow("a line of 17 bytes is dropped whole, the next one read")
            << "baris" << Reads{"B8 12345678901234\nB2\n"} << Teams{1};
        QTest::newRow("garbage with no line end stays small, then a line")
            << "baris" << Reads{QByteArray(100000, 'x'), "\nB6\n"} << Teams{5};
        QTest::newRow("a digit box's bytes mean nothing as lines")
            << "baris" << Reads{"1234"} << Teams{};
    }
    void the_decoder_reads_both_protocols()
    {
        QFETCH(QString, protocol);
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QList<int>, teams);
        SerialDecoder decoder(*protocol_from_name(protocol));
        PressTime at{};
        QList<int> pressed;
        for (const QByteArray& read : reads) {
            for (const SerialPress& press : decoder.feed(read, at))
                pressed << press.team;
            at += SerialDecoder::DEBOUNCE;
        }
        QCOMPARE(pressed, teams);
    }

    // "B<n>.<p>": the team's player p, both from 1; any other form after the dot is no press,
    // never a press of the team alone.
    void a_line_names_a_player_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("team");
        QTest::addColumn<int>("player");
        QTest::newRow("B1.1") << QByteArray("B1.1") << 0 << 0;
        QTest::newRow("B10.10") << QByteArray("B10.10") << 9 << 9;
        QTest::newRow("B3.2 with the box's time") << QByteArray("B3.2 123456") << 2 << 1;
        QTest::newRow("B4, the team alone") << QByteArray("B4") << 3 << -1;
        QTest::newRow("B1.0") << QByteArray("B1.0") << -1 << -1;
        QTest::newRow("B1.11") << QByteArray("B1.11") << -1 << -1;
        QTest::newRow("B1.") << QByteArray("B1.") << -1 << -1;
        QTest::newRow("B1.2.3") << QByteArray("B1.2.3") << -1 << -1;
        QTest::newRow("B1.02") << QByteArray("B1.02") << -1 << -1;
        QTest::newRow("B1.-1") << QByteArray("B1.-1") << -1 << -1;
        QTest::newRow("B1.x") << QByteArray("B1.x") << -1 << -1;
        QTest::newRow("B1 .2") << QByteArray("B1 .2") << 0 << -1;
        QTest::newRow("B.2") << QByteArray("B.2") << -1 << -1;
        QTest::newRow("B11.1") << QByteArray("B11.1") << -1 << -1;
        QTest::newRow("B0.1") << QByteArray("B0.1") << -1 << -1;
    }
    void a_line_names_a_player()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, team);
        QFETCH(int, player);
        SerialDecoder decoder(SerialProtocol::Baris);
        const QList<SerialPress> pressed = decoder.feed(line + '\n', PressTime{});
        const QList<SerialPress> expected =
            team < 0 ? QList<SerialPress>() : QList<SerialPress>{SerialPress{team, player}};
        QCOMPARE(pressed, expected);
    }

    void the_debounce_is_per_team_and_50_ms()
    {
        SerialDecoder decoder(SerialProtocol::Digit);
        const PressTime t{};
        using Presses = QList<SerialPress>;
        QCOMPARE(decoder.feed("1", t), Presses{{0}});
        QCOMPARE(decoder.feed("12", t + 49ms), Presses{{1}});
        QCOMPARE(decoder.feed("1", t + 50ms), Presses{{0}});
    }

    void the_answers_on_the_port()
    {
        QCOMPARE(lamp_message(0), QByteArray("L1\n"));
        QCOMPARE(lamp_message(9), QByteArray("L10\n"));
        QCOMPARE(reset_message(), QByteArray("R\n"));
        QCOMPARE(open_message(), QByteArray("A\n"));
    }

    // A stream from the box, then a press of the last team as a marker: whatever the stream
    // pressed came first.
    void a_box_buzzes_and_lights_its_lamps_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("winner");
        // The winner's player: team 2 has Rina and Budi.
        QTest::addColumn<QString>("player");
        QTest::newRow("a digit") << "digit" << QByteArray("2") << 1 << "";
        QTest::newRow("garbage") << "digit" << QByteArray("\x01zz\xfe\n", 5) << 3 << "";
        QTest::newRow("a team the quiz does not have") << "digit" << QByteArray("7") << 3 << "";
        QTest::newRow("the team just past the last") << "baris" << QByteArray("B5\n") << 3 << "";
        QTest::newRow("a line") << "baris" << QByteArray("B3\n") << 2 << "";
        QTest::newRow("a line with the box's time") << "baris" << QByteArray("B1 99\n") << 0 << "";
        QTest::newRow("broken lines") << "baris" << QByteArray("B\nB44\nxB1\n") << 3 << "";
        QTest::newRow("a line of a team alone") << "baris" << QByteArray("B2\n") << 1 << "";
        QTest::newRow("a line naming a player") << "baris" << QByteArray("B2.2\n") << 1 << "Budi";
        QTest::newRow("a player past the roster")
            << "baris" << QByteArray("B2.3\n") << 1 << "";
        QTest::newRow("a broken player line") << "baris" << QByteArray("B2.\nB2.1.1\n") << 3 << "";
    }
    void a_box_buzzes_and_lights_its_lamps()
    {
        QFETCH(QString, protocol);
        QFETCH(QByteArray, stream);
        QFETCH(int, winner);
        QFETCH(QString, player);
        Box f(4, protocol);
        QCOMPARE(f.desk.quiz.set_roster(1, {{-1, QStringLiteral("Rina")}, {-1, QStringLiteral("Budi")}}),
                 players::Fault::None);
        QVERIFY(f.connected());
        f.box.forget_received();
        const QByteArray marker = protocol == QLatin1String("baris") ? "B4\n" : "4";
        QVERIFY(f.box.send(stream + marker));
        QTRY_VERIFY(f.desk.quiz.buzzer_locked());
        QCOMPARE(f.desk.quiz.buzzed_team(), winner);
        QCOMPARE(f.desk.quiz.player_name(winner, f.desk.quiz.buzzed_player()), player);
        QTRY_COMPARE(f.box.received(), lamp_message(winner));
        QCOMPARE(f.desk.buzzed.size(), 1);
        QVERIFY(f.desk.take_keys());
        press(" ");
        QTRY_COMPARE(f.box.received(), lamp_message(winner) + reset_message());
    }

    void a_flood_is_debounced_and_the_keys_still_buzz()
    {
        Box f(3);
        QVERIFY(f.connected());
        int forwarded = 0;
        QObject::connect(&f.desk.desk, &BuzzerDesk::placed, &f.desk.desk,
                         [&](int team, PressTime) { forwarded += team == 1; });
        QElapsedTimer took;
        took.start();
        QVERIFY(f.box.send(QByteArray(10000, '2')));
        QTRY_COMPARE(f.desk.quiz.buzzed_team(), 1);
        // While it floods, the operator resets and a key buzzes.
        QVERIFY(f.desk.take_keys());
        press(" ");
        press("1");
        QCOMPARE(f.desk.quiz.buzzed_team(), 0);
        // The flood goes on a while: no more of it than one press a debounce is let through.
        QTest::qWait(100);
        QVERIFY2(forwarded <= took.elapsed() / 50 + 2, qPrintable(QString::number(forwarded)));
    }

    // A key, a controller's button and a box in either order: the first press wins, once.
    void the_first_press_wins_across_a_key_a_controller_and_a_box_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("winner");
        QTest::newRow("box, key, button") << "bkc" << 0;
        QTest::newRow("key, box, button") << "kbc" << 1;
        QTest::newRow("button, box, key") << "cbk" << 2;
    }
    void the_first_press_wins_across_a_key_a_controller_and_a_box()
    {
        QFETCH(QString, order);
        QFETCH(int, winner);
        Box f(3);
        QVERIFY(f.connected());
        ControllerOptions options = virtual_controllers();
        options.settings = &f.desk.settings;
        ControllerBuzzers controllers(f.desk.quiz, f.desk.router, options);
        VirtualPad pad(controllers);
        QVERIFY(f.desk.take_keys());
        // Every press reaches the desk before the next source presses: the box's comes from its
        // reader's thread, in its own time.
        QSignalSpy heard(&f.desk.desk, &BuzzerDesk::heard);
        const auto heard_team = [&heard](int team) {
            return QTest::qWaitFor([&] {
                for (const QList<QVariant>& press : std::as_const(heard))
                    if (press.at(0).toInt() == team) return true;
                return false;
            });
        };
        for (const QChar source : order) {
            if (source == QLatin1Char('b')) {
                QVERIFY(f.box.send("1"));
                QVERIFY(heard_team(0));
            } else if (source == QLatin1Char('k')) {
                press("2");
                QVERIFY(heard_team(1));
            } else {
                pad.click(2);
                QVERIFY(heard_team(2));
            }
        }
        QCOMPARE(heard.size(), 3);
        QCOMPARE(f.desk.quiz.buzzed_team(), winner);
        QCOMPARE(f.desk.buzzed.size(), 1);
        QTRY_COMPARE(f.box.received().right(3), lamp_message(winner));
    }

    void binding_a_port_keeps_it_for_the_next_run()
    {
        FakeBox box;
        Desk d(2);
        {
            SerialBuzzers serial(d.quiz, d.router, {&d.settings, {}});
            serial.bind({box.path(), 9600, SerialProtocol::Baris});
            QTRY_VERIFY(serial.connected());
        }
        SerialBuzzers again(d.quiz, d.router, {&d.settings, {}});
        QTRY_VERIFY(again.connected());
        QCOMPARE(*again.binding(), (SerialBinding{box.path(), 9600, SerialProtocol::Baris}));
        QVERIFY(box.send("B2\n"));
        QTRY_COMPARE(d.quiz.buzzed_team(), 1);
    }

    // A press the old reader read, still on its way to this thread when the port changes, belongs
    // to the box let go of: it buzzes nobody, and the new box buzzes at once.
    void a_press_from_a_box_let_go_of_buzzes_nobody()
    {
        FakeBox first;
        FakeBox second;
        Desk d(3);
        SerialBuzzers serial(
            d.quiz, d.router,
            {&d.settings, SerialBinding{first.path(), 115200, SerialProtocol::Digit}});
        QTRY_VERIFY(serial.connected());
        QVERIFY(first.send("2"));
        // The reader's thread reads it while this one turns no loop: its report waits here.
        QThread::msleep(200);
        serial.bind({second.path(), 115200, SerialProtocol::Digit});
        QTRY_VERIFY(serial.connected());
        // The old report, queued before the new port was opened, has been handled.
        flush_events();
        QCOMPARE(d.quiz.buzzed_team(), -1);
        QVERIFY(d.buzzed.isEmpty());
        QVERIFY(second.send("3"));
        QTRY_COMPARE(d.quiz.buzzed_team(), 2);
    }

    // A port given for one run is opened in place of the one kept, which stays kept.
    void a_port_for_one_run_leaves_the_kept_one_alone()
    {
        FakeBox kept;
        FakeBox given;
        Desk d(2);
        bind_in(d.settings, kept.path(), QStringLiteral("digit"));
        SerialBuzzers serial(
            d.quiz, d.router,
            {&d.settings, SerialBinding{given.path(), 115200, SerialProtocol::Baris}});
        QTRY_VERIFY(serial.connected());
        QVERIFY(given.send("B2\n"));
        QTRY_COMPARE(d.quiz.buzzed_team(), 1);
        QCOMPARE(d.settings.value(QStringLiteral("serial/port")).toString(), kept.path());
    }
};

// Supplies main(), which creates the application object and runs the slots. The class with
// Q_OBJECT is defined in this source file, so its generated moc code has to be included below it.
QTEST_MAIN(SerialTest)
#include "test_serial.moc"
