// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/buzzer_setup.h"
#include "app/command_line.h"
#include "buzzers/buzzer_check.h"
#include "buzzers/press_router.h"
#include "buzzers/serial.h"
#include "buzzers/serial_protocol.h"
#include "quiz/buzzer_desk.h"
#include "quiz/scheduler.h"
#include "screens/buzzer_check_panel.h"
#include "screens/buzzer_dialog.h"
#include "screens/control_panel.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/fake_box.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/virtual_pad.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A settings file that binds the box, as "Atur Bel" would have left it.
QString settings_binding(const QTemporaryDir& dir, const QString& port, const QString& protocol)
{
    const QString file = dir.filePath(QStringLiteral("velundra.conf"));
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("serial/port"), port);
    settings.setValue(QStringLiteral("serial/speed"), 115200);
    settings.setValue(QStringLiteral("serial/protocol"), protocol);
    settings.sync();
    return file;
}

// A running program with the box bound before it started.
struct BoxFixture {
    explicit BoxFixture(int teams = 4, const QString& protocol = QStringLiteral("digit"))
        : app(team_names(teams), nullptr, nullptr, {},
              settings_binding(settings_dir, box.path(), protocol))
    {
    }
    // Open, and the box told at once that every lamp is off; what it is told from here on is
    // what received() returns.
    bool connected()
    {
        const bool told = QTest::qWaitFor(
            [this] { return app.app->serial()->connected() && box.received() == reset_message(); });
        box.forget_received();
        return told;
    }
    QString status() const { return app.ui.status(ControlPanel::Status::Serial); }

    FakeBox box;
    QTemporaryDir settings_dir;
    AppFixture app;
};

bool has_panel(QWidget* window)
{
    return window->findChild<BuzzerCheckPanel*>() != nullptr;
}

BuzzerCheckPanel* panel_of(QWidget* window)
{
    return window->findChild<BuzzerCheckPanel*>();
}

} // namespace

class SerialTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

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
            pressed << decoder.feed(read, at);
            at += SerialDecoder::DEBOUNCE;
        }
        QCOMPARE(pressed, teams);
    }

    void the_debounce_is_per_team_and_50_ms()
    {
        SerialDecoder decoder(SerialProtocol::Digit);
        const PressTime t{};
        QCOMPARE(decoder.feed("1", t), QList<int>{0});
        QCOMPARE(decoder.feed("12", t + 49ms), QList<int>{1});
        QCOMPARE(decoder.feed("1", t + 50ms), QList<int>{0});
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
        QTest::newRow("a digit") << "digit" << QByteArray("2") << 1;
        QTest::newRow("garbage") << "digit" << QByteArray("\x01zz\xfe\n", 5) << 3;
        QTest::newRow("a team the quiz does not have") << "digit" << QByteArray("7") << 3;
        QTest::newRow("the team just past the last") << "baris" << QByteArray("B5\n") << 3;
        QTest::newRow("a line") << "baris" << QByteArray("B3\n") << 2;
        QTest::newRow("a line with the box's time") << "baris" << QByteArray("B1 99\n") << 0;
        QTest::newRow("broken lines") << "baris" << QByteArray("B\nB44\nxB1\n") << 3;
    }
    void a_box_buzzes_and_lights_its_lamps()
    {
        QFETCH(QString, protocol);
        QFETCH(QByteArray, stream);
        QFETCH(int, winner);
        BoxFixture f(4, protocol);
        QVERIFY(f.connected());
        f.box.forget_received();
        const QByteArray marker = protocol == QLatin1String("baris") ? "B4\n" : "4";
        QVERIFY(f.box.send(stream + marker));
        QTRY_VERIFY(f.app.quiz().buzzer_locked());
        QCOMPARE(f.app.quiz().buzzed_team(), winner);
        QTRY_COMPARE(f.box.received(), lamp_message(winner));
        QCOMPARE(buzzes(f.app), 1);
        activate(f.app.ui.root);
        press(" ");
        QTRY_COMPARE(f.box.received(), lamp_message(winner) + reset_message());
    }

    void a_box_hears_when_the_buzzers_open_data()
    {
        QTest::addColumn<bool>("only_while_running");
        QTest::newRow("buzzers open only while the countdown runs: A") << true;
        QTest::newRow("buzzers always open: nothing") << false;
    }
    void a_box_hears_when_the_buzzers_open()
    {
        QFETCH(bool, only_while_running);
        BoxFixture f;
        QVERIFY(f.connected());
        ContestRules rules = f.app.quiz().rules();
        rules.buzz_only_while_running = only_while_running;
        f.app.quiz().set_rules(rules);
        f.app.countdown().set_timer(10);
        f.app.countdown().start_timer();
        // A press after it: what the box was told before the lamp is all it was told.
        QVERIFY(f.box.send("2"));
        QTRY_VERIFY(f.box.received().endsWith(lamp_message(1)));
        QCOMPARE(f.box.received(),
                 (only_while_running ? open_message() : QByteArray()) + lamp_message(1));
    }

    void a_flood_is_debounced_and_the_keys_still_buzz()
    {
        BoxFixture f(3);
        QVERIFY(f.connected());
        int forwarded = 0;
        QObject::connect(&f.app.app->desk(), &BuzzerDesk::placed, &f.app.app->desk(),
                         [&](int team, PressTime) { forwarded += team == 1; });
        QElapsedTimer took;
        took.start();
        QVERIFY(f.box.send(QByteArray(10000, '2')));
        QTRY_COMPARE(f.app.quiz().buzzed_team(), 1);
        // While it floods, the operator resets and a key buzzes.
        activate(f.app.ui.root);
        press(" ");
        press("1");
        QCOMPARE(f.app.quiz().buzzed_team(), 0);
        QTest::qWait(100);
        QVERIFY2(forwarded <= took.elapsed() / 50 + 2, qPrintable(QString::number(forwarded)));
    }

    void a_box_unplugged_mid_stream_comes_back()
    {
        BoxFixture f(3);
        QVERIFY(f.connected());
        QVERIFY(!f.status().contains(QStringLiteral("tidak terhubung")));
        QVERIFY(f.box.send("1"));
        QTRY_COMPARE(f.app.quiz().buzzed_team(), 0);
        QVERIFY(f.box.send("B2B2"));
        f.box.unplug();
        QTRY_VERIFY(!f.app.app->serial()->connected());
        QVERIFY(f.status().contains(f.box.path()));
        QVERIFY(f.status().endsWith(QStringLiteral("(tidak terhubung)")));
        QCOMPARE(f.app.ui.warning(ControlPanel::Warning::Serial),
                 QStringLiteral("Kotak bel terlepas: ") + f.box.path());
        // Nothing buzzes and nothing is lost while it is away.
        activate(f.app.ui.root);
        press(" ");
        press("3");
        QCOMPARE(f.app.quiz().buzzed_team(), 2);

        f.box.plug();
        QTRY_VERIFY_WITH_TIMEOUT(f.app.app->serial()->connected(), 5000);
        QTRY_VERIFY(!f.status().contains(QStringLiteral("tidak terhubung")));
        QCOMPARE(f.app.ui.warning(ControlPanel::Warning::Serial), QString());
        // A box plugged in again shows the lock as it stands.
        QTRY_COMPARE(f.box.received(), lamp_message(2));
        press(" ");
        QVERIFY(f.box.send("2"));
        QTRY_COMPARE(f.app.quiz().buzzed_team(), 1);
    }

    void a_box_missing_at_start_is_opened_when_it_comes()
    {
        FakeBox box;
        const QString path = box.path();
        box.unplug();
        QFile::remove(path);
        QTemporaryDir settings_dir;
        AppFixture f(team_names(3), nullptr, nullptr, {},
                     settings_binding(settings_dir, path, QStringLiteral("digit")));
        QTRY_VERIFY(f.ui.status(ControlPanel::Status::Serial).endsWith("(tidak terhubung)"));
        box.plug();
        QTRY_VERIFY_WITH_TIMEOUT(f.app->serial()->connected(), 5000);
        QVERIFY(box.send("3"));
        QTRY_COMPARE(f.quiz().buzzed_team(), 2);
    }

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
        BoxFixture f(3);
        QVERIFY(f.connected());
        VirtualPad pad(f.app.controllers());
        activate(f.app.ui.root);
        for (const QChar source : order) {
            if (source == QLatin1Char('b')) {
                QVERIFY(f.box.send("1"));
                QTRY_VERIFY(f.app.quiz().buzzer_locked());
            } else if (source == QLatin1Char('k')) {
                press("2");
            } else {
                pad.click(2);
            }
        }
        QTest::qWait(50);
        QCOMPARE(f.app.quiz().buzzed_team(), winner);
        QCOMPARE(buzzes(f.app), 1);
        QTRY_COMPARE(f.box.received().right(3), lamp_message(winner));
    }

    // Every source names itself on both windows' tiles; nothing buzzes, nothing sounds, and
    // the box's lamps go round.
    void the_buzzer_check_lights_every_source_and_buzzes_nobody()
    {
        BoxFixture f(4);
        QVERIFY(f.connected());
        VirtualPad pad(f.app.controllers());
        activate(f.app.ui.root);
        f.box.forget_received();
        press(Qt::Key_F9);
        QVERIFY(f.app.buzzer_check()->running());
        QVERIFY(has_panel(f.app.ui.root));
        QVERIFY(has_panel(f.app.ui.display_window));
        QCOMPARE(panel_of(f.app.ui.root)->geometry(), f.app.ui.root->rect());

        press("1");
        pad.click(1);
        QVERIFY(f.box.send("3"));
        QTRY_VERIFY(panel_of(f.app.ui.root)->lit(2));
        for (QWidget* window : {static_cast<QWidget*>(f.app.ui.root), f.app.ui.display_window}) {
            BuzzerCheckPanel* shown = panel_of(window);
            QCOMPARE(shown->source(0), QStringLiteral("Kunci 1"));
            QCOMPARE(shown->source(1), QStringLiteral("Pengontrol 1 tombol 2"));
            QCOMPARE(shown->source(2), QStringLiteral("Serial ") + f.box.path());
            QVERIFY(!shown->lit(3));
            QCOMPARE(shown->source(3), QString());
        }
        QVERIFY(!f.app.quiz().buzzer_locked());
        QVERIFY(f.app.cues.played.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(f.box.received().startsWith("L1\nL2\nL3\nL4\nL1\n"), 5000);

        press(Qt::Key_Escape);
        QVERIFY(!f.app.buzzer_check()->running());
        QVERIFY(!has_panel(f.app.ui.root));
        QVERIFY(!has_panel(f.app.ui.display_window));
        QTRY_VERIFY(f.box.received().endsWith("R\n"));
        // The next digit buzzes for real.
        QVERIFY(has_keys(f.app.ui.root));
        press("2");
        QCOMPARE(f.app.quiz().buzzed_team(), 1);
        QCOMPARE(buzzes(f.app), 1);
    }

    void f9_ends_the_check_too()
    {
        AppFixture f(team_names(2));
        activate(f.ui.root);
        press(Qt::Key_F9);
        QVERIFY(has_panel(f.ui.root));
        press(Qt::Key_F9);
        QVERIFY(!has_panel(f.ui.root));
        QVERIFY(!f.buzzer_check()->running());
        QVERIFY(!f.ui.action("action_buzzer_check")->isChecked());
    }

    void the_dialog_shows_the_box_and_lets_go_of_it()
    {
        BoxFixture f(2, QStringLiteral("baris"));
        QVERIFY(f.connected());
        activate(f.app.ui.root);
        press(Qt::Key_F2);
        QPointer<BuzzerDialog> dialog = f.app.ui.root->findChild<BuzzerDialog*>();
        QVERIFY(dialog);
        auto* bound = dialog->findChild<QLabel*>(QStringLiteral("serial_binding"));
        QCOMPARE(bound->text(), f.box.path() + QStringLiteral(", 115200 bps, Baris"));
        f.box.unplug();
        QTRY_COMPARE(bound->text(),
                     f.box.path() + QStringLiteral(", 115200 bps, Baris (tidak terhubung)"));
        dialog->findChild<QPushButton*>(QStringLiteral("serial_unbind"))->click();
        QCOMPARE(bound->text(), QString::fromUtf8(style::TEXT_SERIAL_NONE));
        QVERIFY(!f.app.settings->contains(QStringLiteral("serial/port")));
        QCOMPARE(f.status(), QString());
        dialog->close();
    }

    // The list is the system's; here it is given the box, as if the system had listed it.
    void the_dialog_binds_a_listed_port_with_its_speed_and_protocol()
    {
        FakeBox box;
        AppFixture f(team_names(3));
        activate(f.ui.root);
        press(Qt::Key_F2);
        QPointer<BuzzerDialog> dialog = f.ui.root->findChild<BuzzerDialog*>();
        QVERIFY(dialog);
        dialog->show_serial({{QStringLiteral("ttyS9"), QStringLiteral("Port lain")},
                             {box.path(), QStringLiteral("Kotak & <b>bel</b>")}},
                            {9600, 19200, 38400, 57600, 115200}, {"Digit", "Baris"});
        auto* ports = dialog->findChild<QComboBox*>(QStringLiteral("serial_port"));
        QCOMPARE(ports->itemText(1), box.path() + QStringLiteral(" — Kotak & <b>bel</b>"));
        ports->setCurrentIndex(1);
        dialog->findChild<QComboBox*>(QStringLiteral("serial_speed"))->setCurrentIndex(1);
        dialog->findChild<QComboBox*>(QStringLiteral("serial_protocol"))->setCurrentIndex(1);
        dialog->findChild<QPushButton*>(QStringLiteral("serial_bind"))->click();
        QTRY_VERIFY(f.app->serial()->connected());
        QCOMPARE(*f.app->serial()->binding(),
                 (SerialBinding{box.path(), 19200, SerialProtocol::Baris}));
        QCOMPARE(f.settings->value(QStringLiteral("serial/speed")).toInt(), 19200);
        QCOMPARE(f.settings->value(QStringLiteral("serial/protocol")).toString(),
                 QStringLiteral("baris"));
        QTRY_COMPARE(dialog->findChild<QLabel*>(QStringLiteral("serial_binding"))->text(),
                     box.path() + QStringLiteral(", 19200 bps, Baris"));
        dialog->close();
        QVERIFY(box.send("B3\n"));
        QTRY_COMPARE(f.quiz().buzzed_team(), 2);
    }

    void binding_a_port_keeps_it_for_the_next_run()
    {
        FakeBox box;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("velundra.conf"));
        {
            AppFixture f(team_names(2), nullptr, nullptr, {}, file);
            f.app->serial()->bind({box.path(), 9600, SerialProtocol::Baris});
            QTRY_VERIFY(f.app->serial()->connected());
        }
        AppFixture again(team_names(2), nullptr, nullptr, {}, file);
        QTRY_VERIFY(again.app->serial()->connected());
        QCOMPARE(*again.app->serial()->binding(),
                 (SerialBinding{box.path(), 9600, SerialProtocol::Baris}));
        QVERIFY(box.send("B2\n"));
        QTRY_COMPARE(again.quiz().buzzed_team(), 1);
    }

    // A press the old reader read, still on its way to this thread when the port changes, belongs
    // to the box let go of: it buzzes nobody, and the new box buzzes at once.
    void a_press_from_a_box_let_go_of_buzzes_nobody()
    {
        FakeBox first;
        FakeBox second;
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("velundra.conf")), QSettings::IniFormat);
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {}), make_team(3, {})});
        QtScheduler clock;
        BuzzerDesk desk(quiz, clock);
        PressRouter presses(desk);
        SerialBuzzers serial(quiz, presses,
                             {&settings, SerialBinding{first.path(), 115200, SerialProtocol::Digit}});
        QTRY_VERIFY(serial.connected());
        QVERIFY(first.send("2"));
        // The reader's thread reads it while this one turns no loop: its report waits here.
        QThread::msleep(200);
        serial.bind({second.path(), 115200, SerialProtocol::Digit});
        QTRY_VERIFY(serial.connected());
        QTest::qWait(50);
        QCOMPARE(quiz.buzzed_team(), -1);
        QVERIFY(second.send("3"));
        QTRY_COMPARE(quiz.buzzed_team(), 2);
    }

    void the_command_line_binds_a_port_for_one_run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("says");
        QTest::newRow("a port") << QStringList{"--serial", "/dev/pts/3"} << "/dev/pts/3" << 115200
                                << "Digit"
                                << "";
        QTest::newRow("a port and its speed")
            << QStringList{"--serial=/dev/ttyUSB0:9600", "kuis.json"} << "/dev/ttyUSB0" << 9600
            << "Digit"
            << "";
        QTest::newRow("the line protocol")
            << QStringList{"--serial", "ttyACM0", "--serial-protocol", "BARIS"} << "ttyACM0"
            << 115200 << "Baris"
            << "";
        QTest::newRow("a speed out of range")
            << QStringList{"--serial", "ttyACM0:300"} << "" << 0 << ""
            << "velundra: the serial speed 300 is not one of 9600, 19200, 38400, 57600, 115200";
        QTest::newRow("no port") << QStringList{"--serial", ":9600"} << "" << 0 << ""
                                 << "velundra: the serial port's name is empty";
        QTest::newRow("an unknown protocol")
            << QStringList{"--serial", "ttyACM0", "--serial-protocol", "hb"} << "" << 0 << ""
            << "velundra: unknown serial protocol 'hb': digit or baris";
        QTest::newRow("a protocol with no port")
            << QStringList{"--serial-protocol", "baris"} << "" << 0 << ""
            << "velundra: --serial-protocol needs --serial";
        QTest::newRow("two ports") << QStringList{"--serial", "a", "--serial", "b"} << "" << 0 << ""
                                   << "velundra: only one serial port can be given";
    }
    void the_command_line_binds_a_port_for_one_run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, port);
        QFETCH(int, speed);
        QFETCH(QString, protocol);
        QFETCH(QString, says);
        const CommandLine line = parse_command_line(arguments);
        QCOMPARE(line.message.section(QLatin1Char('\n'), 0, 0), says);
        if (!says.isEmpty()) {
            QCOMPARE(line.exit_status.value_or(-1), 2);
            return;
        }
        QVERIFY(!line.exit_status);
        QVERIFY(line.serial);
        QCOMPARE(line.serial->port, port);
        QCOMPARE(line.serial->speed, speed);
        QCOMPARE(protocol_name(line.serial->protocol), protocol);
    }

    void the_help_names_the_serial_options()
    {
        const CommandLine line = parse_command_line({QStringLiteral("--help")});
        QVERIFY(line.message.contains(QLatin1String("--serial <PORT[:SPEED]>")));
        QVERIFY(line.message.contains(QLatin1String("--serial-protocol <digit|baris>")));
    }

    // A port given for one run is opened in place of the one kept, which stays kept.
    void a_port_for_one_run_leaves_the_kept_one_alone()
    {
        FakeBox kept;
        FakeBox given;
        QTemporaryDir dir;
        const QString file = settings_binding(dir, kept.path(), QStringLiteral("digit"));
        QSettings settings(file, QSettings::IniFormat);
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {})});
        QtScheduler clock;
        BuzzerDesk desk(quiz, clock);
        PressRouter presses(desk);
        SerialBuzzers serial(
            quiz, presses, {&settings, SerialBinding{given.path(), 115200, SerialProtocol::Baris}});
        QTRY_VERIFY(serial.connected());
        QVERIFY(given.send("B2\n"));
        QTRY_COMPARE(quiz.buzzed_team(), 1);
        QCOMPARE(settings.value(QStringLiteral("serial/port")).toString(), kept.path());
    }
};

QTEST_MAIN(SerialTest)
#include "test_serial.moc"
