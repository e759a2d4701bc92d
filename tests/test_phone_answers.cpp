// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Written and multiple-choice answers and secret stakes from the phones, on loopback through the
// raw client: what every phone is shown, what it may send, what the quiz takes of it, and what
// comes back after a crash.

#include "app/browser_screen.h"
#include "app/viewer_token.h"
#include "buzzers/phone_buzzers.h"
#include "buzzers/phone_session.h"
#include "quiz/history.h"
#include "quiz/recovery.h"
#include "screens/control_panel.h"
#include "support/fakes.h"
#include "support/question_files.h"
#include "support/raw_client.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A buzzer question, a written one, a choice, and a buzzer question again.
const QByteArray BANK = R"([
  {"tanya": "Siapa penemu lampu pijar?", "jawab": "Edison"},
  {"tanya": "Ibu kota <b>Indonesia</b>?", "jawab": "Jakarta", "jenis": "tulis", "waktu": 30},
  {"tanya": "Ibu kota Jawa Barat?", "jenis": "pilihan",
   "pilihan": ["Jakarta", "Bandung", "Surabaya", "Medan"], "jawab": "B"},
  {"tanya": "Berapa 7 × 8?", "jawab": "56"}
])";
constexpr int WRITTEN = 1;
constexpr int CHOICE = 2;

std::string from(int n)
{
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// The program with the bank above and its phones on loopback, as the operator starts them.
struct Hall {
    // The bank is written in a folder of its own, or in folder when one is given.
    explicit Hall(const QStringList& names = team_names(3),
                  std::optional<AppFixture::Restart> restart = std::nullopt,
                  const QString& folder = {})
        : bank_dir(std::make_unique<QTemporaryDir>())
    {
        const QString file = QDir(folder.isEmpty() ? bank_dir->path() : folder)
                                 .filePath(QStringLiteral("soal.json"));
        if (!write_file(file, BANK)) qFatal("cannot write the bank");
        if (restart) {
            restart->question_file = file;
            f = std::make_unique<AppFixture>(*restart, names);
        } else {
            f = std::make_unique<AppFixture>(names, nullptr, nullptr, file);
        }
        phones = f->phones();
        phones->start(0);
        port = phones->port();
    }

    std::unique_ptr<FakePhone> phone(int team, int address = 0)
    {
        auto p = std::make_unique<FakePhone>(port, phones->token(team), from(address));
        if (!p->joined()) qWarning("a phone of team %d did not join", team);
        return p;
    }
    Quiz& quiz() { return f->quiz(); }
    AnswerRound& round() { return f->quiz().round(); }
    // The cursor to the question, and "TAMPILKAN SOAL".
    void open(int question)
    {
        while (quiz().current_q_index() < question)
            quiz().next_question();
        quiz().show_question();
    }

    std::unique_ptr<QTemporaryDir> bank_dir;
    std::unique_ptr<AppFixture> f;
    PhoneBuzzers* phones = nullptr;
    quint16 port = 0;
};

bool open_on(const FakePhone& phone, int question)
{
    return phone.round().value(QStringLiteral("q")).toInt(-1) == question &&
           phone.round().value(QStringLiteral("open")).toBool();
}

QString last_refusal(const FakePhone& phone)
{
    const QList<QJsonObject> refusals = phone.refusals();
    if (refusals.isEmpty()) return {};
    const QJsonObject& r = refusals.last();
    return r.value(QStringLiteral("what")).toString() + QLatin1Char('/') +
           r.value(QStringLiteral("why")).toString();
}

std::string json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

class PhoneAnswersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        RawClient::pump = [] { QCoreApplication::processEvents(); };
    }

    // The whole way of a written question: the phones are shown it as it opens, each team's
    // answer is its last one, every phone of the team shows it, the buzzers are closed and a
    // press is no false start, an answer after the close is refused and kept as late, "Buka
    // Lagi" opens the phones again, and the next buzzer question buzzes.
    void a_written_round_on_the_phones()
    {
        Hall h;
        auto first = h.phone(0, 0);
        auto second = h.phone(0, 1);
        auto other = h.phone(1, 2);
        QTRY_COMPARE(first->round().value(QStringLiteral("kind")).toString(),
                     QStringLiteral("none"));

        h.open(WRITTEN);
        for (FakePhone* p : {first.get(), second.get(), other.get()})
            QTRY_VERIFY(open_on(*p, WRITTEN));
        QCOMPARE(first->round().value(QStringLiteral("kind")).toString(), QStringLiteral("tulis"));
        QCOMPARE(first->round().value(QStringLiteral("question")).toString(),
                 QStringLiteral("Ibu kota <b>Indonesia</b>?"));
        QCOMPARE(first->round().value(QStringLiteral("options")).toArray().size(), 0);

        first->answer(WRITTEN, QStringLiteral("Jakarta"));
        QTRY_COMPARE(h.round().answer(0).text, QStringLiteral("Jakarta"));
        QTRY_COMPARE(second->answer_text(), QStringLiteral("Jakarta"));
        QTRY_COMPARE(first->answer_text(), QStringLiteral("Jakarta"));
        // The other phone of the team changes it: the last one counts, on both.
        second->answer(WRITTEN, QStringLiteral("Bandung"));
        QTRY_COMPARE(h.round().answer(0).text, QStringLiteral("Bandung"));
        QTRY_COMPARE(first->answer_text(), QStringLiteral("Bandung"));
        QTRY_COMPARE(second->answer_text(), QStringLiteral("Bandung"));
        // Another team's phones never hear it.
        QVERIFY(!other->team_answer().value(QStringLiteral("given")).toBool());

        // A press while every team answers: nobody buzzes, and it is no false start.
        other->press();
        QTRY_COMPARE(h.phones->counts().presses, 1);
        QTRY_VERIFY2(
            h.f->ui.lbl_late_control->text().contains(QStringLiteral("saat semua tim menjawab")),
            qPrintable(h.f->ui.lbl_late_control->text()));
        QCOMPARE(h.quiz().buzzed_team(), -1);

        QVERIFY(h.round().close());
        for (FakePhone* p : {first.get(), second.get(), other.get()})
            QTRY_VERIFY(!p->round().value(QStringLiteral("open")).toBool(true));
        first->answer(WRITTEN, QStringLiteral("Surabaya"));
        QTRY_COMPARE(last_refusal(*first), QStringLiteral("answer/late"));
        QCOMPARE(h.round().answer(0).text, QStringLiteral("Bandung"));
        QCOMPARE(h.round().round_of(WRITTEN)->answers.at(0).late_text, QStringLiteral("Surabaya"));
        QCOMPARE(second->answer_text(), QStringLiteral("Bandung"));

        QVERIFY(h.round().reopen());
        QTRY_VERIFY(open_on(*first, WRITTEN));
        first->answer(WRITTEN, QStringLiteral("Surabaya"));
        QTRY_COMPARE(second->answer_text(), QStringLiteral("Surabaya"));

        // An answer to the round the phone showed, once the cursor has left it, is late there.
        h.quiz().next_question();
        h.quiz().next_question();
        QTRY_COMPARE(first->round().value(QStringLiteral("kind")).toString(),
                     QStringLiteral("none"));
        other->answer(WRITTEN, QStringLiteral("Medan"));
        QTRY_COMPARE(last_refusal(*other), QStringLiteral("answer/late"));
        QVERIFY(!h.round().round_of(WRITTEN)->answers.at(1).given);
        // The next buzzer question: the phone that pressed during the round buzzes at once.
        h.quiz().show_question();
        QVERIFY(other->sync(1));
        other->press();
        QTRY_COMPARE(h.quiz().buzzed_team(), 1);
        QTRY_COMPARE(other->state(), QStringLiteral("won"));
    }

    void a_choice_round_on_the_phones()
    {
        Hall h;
        auto phone = h.phone(0);
        h.open(CHOICE);
        QTRY_VERIFY(open_on(*phone, CHOICE));
        const QJsonArray options = phone->round().value(QStringLiteral("options")).toArray();
        QStringList shown;
        for (const QJsonValue& option : options)
            shown << option[QStringLiteral("letter")].toString() + QLatin1Char(' ') +
                         option[QStringLiteral("text")].toString();
        QCOMPARE(shown, (QStringList{"A Jakarta", "B Bandung", "C Surabaya", "D Medan"}));
        QCOMPARE(phone->round().value(QStringLiteral("kind")).toString(),
                 QStringLiteral("pilihan"));

        phone->choose(CHOICE, 1);
        QTRY_COMPARE(h.round().answer(0).option, 1);
        QCOMPARE(h.round().answer(0).mark, marking::Mark::Right);
        QTRY_COMPARE(phone->team_answer().value(QStringLiteral("option")).toInt(), 1);
        QCOMPARE(phone->answer_text(), QStringLiteral("Bandung"));
        // No such option: refused, the answer stays.
        phone->choose(CHOICE, 4);
        QTRY_COMPARE(last_refusal(*phone), QStringLiteral("answer/unfit"));
        QCOMPARE(h.round().answer(0).option, 1);
        // The same option again changes nothing and says so to the phone.
        phone->forget_answers();
        phone->choose(CHOICE, 1);
        QTRY_COMPARE(phone->team_answer().value(QStringLiteral("option")).toInt(), 1);
        QVERIFY(phone->refusals().isEmpty());
    }

    // What a phone may send as an answer, whatever the page would: each row sends one message
    // from team 2's phone ("team": 1 in every one of them, which is team 1's number), and says
    // what team 2's answer is then ("" for none), the refusal the phone hears ("" for none), how
    // many messages are counted as malformed, and whether the phone is still joined.
    void hostile_answers_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("malformed");
        QTest::addColumn<bool>("joined");
        const auto text = [](const QString& given) {
            return QByteArray::fromStdString(
                json({{"type", "answer"}, {"q", WRITTEN}, {"team", 1}, {"text", given}}));
        };
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("plain") << text("Jakarta") << "Jakarta"
                               << "" << 0 << true;
        QTest::newRow("markup, shown as typed")
            << text("<b>Jakarta</b> &amp;") << "<b>Jakarta</b> &amp;"
            << "" << 0 << true;
        QTest::newRow("a formula, kept for the results' own guard")
            << text("=HYPERLINK(\"http://x\")") << "=HYPERLINK(\"http://x\")"
            << "" << 0 << true;
        QTest::newRow("control characters and line breaks")
            << text(QString::fromUtf8("Ja\x07kar\nta\x1b[2J")) << "Jakar ta[2J"
            << "" << 0 << true;
        QTest::newRow("direction overrides and isolates")
            << text(QString::fromUtf8("\xE2\x80\xAE"
                                      "atrakaJ\xE2\x81\xA6x\xE2\x81\xA9"))
            << "atrakaJx"
            << "" << 0 << true;
        QTest::newRow("nothing left once cleaned")
            << text(QString::fromUtf8("\x01\xE2\x80\x8F ")) << ""
            << "answer/unfit" << 0 << true;
        QTest::newRow("200 characters, emoji each")
            << text(emoji.repeated(200)) << emoji.repeated(200) << "" << 0 << true;
        QTest::newRow("201 characters") << text(QString(201, QLatin1Char('x'))) << ""
                                        << "answer/unfit" << 0 << true;
        // Larger than any answer's message: the socket is closed, as for any message too large.
        QTest::newRow("10 000 characters") << text(QString(10000, QLatin1Char('x'))) << ""
                                           << "" << 0 << false;
        QTest::newRow("a question the phone never showed")
            << QByteArray(R"({"type":"answer","q":0,"text":"Edison"})") << ""
            << "answer/none" << 0 << true;
        QTest::newRow("no question") << QByteArray(R"({"type":"answer","text":"Jakarta"})") << ""
                                     << "" << 1 << true;
        QTest::newRow("a question that is no whole number")
            << QByteArray(R"({"type":"answer","q":1.5,"text":"Jakarta"})") << ""
            << "" << 1 << true;
        QTest::newRow("a negative question")
            << QByteArray(R"({"type":"answer","q":-1,"text":"Jakarta"})") << ""
            << "" << 1 << true;
        QTest::newRow("a text that is no text")
            << QByteArray(R"({"type":"answer","q":1,"text":["Jakarta"]})") << ""
            << "" << 1 << true;
        QTest::newRow("a text and an option")
            << QByteArray(R"({"type":"answer","q":1,"text":"Jakarta","option":0})") << ""
            << "" << 1 << true;
    }

    void hostile_answers()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, answer);
        QFETCH(QString, refusal);
        QFETCH(int, malformed);
        QFETCH(bool, joined);
        Hall h;
        auto mine = h.phone(2, 0);
        auto theirs = h.phone(1, 1);
        h.open(WRITTEN);
        QTRY_VERIFY(open_on(*mine, WRITTEN));
        mine->send_raw(sent.toStdString());
        if (joined) {
            QVERIFY(mine->sync(1));
            if (!answer.isEmpty()) QTRY_COMPARE(mine->answer_text(), answer);
            if (!refusal.isEmpty()) QTRY_COMPARE(last_refusal(*mine), refusal);
            QVERIFY(mine->sync(1));
            QVERIFY(!mine->closed());
        } else {
            QVERIFY(mine->gone());
            QCOMPARE(mine->close_code(), 1009);
        }
        QCOMPARE(h.round().answer(2).given, !answer.isEmpty());
        QCOMPARE(h.round().answer(2).text, answer);
        if (refusal.isEmpty()) QVERIFY(mine->refusals().isEmpty());
        QCOMPARE(h.phones->counts().malformed, malformed);
        // The "team" of the message is never read: the other teams have nothing.
        QVERIFY(!h.round().answer(0).given);
        QVERIFY(!h.round().answer(1).given);
        QVERIFY(theirs->sync(1));
        QVERIFY(!theirs->team_answer().value(QStringLiteral("given")).toBool());
    }

    // Only a team's own link or key answers for it: a viewer's link, a device key of no phone or
    // a forged token never joins the phones, and a key joins as its own team whatever token comes
    // with it.
    void only_a_teams_own_link_answers_for_it()
    {
        Hall h;
        QCOMPARE(h.f->browser_screen()->start(0), HallPort::Outcome::Started);
        QCOMPARE(h.f->browser_screen()->port(), h.port);
        const QString viewer = h.f->browser_screen()->viewer_token().value();
        h.open(WRITTEN);
        for (const QString& token : {viewer, h.phones->token(0).mid(1), QString(22, 'A')}) {
            FakePhone stranger(h.port, token, from(5));
            QVERIFY2(stranger.gone(), qPrintable(token));
            QCOMPARE(stranger.close_code(), int(PhoneSession::OLD_LINK));
        }
        // A viewer's own way in is no phone's.
        RawClient viewer_socket(h.port, from(6));
        QVERIFY(!viewer_socket.open_socket("v=" + viewer.toStdString()));
        auto team2 = h.phone(2, 0);
        QVERIFY(!team2->key().isEmpty());
        FakePhone keyed(h.port, h.phones->token(0), from(0));
        keyed.set_key(team2->key());
        keyed.open();
        QVERIFY(keyed.joined());
        // The hello of its first join, with the link alone, may still be the last one heard.
        QTRY_COMPARE(keyed.hello().value(QStringLiteral("team")).toInt(), 3);
        keyed.answer(WRITTEN, QStringLiteral("Jakarta"));
        QTRY_COMPARE(h.round().answer(2).text, QStringLiteral("Jakarta"));
        QVERIFY(!h.round().answer(0).given);
    }

    // Answers count against the phone's message budget: a burst over it is not all taken.
    void a_burst_of_answers_is_held_to_the_phones_rate()
    {
        Hall h;
        auto phone = h.phone(0);
        h.open(WRITTEN);
        QTRY_VERIFY(open_on(*phone, WRITTEN));
        const int rate = h.phones->limits().frames_per_window;
        for (int n = 0; n < rate + 10; ++n)
            phone->send_raw(
                json({{"type", "answer"}, {"q", WRITTEN}, {"text", QString::number(n)}}));
        QTRY_VERIFY(h.phones->counts().dropped >= 10);
        QTRY_VERIFY(h.round().answer(0).given);
        // The window over, the phone is heard again.
        QTest::qWait(int(h.phones->limits().rate_window.count()) + 100);
        QVERIFY(phone->sync(1));
        QVERIFY2(h.round().answer(0).text.toInt() < rate, qPrintable(h.round().answer(0).text));
        QVERIFY(h.phones->counts().answers <= rate);
        QVERIFY(!phone->closed());
    }

    // Every team's stake from its phones: asked with its bound, refused outside it or as no whole
    // number, shown to the team's phones only, and set by "Buka Taruhan".
    void secret_stakes_on_the_phones_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<qint64>("staked"); // -1: none
        QTest::newRow("the whole score") << QByteArray("300") << "" << qint64(300);
        QTest::newRow("nothing") << QByteArray("0") << "" << qint64(0);
        QTest::newRow("over the score") << QByteArray("301") << "stake/range" << qint64(-1);
        QTest::newRow("below nothing") << QByteArray("-1") << "stake/range" << qint64(-1);
        QTest::newRow("a fraction") << QByteArray("1.5") << "stake/number" << qint64(-1);
        QTest::newRow("a number as text") << QByteArray("\"100\"") << "stake/number" << qint64(-1);
        QTest::newRow("none at all") << QByteArray("null") << "stake/number" << qint64(-1);
        QTest::newRow("beyond any score") << QByteArray("1e300") << "stake/number" << qint64(-1);
    }

    void secret_stakes_on_the_phones()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, refusal);
        QFETCH(qint64, staked);
        Hall h;
        auto mine = h.phone(0, 0);
        auto beside = h.phone(0, 1);
        auto theirs = h.phone(1, 2);
        h.quiz().set_score(0, 300);
        h.quiz().set_score(1, 40);
        h.quiz().toggle_mode();
        QVERIFY(h.quiz().ask_stakes());
        QTRY_VERIFY(mine->team_stake().value(QStringLiteral("asking")).toBool());
        QCOMPARE(mine->team_stake().value(QStringLiteral("max")).toInteger(), 300);
        // A score lower than the question's points: up to the points.
        QTRY_COMPARE(theirs->team_stake().value(QStringLiteral("max")).toInteger(), 100);

        mine->send_raw("{\"type\":\"stake\",\"team\":2,\"amount\":" + sent.toStdString() + "}");
        if (staked >= 0) {
            QTRY_VERIFY(beside->team_stake().value(QStringLiteral("staked")).toBool());
            QCOMPARE(beside->team_stake().value(QStringLiteral("amount")).toInteger(), staked);
            QTRY_COMPARE(mine->team_stake().value(QStringLiteral("amount")).toInteger(), staked);
            QVERIFY(h.quiz().stakes().has_staked(0));
        } else {
            QTRY_COMPARE(last_refusal(*mine), refusal);
            QVERIFY(!h.quiz().stakes().has_staked(0));
        }
        QVERIFY(theirs->sync(1));
        QVERIFY(!theirs->team_stake().value(QStringLiteral("staked")).toBool());
        QVERIFY(!h.quiz().stakes().has_staked(1));

        theirs->stake(100);
        QTRY_VERIFY(h.quiz().stakes().has_staked(1));
        QVERIFY(h.quiz().reveal_stakes());
        QTRY_VERIFY(!mine->team_stake().value(QStringLiteral("asking")).toBool(true));
        QCOMPARE(h.quiz().teams().at(1).wager, Score{100});
        QCOMPARE(h.quiz().teams().at(0).wager, Score{staked > 0 ? staked : 0});
        // Once revealed, a stake is asked for no more.
        theirs->stake(50);
        QTRY_COMPARE(last_refusal(*theirs), QStringLiteral("stake/none"));
        QCOMPARE(h.quiz().teams().at(1).wager, Score{100});
    }

    // A hall of 150 phones, fifteen to each of ten teams, all answering at once: every answer is
    // passed to the round, each team's is one of its own phones', and every phone shows it.
    void a_hall_of_150_phones_answers_at_once()
    {
        Hall h(team_names(10));
        std::vector<std::unique_ptr<FakePhone>> phones;
        for (int i = 0; i < 150; ++i)
            phones.push_back(
                std::make_unique<FakePhone>(h.port, h.phones->token(i % 10), from(i / 4)));
        for (auto& phone : phones)
            QVERIFY(phone->joined(10000));
        h.open(WRITTEN);
        for (auto& phone : phones)
            QTRY_VERIFY(open_on(*phone, WRITTEN));
        for (int i = 0; i < 150; ++i)
            phones[i]->answer(WRITTEN, QStringLiteral("Jawaban %1").arg(i));
        QTRY_COMPARE_WITH_TIMEOUT(h.phones->counts().answers, 150, 10000);
        QTRY_COMPARE(h.round().answered_count(), 10);
        for (int team = 0; team < 10; ++team) {
            const int from_phone = h.round().answer(team).text.section(QLatin1Char(' '), 1).toInt();
            QCOMPARE(from_phone % 10, team);
        }
        for (int i = 0; i < 150; ++i)
            QTRY_COMPARE(phones[i]->answer_text(), h.round().answer(i % 10).text);
        QVERIFY(
            std::none_of(phones.begin(), phones.end(), [](const auto& p) { return p->closed(); }));
        QCOMPARE(h.phones->counts().cut_off, 0);
    }

    // A crash in the middle of a round: "Pemulihan" brings the round back closed with its
    // answers, a phone that comes back shows its team's answer and is refused as late until
    // "Buka Lagi".
    void a_round_comes_back_closed_after_a_crash()
    {
        QTemporaryDir state;
        QTemporaryDir bank;
        {
            Hall first(team_names(3), AppFixture::Restart{state.path()}, bank.path());
            auto phone = first.phone(0);
            first.open(WRITTEN);
            QTRY_VERIFY(open_on(*phone, WRITTEN));
            phone->answer(WRITTEN, QStringLiteral("Jakarta"));
            QTRY_COMPARE(first.round().answer(0).text, QStringLiteral("Jakarta"));
            first.f->app->recovery()->flush();
            first.f->app->journal()->flush();
        }
        Hall again(team_names(3), AppFixture::Restart{state.path(), 0}, bank.path());
        QCOMPARE(again.round().state(), RoundState::Closed);
        auto back = again.phone(0);
        auto beside = again.phone(0, 1);
        QTRY_COMPARE(back->round().value(QStringLiteral("q")).toInt(), WRITTEN);
        QVERIFY(!back->round().value(QStringLiteral("open")).toBool(true));
        QTRY_COMPARE(back->answer_text(), QStringLiteral("Jakarta"));
        back->answer(WRITTEN, QStringLiteral("Bogor"));
        QTRY_COMPARE(last_refusal(*back), QStringLiteral("answer/late"));
        QVERIFY(again.round().reopen());
        QTRY_VERIFY(open_on(*beside, WRITTEN));
        beside->answer(WRITTEN, QStringLiteral("DKI Jakarta"));
        QTRY_COMPARE(back->answer_text(), QStringLiteral("DKI Jakarta"));
        QCOMPARE(again.round().answer(0).text, QStringLiteral("DKI Jakarta"));
    }
};

QTEST_MAIN(PhoneAnswersTest)
#include "test_phone_answers.moc"
