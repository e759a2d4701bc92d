// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_buzzers.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/raw_client.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

namespace {

// The middle name holds tags and an entity. It has to come back from the page character for
// character, which fails if the page reads it as markup.
const QStringList NAMES{QStringLiteral("Alpha"), QStringLiteral("<b>x</b>&amp;"),
                        QStringLiteral("Gamma")};

QString rgb(const QColor& colour)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

// The page in Chromium, as the hall's TV opens it, reporting what it shows line by line.
class Viewer {
public:
    Viewer(const QString& chromium, const QString& url)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(
            QStringLiteral("node"),
            {QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/browser_screen_live.js"), chromium, url});
    }

    ~Viewer()
    {
        // Closes the script's input and gives it ten seconds to end before killing it. The second
        // wait lets a killed process finish before QProcess is destroyed.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(2000);
    }

    // Waits until the page shows what the check wants, and keeps what it showed last.
    bool shows(const std::function<bool(const QJsonObject&)>& wanted, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                while (process_.canReadLine()) {
                    const QJsonObject seen =
                        QJsonDocument::fromJson(process_.readLine().trimmed()).object();
                    if (seen.contains(QLatin1String("logged")))
                        logged.append(seen.value("logged").toString());
                    else if (!seen.isEmpty())
                        last = seen;
                }
                return !last.isEmpty() && wanted(last);
            },
            ms);
    }

    // Clicks the page's element of that id.
    void click(const QString& id) { process_.write("click " + id.toUtf8() + "\n"); }

    QJsonObject last;
    // The errors the browser's console showed.
    QStringList logged;

private:
    QProcess process_;
};

// A missing team or field gives an empty string, and so does a value that is not text: the score
// has to arrive as "40", not as a number.
QString team_field(const QJsonObject& seen, int team, const char* field)
{
    return seen.value("teams").toArray().at(team).toObject().value(QLatin1String(field)).toString();
}

} // namespace

// The whole path a viewer sees: the program's link, its page from memory under its CSP, its
// socket, the snapshot and the changes, in a real browser.
class BrowserLiveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        chromium_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium_.isEmpty())
            chromium_ = QStandardPaths::findExecutable(QStringLiteral("chromium-browser"));
        // A skip here skips the whole class, as Qt Test runs this before the first test.
        if (chromium_.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
            QSKIP("Chromium or Node is not installed");
    }

    void a_tv_in_the_hall_follows_the_quiz()
    {
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        QCOMPARE(phones.start_screen(0), PhoneBuzzers::Outcome::Started);
        Viewer tv(chromium_, phones.screen_link());

        QVERIFY2(tv.shows([&](const QJsonObject& seen) {
            return seen.value("status").toString().isEmpty() &&
                   seen.value("teams").toArray().size() == NAMES.size();
        }),
                 qPrintable(QJsonDocument(tv.last).toJson()));
        QCOMPARE(tv.last.value("caption").toString(), f.quiz().caption());
        for (int team = 0; team < NAMES.size(); ++team) {
            QCOMPARE(team_field(tv.last, team, "name"), NAMES.at(team));
            QCOMPARE(team_field(tv.last, team, "background"),
                     rgb(QColor::fromString(f.quiz().team(team).orig_color)));
        }
        QCOMPARE(tv.last.value("question").toString(), QString());
        QVERIFY(phones.viewer_count() == 1);
        // The page, its script, its style and the icon the browser asks for by itself.
        QTRY_COMPARE(phones.counts().pages, 4);
        QVERIFY(tv.shows([](const QJsonObject&) { return true; }));
        QVERIFY2(tv.logged.isEmpty(), qPrintable(tv.logged.join('\n')));

        f.desk().press(1, std::chrono::steady_clock::now());
        QVERIFY2(tv.shows([](const QJsonObject& seen) {
            return team_field(seen, 1, "background") == rgb(style::COLOR_ACTIVE);
        }),
                 qPrintable(QJsonDocument(tv.last).toJson()));

        f.quiz().show_question();
        QVERIFY(tv.shows([&](const QJsonObject& seen) {
            return seen.value("question").toString() == f.quiz().current_question().tanya;
        }));
        QCOMPARE(tv.last.value("answer").toString(), QString());
        f.quiz().set_score(1, 40);
        QVERIFY(tv.shows([](const QJsonObject& seen) {
            return team_field(seen, 1, "score") == QLatin1String("40");
        }));

        // A new link: the TV holding the old one is sent away and stays out.
        phones.renew_screen_link();
        QVERIFY(tv.shows(
            [](const QJsonObject& seen) { return !seen.value("status").toString().isEmpty(); }));
        QTest::qWait(1500);
        QCOMPARE(phones.viewer_count(), 0);
        QVERIFY(!tv.last.value("status").toString().isEmpty());
    }

    // The operator tries a team's link on the program's own computer: the link names the
    // computer's address in the hall, the browser opens it by localhost, and the phone joins, with
    // no error in the browser's console (the icon included).
    void a_link_tried_on_this_computer_joins()
    {
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        phones.set_link_host(QStringLiteral("192.0.2.7"));
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        QString link = phones.link(1);
        QVERIFY(link.startsWith(QStringLiteral("http://192.0.2.7:")));
        link.replace(QStringLiteral("192.0.2.7"), QStringLiteral("localhost"));
        Viewer phone(chromium_, link);
        QVERIFY2(phone.shows([](const QJsonObject& seen) {
            return seen.value("phone").toString() == QLatin1String("SIAP");
        }),
                 qPrintable(QJsonDocument(phone.last).toJson() + phone.logged.join('\n')));
        QCOMPARE(phones.phone_count(1), 1);
        QTRY_COMPARE(phones.counts().pages, 2);
        QVERIFY(phone.shows([](const QJsonObject&) { return true; }));
        QVERIFY2(phone.logged.isEmpty(), qPrintable(phone.logged.join('\n')));
        f.desk().press(2, std::chrono::steady_clock::now());
        QVERIFY(phone.shows([](const QJsonObject& seen) {
            return seen.value("phone").toString() == QLatin1String("TERKUNCI");
        }));
    }

    // A key used again elsewhere (another tab, or whoever copied it) sends this page away
    // (4005): it stops trying, says why and offers to join again, which takes the key back.
    void a_page_whose_key_is_used_elsewhere_offers_to_join_again()
    {
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        phones.set_link_host(QStringLiteral("192.0.2.7"));
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        Viewer page(chromium_, phones.link(0).replace(QStringLiteral("192.0.2.7"),
                                                      QStringLiteral("localhost")));
        QVERIFY2(page.shows([](const QJsonObject& seen) {
            return seen.value("phone").toString() == QLatin1String("SIAP");
        }),
                 qPrintable(QJsonDocument(page.last).toJson() + page.logged.join('\n')));
        QVERIFY(!page.last.value("again").toBool());
        // The page's key, as the program keeps it.
        QFile file(QDir(f.state_dir()).filePath(QStringLiteral("phones.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString key = QJsonDocument::fromJson(file.readAll())
                                .object()
                                .value("devices")
                                .toArray()
                                .at(0)
                                .toObject()
                                .value("key")
                                .toString();
        QVERIFY(!key.isEmpty());
        FakePhone elsewhere(phones.port(), phones.token(0), "127.0.1.9");
        elsewhere.key = key;
        elsewhere.open();
        QVERIFY(elsewhere.joined());
        QVERIFY2(page.shows([](const QJsonObject& seen) {
            return seen.value("note").toString() ==
                       QLatin1String("Bel ini dibuka di halaman atau HP lain.") &&
                   seen.value("again").toBool();
        }),
                 qPrintable(QJsonDocument(page.last).toJson()));
        // It tries no more by itself.
        QTest::qWait(1500);
        QVERIFY(!elsewhere.closed);
        QCOMPARE(page.last.value("phone").toString(), QStringLiteral("\u2026"));
        page.click(QStringLiteral("lagi"));
        QVERIFY(page.shows([](const QJsonObject& seen) {
            return seen.value("phone").toString() == QLatin1String("SIAP") &&
                   !seen.value("again").toBool();
        }));
        QVERIFY(elsewhere.gone());
        QCOMPARE(elsewhere.close_code, 4005);
        QVERIFY2(page.logged.isEmpty(), qPrintable(page.logged.join('\n')));
    }

private:
    QString chromium_;
};

QTEST_MAIN(BrowserLiveTest)
#include "test_browser_live.moc"
