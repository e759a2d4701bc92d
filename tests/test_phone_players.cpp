// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Siapa Anda?" on the phones of a team with players, on loopback through the raw client: the
// buttons each phone is given, the choice kept with its device key (over a reconnect and a
// restart), the choices refused, and the presses and answers that name the player.

#include "app/velundra_app.h"
#include "buzzers/phone_buzzers.h"
#include "screens/control_panel.h"
#include "screens/fit_label.h"
#include "screens/phone_list.h"
#include "support/fakes.h"
#include "support/question_files.h"
#include "support/raw_client.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QByteArray BANK = R"([
  {"tanya": "Siapa penemu lampu pijar?", "jawab": "Edison"},
  {"tanya": "Ibu kota Indonesia?", "jawab": "Jakarta", "jenis": "tulis", "waktu": 30}
])";
constexpr int WRITTEN = 1;
const QStringList SCHOOLS{QStringLiteral("SMA Negeri 1"), QStringLiteral("SMA Negeri 2"),
                          QStringLiteral("SMA Negeri 3")};

std::string from(int n)
{
    return "127.0.0." + std::to_string(2 + n);
}

QList<Quiz::RosterEntry> entries(const QStringList& names)
{
    QList<Quiz::RosterEntry> out;
    for (const QString& name : names)
        out.append({-1, name});
    return out;
}

QString last_refusal(const FakePhone& phone)
{
    const QList<QJsonObject> refusals = phone.refusals();
    if (refusals.isEmpty()) return {};
    return refusals.last().value(QStringLiteral("what")).toString() + QLatin1Char('/') +
           refusals.last().value(QStringLiteral("why")).toString();
}

// The program with its phones on loopback; team 1 has three players, team 2 one, team 3 none.
struct Hall {
    explicit Hall(const QString& state = {}, bool restarted = false)
    {
        const QString file = QDir(bank.path()).filePath(QStringLiteral("soal.json"));
        if (!write_file(file, BANK)) qFatal("cannot write the bank");
        if (state.isEmpty()) {
            f = std::make_unique<AppFixture>(SCHOOLS, nullptr, nullptr, file);
        } else {
            AppFixture::Restart restart{state, 0};
            restart.question_file = file;
            f = std::make_unique<AppFixture>(restart, SCHOOLS);
        }
        if (!restarted) {
            quiz().set_roster(0, entries({"Rina", "Budi", "Sari"}));
            quiz().set_roster(1, entries({"Tono"}));
        }
        phones = f->phones();
        phones->start(0);
    }
    std::unique_ptr<FakePhone> phone(int team, int address = 0, const QString& key = {})
    {
        auto p = std::make_unique<FakePhone>(phones->port(), phones->token(team), from(address));
        if (!key.isEmpty()) {
            p->leave();
            p->set_key(key);
            p->open();
        }
        if (!p->joined()) qWarning("a phone of team %d did not join", team);
        return p;
    }
    QString header() const
    {
        return f->app->control_panel()->findChild<FitLabel*>(QStringLiteral("lbl_buzz_control"))
            ->full_text();
    }
    Quiz& quiz() { return f->quiz(); }

    QTemporaryDir bank;
    std::unique_ptr<AppFixture> f;
    PhoneBuzzers* phones = nullptr;
};

} // namespace

class PhonePlayersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
    }

    // A phone of a team with players is asked who holds it; a press and an answer name the one
    // chosen, the header and "HP Tersambung" too; a phone of a team without players is asked
    // nothing and presses for its team alone.
    void a_phone_names_its_player()
    {
        Hall hall;
        auto rina = hall.phone(0);
        auto plain = hall.phone(2, 1);
        QTRY_COMPARE(rina->player_names(), (QStringList{"Rina", "Budi", "Sari"}));
        QCOMPARE(rina->chosen(), -1);
        rina->choose_player(0);
        QTRY_COMPARE(rina->chosen(), 0);
        QTRY_COMPARE(hall.phones->phones().value(0).player, QStringLiteral("Rina"));

        QString listed;
        QTimer::singleShot(0, this, [&] {
            auto* list = qobject_cast<PhoneList*>(QApplication::activeModalWidget());
            if (!list) return;
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("phone_row_player")))
                listed += label->text() + QLatin1Char('|');
            list->reject();
        });
        hall.f->app->control_panel()
            ->findChild<QAction*>(QStringLiteral("action_connected_phones"))
            ->trigger();
        QCOMPARE(listed, QStringLiteral("Rina||"));

        hall.quiz().show_question();
        rina->press();
        QTRY_COMPARE(hall.quiz().buzzed_team(), 0);
        QCOMPARE(hall.quiz().player_name(0, hall.quiz().buzzed_player()), QStringLiteral("Rina"));
        QTRY_COMPARE(hall.header(), QStringLiteral("BEL: SMA Negeri 1 — Rina"));
        hall.f->desk().reset();
        QTRY_VERIFY(!hall.quiz().buzzer_locked());
        plain->press();
        QTRY_COMPARE(hall.quiz().buzzed_team(), 2);
        QCOMPARE(hall.quiz().buzzed_player(), -1);
        QVERIFY(plain->players().isEmpty());

        hall.f->desk().reset();
        hall.quiz().next_question();
        hall.quiz().show_question();
        QTRY_COMPARE(rina->round().value(QStringLiteral("q")).toInt(-1), WRITTEN);
        rina->answer(WRITTEN, QStringLiteral("Jakarta"));
        QTRY_COMPARE(hall.quiz().round().answer(0).text, QStringLiteral("Jakarta"));
        QCOMPARE(hall.quiz().player_name(0, hall.quiz().round().answer(0).player),
                 QStringLiteral("Rina"));
    }

    // The choice is the device key's: a reconnect shows it, "Ganti" changes it for the next
    // press, another phone of the team keeps its own; a roster edit gives the phones their new
    // buttons, and a phone whose player left the roster is asked again.
    void the_choice_is_kept_and_changed()
    {
        Hall hall;
        auto phone = hall.phone(0);
        auto beside = hall.phone(0, 1);
        phone->choose_player(1);
        beside->choose_player(2);
        QTRY_COMPARE(phone->chosen(), 1);
        QTRY_COMPARE(beside->chosen(), 2);
        const QString key = phone->key();
        phone.reset();
        auto back = hall.phone(0, 0, key);
        QTRY_COMPARE(back->chosen(), 1);
        QCOMPARE(back->player_names().value(1), QStringLiteral("Budi"));
        back->choose_player(0);
        QTRY_COMPARE(back->chosen(), 0);
        QCOMPARE(beside->chosen(), 2);
        hall.quiz().show_question();
        back->press();
        QTRY_COMPARE(hall.quiz().buzzed_team(), 0);
        QCOMPARE(hall.quiz().player_name(0, hall.quiz().buzzed_player()), QStringLiteral("Rina"));

        // Budi goes, Sari moves up: her phone follows her, Rina's place is taken by Wati.
        const Team& team = hall.quiz().team(0);
        const int sari = team.players.at(2).id;
        QCOMPARE(hall.quiz().set_roster(0, {{sari, QStringLiteral("Sari")},
                                            {-1, QStringLiteral("Wati")}}),
                 players::Fault::None);
        QTRY_COMPARE(beside->player_names(), (QStringList{"Sari", "Wati"}));
        QTRY_COMPARE(beside->chosen(), 0);
        QTRY_COMPARE(back->chosen(), -1);

        // "Ganti Pemain": Joko takes Sari's place, and her phone with it.
        QCOMPARE(hall.quiz().substitute(0, 0, QStringLiteral("Joko")), players::Fault::None);
        QTRY_COMPARE(beside->player_names(), (QStringList{"Joko", "Wati"}));
        QTRY_COMPARE(beside->chosen(), 0);
        QTRY_COMPARE(hall.phones->phones().value(1).player + hall.phones->phones().value(0).player,
                     QStringLiteral("Joko"));
    }

    // Only a player on the roster of the team the phone joined for: another team's, a place
    // with nobody, and a message that is no place are refused and change nothing.
    void a_choice_is_refused_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("team");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("another team's player") << 0 << 2 << "player/team";
        QTest::newRow("a team that is not there") << 0 << 9 << "player/team";
        QTest::newRow("past the roster") << 3 << 0 << "player/range";
        QTest::newRow("past any roster") << 10 << 0 << "player/range";
        QTest::newRow("before the roster") << -1 << 0 << "player/range";
        QTest::newRow("its own team named") << 3 << 1 << "player/range";
    }
    void a_choice_is_refused()
    {
        QFETCH(int, position);
        QFETCH(int, team);
        QFETCH(QString, refusal);
        Hall hall;
        auto phone = hall.phone(0);
        phone->choose_player(2);
        QTRY_COMPARE(phone->chosen(), 2);
        phone->choose_player(position, team > 0 ? std::optional<int>(team) : std::nullopt);
        QTRY_COMPARE(last_refusal(*phone), refusal);
        QCOMPARE(phone->chosen(), 2);
        hall.quiz().show_question();
        phone->press();
        QTRY_COMPARE(hall.quiz().buzzed_team(), 0);
        QCOMPARE(hall.quiz().player_name(0, hall.quiz().buzzed_player()), QStringLiteral("Sari"));
    }

    // The choice is in phones.json: after a crash the same key comes back as the same player.
    void the_choice_comes_back_after_a_restart()
    {
        QTemporaryDir state;
        QString key;
        {
            Hall first(state.path());
            auto phone = first.phone(0);
            phone->choose_player(2);
            QTRY_COMPARE(phone->chosen(), 2);
            key = phone->key();
            first.f->app->recovery()->flush();
            first.phones->flush_files();
        }
        Hall again(state.path(), true);
        QCOMPARE(again.quiz().team(0).players.size(), 3);
        auto back = again.phone(0, 0, key);
        QTRY_COMPARE(back->chosen(), 2);
        again.quiz().show_question();
        back->press();
        QTRY_COMPARE(again.quiz().buzzed_team(), 0);
        QCOMPARE(again.quiz().player_name(0, again.quiz().buzzed_player()), QStringLiteral("Sari"));
    }
};

QTEST_MAIN(PhonePlayersTest)
#include "test_phone_players.moc"
