// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/screen_feed.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/question_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// A team named as markup: the feed and the page must carry it as the text it is.
const QString MARKUP_NAME = QStringLiteral("<b>x</b>&amp;");

QJsonObject parse(const QByteArray& message)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("not a JSON object: %s", message.constData());
        return {};
    }
    return doc.object();
}

// What a viewer holds: a snapshot with the changes applied to it, as the page applies them.
struct Viewer {
    QJsonObject look;
    QJsonObject screen;
    QJsonArray teams;
    qint64 seq = -1;
    bool missed = false;

    void take(const QJsonObject& m)
    {
        if (m.value("t") == QLatin1String("snap")) {
            look = m.value("look").toObject();
            screen = m.value("screen").toObject();
            teams = m.value("teams").toArray();
            seq = m.value("seq").toInteger();
            return;
        }
        QCOMPARE(m.value("t").toString(), QStringLiteral("chg"));
        if (m.value("seq").toInteger() != seq + 1) missed = true;
        seq = m.value("seq").toInteger();
        const QJsonObject changed = m.value("screen").toObject();
        for (auto it = changed.begin(); it != changed.end(); ++it)
            screen.insert(it.key(), it.value());
        for (const QJsonValue& value : m.value("teams").toArray()) {
            const QJsonObject change = value.toObject();
            const int i = change.value("i").toInt(-1);
            QVERIFY(i >= 0 && i < teams.size());
            QJsonObject team = teams.at(i).toObject();
            for (auto it = change.begin(); it != change.end(); ++it)
                if (it.key() != QLatin1String("i")) team.insert(it.key(), it.value());
            teams.replace(i, team);
        }
    }
};

QColor background(const QWidget* widget)
{
    return widget->palette().color(QPalette::Window);
}

QString ink(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText).name();
}

// The audience window's own state, in the feed's terms: what its labels were given, and each
// panel's colour.
QJsonObject window_state(const Ui& ui)
{
    QJsonArray teams;
    for (int i = 0; i < ui.display_frames.size(); ++i)
        teams.append(QJsonObject{
            {"name", whole_text(ui.display_name(i))},
            {"score", whole_text(ui.display_labels_score.at(i))},
            {"stake", whole_text(ui.display_labels_wager.at(i))},
            {"bg", background(ui.display_frames.at(i)).name()},
        });
    return {
        {"caption", whole_text(ui.lbl_info_display)},
        {"question", whole_text(ui.lbl_question_display)},
        {"answer", whole_text(ui.lbl_answer_display)},
        {"timer", whole_text(ui.lbl_timer_display)},
        {"teams", teams},
        {"ink", QJsonObject{{"bg", background(ui.display_window).name()},
                            {"caption", ink(ui.lbl_info_display)},
                            {"question", ink(ui.lbl_question_display)},
                            {"answer", ink(ui.lbl_answer_display)},
                            {"timer", ink(ui.lbl_timer_display)},
                            {"stake", ink(ui.display_labels_wager.value(0))}}},
    };
}

// The same, as the viewer would show it.
QJsonObject viewer_state(const Viewer& viewer)
{
    QJsonObject ink;
    for (const char* key : {"bg", "caption", "question", "answer", "timer", "stake"})
        ink.insert(key, viewer.look.value(key));
    QJsonArray teams;
    for (const QJsonValue& value : viewer.teams) {
        const QJsonObject team = value.toObject();
        teams.append(QJsonObject{
            {"name", team.value("name")},
            {"score", team.value("score")},
            {"stake", team.value("stake")},
            {"bg", team.value("buzz").toBool() ? style::COLOR_ACTIVE.name()
                                               : team.value("colour").toString()},
        });
    }
    return {
        {"caption", viewer.screen.value("caption")},
        {"question", viewer.screen.value("question")},
        {"answer", viewer.screen.value("answer")},
        {"timer", viewer.screen.value("timer")},
        {"teams", teams},
        {"ink", ink},
    };
}

QByteArray pretty(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

class TestScreenFeed : public QObject {
    Q_OBJECT

private slots:
    // A short quiz, step by step: after each, the snapshot so far with the changes applied
    // shows what the audience window shows, a fresh snapshot says the same, and no change was
    // numbered out of turn. The steps are written out for the browser check (the page fed this
    // very JSON), with the window's state that the page must match.
    void follows_the_audience_window()
    {
        const WorkDir dir(QList<Question>{
            {QStringLiteral("Apa arti <br> & &nbsp; di HTML?"), QStringLiteral("<br>")},
            THREE.at(0)});
        AppFixture fixture({QStringLiteral("Alfa"), MARKUP_NAME, QStringLiteral("Gamma")});
        Quiz& quiz = fixture.quiz();
        ScreenFeed feed(quiz, fixture.countdown());
        QList<QByteArray> sent;
        connect(&feed, &ScreenFeed::changed, this,
                [&sent](const QByteArray& message) { sent.append(message); });

        Viewer viewer;
        const QByteArray first = feed.snapshot();
        viewer.take(parse(first));
        QCOMPARE(parse(first).value("v").toInt(), ScreenFeed::PROTOCOL_VERSION);
        const QJsonObject look = parse(first).value("look").toObject();
        QCOMPARE(look.value("buzz").toString(), style::COLOR_ACTIVE.name());
        QCOMPARE(look.value("bg").toString(), style::BLACK.name());
        QCOMPARE(look.value("title").toString(), style::text(style::TITLE_AUDIENCE));

        using Step = std::pair<const char*, std::function<void()>>;
        const QList<Step> steps{
            {"start", [] {}},
            {"question shown", [&] { quiz.show_question(); }},
            {"answer shown", [&] { quiz.show_answer(); }},
            {"buzz", [&] { fixture.buzz(1); }},
            {"late press", [&] { fixture.buzz(2); }},
            {"right", [&] { quiz.process_answer(1, true); }},
            {"reset", [&] { fixture.desk().reset(); }},
            {"wrong", [&] { quiz.process_answer(0, false); }},
            {"wager mode", [&] { quiz.toggle_mode(); }},
            {"stake", [&] { quiz.set_wager(2, 40); }},
            {"countdown",
             [&] {
                 fixture.countdown().set_timer(5);
                 fixture.countdown().start_timer();
                 fixture.scheduler.advance(std::chrono::milliseconds(1001));
             }},
            {"wager judged", [&] { quiz.process_answer(2, true); }},
            {"next question", [&] { quiz.next_question(); }},
            {"next shown", [&] { quiz.show_question(); }},
            {"caption", [&] { quiz.update_info_text(QStringLiteral("final <i>&lt;</i>")); }},
            {"undo", [&] { quiz.undo(); }},
            {"hidden", [&] { quiz.hide_all_question(); }},
            {"nothing shown changes", [&] { quiz.set_score(0, quiz.team(0).score); }},
        };
        QJsonArray written;
        for (const auto& [name, act] : steps) {
            sent.clear();
            act();
            QCoreApplication::processEvents();
            const QJsonObject window = window_state(fixture.ui);
            for (const QByteArray& message : std::as_const(sent)) {
                const QJsonObject m = parse(message);
                viewer.take(m);
                // Not even for a moment does a viewer get a question or an answer that the
                // window does not show.
                for (const char* row : {"question", "answer"}) {
                    const QJsonValue sent_row = m.value("screen").toObject().value(row);
                    if (!sent_row.isUndefined()) QVERIFY2(sent_row == window.value(row), name);
                }
            }
            QVERIFY2(!viewer.missed, name);
            // What shows no change sends none, and one operation sends one change.
            const bool silent = QByteArray(name) == "start" || QByteArray(name) == "late press" ||
                                QByteArray(name) == "nothing shown changes";
            QVERIFY2(sent.size() == (silent ? 0 : 1), name);
            QCOMPARE(viewer.seq, static_cast<qint64>(feed.sequence()));
            QVERIFY2(viewer_state(viewer) == window, name + QByteArray("\nviewer: ") +
                                                         pretty(viewer_state(viewer)) +
                                                         "\nwindow: " + pretty(window));
            Viewer fresh;
            fresh.take(parse(feed.snapshot()));
            QVERIFY2(viewer_state(fresh) == window, name);
            QJsonArray messages;
            for (const QByteArray& message : std::as_const(sent))
                messages.append(QString::fromUtf8(message));
            written.append(QJsonObject{{"step", name}, {"messages", messages}, {"expect", window}});
        }

        QJsonObject out{{"snapshot", QString::fromUtf8(first)}, {"steps", written}};
        QFile file(QStringLiteral(VELUNDRA_BUILD_DIR "/tests/screen_feed_steps.json"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(out).toJson(QJsonDocument::Compact));
    }

    // Names and texts travel as the strings they are: JSON escapes them, nothing turns them
    // into markup or entities.
    void text_stays_text()
    {
        AppFixture fixture({MARKUP_NAME, QStringLiteral("Beta")});
        ScreenFeed feed(fixture.quiz(), fixture.countdown());
        const QJsonObject snap = parse(feed.snapshot());
        QCOMPARE(snap.value("teams").toArray().at(0).toObject().value("name").toString(),
                 MARKUP_NAME);
        QSignalSpy changes(&feed, &ScreenFeed::changed);
        fixture.quiz().update_info_text(QStringLiteral("a&b <script>"));
        QVERIFY(changes.wait(1000));
        QCOMPARE(changes.size(), 1);
        const QJsonObject change = parse(changes.at(0).at(0).toByteArray());
        QCOMPARE(change.value("screen").toObject().value("caption").toString(),
                 QStringLiteral("A&B <SCRIPT>"));
    }

    // A change carries only what changed; a signal that changes nothing shown sends nothing.
    void changes_are_small()
    {
        AppFixture fixture({QStringLiteral("Alfa"), QStringLiteral("Beta")});
        ScreenFeed feed(fixture.quiz(), fixture.countdown());
        QSignalSpy changes(&feed, &ScreenFeed::changed);
        fixture.quiz().set_score(1, 250);
        QVERIFY(changes.wait(1000));
        QCOMPARE(changes.size(), 1);
        const QJsonObject change = parse(changes.at(0).at(0).toByteArray());
        QCOMPARE(change.value("seq").toInteger(), 1);
        QVERIFY(!change.contains("screen"));
        const QJsonArray teams = change.value("teams").toArray();
        QCOMPARE(teams.size(), 1);
        QCOMPARE(teams.at(0).toObject(), (QJsonObject{{"i", 1}, {"score", "250"}}));
        fixture.quiz().set_score(1, 250);
        fixture.quiz().hide_all_question();
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(feed.sequence(), quint64(1));
        QCOMPARE(parse(feed.snapshot()).value("seq").toInteger(), 1);
    }
};

QTEST_MAIN(TestScreenFeed)
#include "test_screen_feed.moc"
