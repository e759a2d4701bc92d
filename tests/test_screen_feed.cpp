// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/audience_window.h"
#include "screens/hall_view.h"
#include "screens/question_media.h"
#include "screens/screen_feed.h"
#include "screens/standings_view.h"
#include "screens/style.h"
#include "support/pictures.h"
#include "support/question_files.h"
#include "support/windows.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <functional>

namespace {

// A team named as markup: the feed and the page must carry it as the text it is.
const QString MARKUP_NAME = QStringLiteral("<b>x</b>&amp;");

// Bad input gives an empty object and a warning in the log, so the caller's own comparison fails
// instead of the parsing. Valid JSON that is an array is refused too.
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
    // Comes with a snapshot only; changes never touch it.
    QJsonObject look;
    QJsonObject screen;
    QJsonArray teams;
    // Below any real number until the first snapshot has been taken.
    qint64 seq = -1;
    // Stays true once set, so a single check at the end of a step also covers the messages before.
    bool missed = false;

    void take(const QJsonObject& m)
    {
        // A snapshot replaces everything, its number included, so it is never counted as a gap.
        if (m.value("t") == QLatin1String("snap")) {
            look = m.value("look").toObject();
            screen = m.value("screen").toObject();
            teams = m.value("teams").toArray();
            seq = m.value("seq").toInteger();
            return;
        }
        QCOMPARE(m.value("t").toString(), QStringLiteral("chg"));
        // With seq at 4 the next change must be 5. A 6 marks a miss, but seq still moves on to 6,
        // so one gap is not counted again for the messages after it.
        if (m.value("seq").toInteger() != seq + 1) missed = true;
        seq = m.value("seq").toInteger();
        // Keys in the change overwrite the old values and absent keys keep theirs. A change
        // without a screen part gives an empty object and alters nothing here.
        const QJsonObject changed = m.value("screen").toObject();
        for (auto it = changed.begin(); it != changed.end(); ++it)
            screen.insert(it.key(), it.value());
        // {"i": 1, "score": "250"} sets the score of the second team and leaves its name, stake
        // and colour. A missing index becomes -1 and fails the range check.
        for (const QJsonValue& value : m.value("teams").toArray()) {
            const QJsonObject change = value.toObject();
            const int i = change.value("i").toInt(-1);
            QVERIFY(i >= 0 && i < teams.size());
            // at gives a copy, so the merged team has to be put back with replace.
            QJsonObject team = teams.at(i).toObject();
            for (auto it = change.begin(); it != change.end(); ++it)
                if (it.key() != QLatin1String("i")) team.insert(it.key(), it.value());
            teams.replace(i, team);
        }
    }
};

QString size_text(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The size of a PNG's picture, "" when the bytes are not a PNG.
QString png_size(const QByteArray& png)
{
    QImage image;
    return image.loadFromData(png, "PNG") ? size_text(image.size()) : QString();
}

bool picture_path(const QString& path)
{
    // Anchored at both ends: the path is exactly 32 letters, digits, underscores or hyphens
    // between the fixed folder and .png. Built once and reused for later calls.
    static const QRegularExpression form(QStringLiteral("^/layar/gambar/[A-Za-z0-9_-]{32}\\.png$"));
    return form.match(path).hasMatch();
}

// The audience window, the picture that the hall view gave it and the feed following the hall
// view, as the app wires them. Every picture the feed hands over is kept, and any message that
// names a path before its bytes came counts against it.
struct Watched {
    // Neither the window nor the feed is owned; both must outlive this object. The lambdas below
    // capture this, so it must also stay where it was built.
    AudienceWindow* window;
    ScreenFeed& feed;
    QImage picture;
    // True from the moment the window tells of a picture until its PNG arrives; the tests wait on
    // it before they compare.
    bool encoding = false;
    QHash<QString, QByteArray> pictures;
    QStringList paths;
    QStringList named_too_soon;

    Watched(AudienceWindow* audience, ScreenFeed& screen_feed)
        : window(audience)
        , feed(screen_feed)
    {
        HallView& hall = window->hall();
        QObject::connect(&hall, &HallView::changed, &feed, [this, &hall](HallView::Parts parts) {
            if (!(parts & HallView::Part::Picture)) return;
            picture = hall.picture() ? hall.picture()->image : QImage();
            encoding = !picture.isNull();
        });
        QObject::connect(&feed, &ScreenFeed::pictureChanged, &feed,
                         [this](const QString& path, const QByteArray& png) {
                             if (path.isEmpty()) return;
                             encoding = false;
                             pictures.insert(path, png);
                             paths.append(path);
                         });
        QObject::connect(&feed, &ScreenFeed::changed, &feed, [this](const QByteArray& message) {
            const QString path = QJsonDocument::fromJson(message)
                                     .object()
                                     .value("screen")
                                     .toObject()
                                     .value("picture")
                                     .toString();
            if (!path.isEmpty() && !pictures.contains(path)) named_too_soon.append(path);
        });
    }
};

// Reads the colour stored in the palette, not a painted pixel, so the window need not be drawn.
QColor background(const QWidget* widget)
{
    return widget->palette().color(QPalette::Window);
}

QString ink(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText).name();
}

// The audience window's own state, in the feed's terms: what its labels were given, each
// panel's colour, which parts show, the size of the picture it told and the standings' rows.
QJsonObject window_state(const Ui& ui, const Watched& watched)
{
    const AudienceWindow* window = watched.window;
    auto shows = [window](const QWidget* part) { return part->isVisibleTo(window); };
    QJsonArray shown;
    if (shows(ui.lbl_question_display) && !whole_text(ui.lbl_question_display).isEmpty())
        shown.append("question");
    if (shows(ui.lbl_answer_display) && !whole_text(ui.lbl_answer_display).isEmpty())
        shown.append("answer");
    if (shows(window->findChild<QWidget*>(QStringLiteral("picture_display"))))
        shown.append("picture");
    if (shows(ui.display_frames.at(0))) shown.append("teams");
    const StandingsView* standings = window->standings();
    const auto* standings_title = standings->findChild<QLabel*>(QStringLiteral("standings_title"));
    QJsonValue standings_state = QJsonValue::Null;
    if (shows(standings)) {
        shown.append("standings");
        QJsonArray rows;
        const QStringList texts = standings->shown_rows();
        for (int i = 0; i < texts.size(); ++i)
            rows.append(QJsonObject{
                {"text", texts.at(i)},
                {"bg", background(standings->row_face(i)).name()},
                {"ink", ink(standings->row_face(i)->findChild<QLabel*>())},
            });
        standings_state = QJsonObject{{"title", whole_text(standings_title)}, {"rows", rows}};
    }
    QJsonArray teams;
    for (int i = 0; i < ui.display_frames.size(); ++i) {
        // An answer round's line, while the panel shows it.
        const QWidget* face = ui.display_frames.at(i);
        const auto* round = face->findChild<QWidget*>(QStringLiteral("round"));
        const bool on = round && round->isVisibleTo(window);
        const auto part = [&](const char* name) {
            return on ? whole_text(face->findChild<QLabel*>(QString::fromLatin1(name))) : QString();
        };
        const auto* player = face->findChild<QLabel*>(QStringLiteral("display_player"));
        const bool player_line = player && player->isVisibleTo(window);
        teams.append(QJsonObject{
            {"name", whole_text(ui.display_name(i))},
            {"players", player_line},
            {"player", player_line ? whole_text(player) : QString()},
            {"score", whole_text(ui.display_labels_score.at(i))},
            {"stake", whole_text(ui.display_labels_wager.at(i))},
            {"round", on},
            {"answer", part("display_answer")},
            {"verdict", part("display_verdict")},
            {"bg", background(ui.display_frames.at(i)).name()},
        });
    }
    const auto* tally = window->findChild<QLabel*>(QStringLiteral("lbl_tally_display"));
    QJsonArray options;
    for (int i = 1; i <= 6; ++i) {
        const auto* option = window->findChild<QLabel*>(QStringLiteral("lbl_option_%1").arg(i));
        if (shows(option)) options.append(whole_text(option));
    }
    return {
        {"tally", shows(tally) ? whole_text(tally) : QString()},
        {"options", options},
        {"caption", whole_text(ui.lbl_info_display)},
        {"question", whole_text(ui.lbl_question_display)},
        {"answer", whole_text(ui.lbl_answer_display)},
        {"timer", whole_text(ui.lbl_timer_display)},
        {"teams", teams},
        {"shown", shown},
        {"picture", watched.picture.isNull() ? QString() : size_text(watched.picture.size())},
        {"standings", standings_state},
        {"ink", QJsonObject{{"bg", background(ui.display_window).name()},
                            {"caption", ink(ui.lbl_info_display)},
                            {"standings", ink(standings_title)},
                            {"question", ink(ui.lbl_question_display)},
                            {"answer", ink(ui.lbl_answer_display)},
                            {"timer", ink(ui.lbl_timer_display)},
                            {"stake", ink(ui.display_labels_wager.value(0))}}},
    };
}

// The same, as the viewer would show it, its pictures fetched from those the feed handed over.
QJsonObject viewer_state(const Viewer& viewer, const QHash<QString, QByteArray>& pictures)
{
    QJsonObject ink;
    for (const char* key : {"bg", "caption", "question", "answer", "timer", "stake"})
        ink.insert(key, viewer.look.value(key));
    ink.insert("standings", viewer.look.value("caption"));
    const QString picture = viewer.screen.value("picture").toString();
    const QJsonValue standings = viewer.screen.value("standings");
    QJsonValue standings_state = QJsonValue::Null;
    QJsonArray shown;
    if (standings.isObject()) {
        QJsonArray rows;
        for (const QJsonValue& value : standings.toObject().value("rows").toArray()) {
            const QJsonObject row = value.toObject();
            rows.append(QJsonObject{
                {"text", QStringList{row.value("place").toString(), row.value("name").toString(),
                                     row.value("score").toString()}
                             .join(' ')},
                {"bg",
                 row.value("buzz").toBool() ? viewer.look.value("buzz") : row.value("colour")},
                {"ink", style::BLACK.name()},
            });
        }
        standings_state =
            QJsonObject{{"title", standings.toObject().value("title")}, {"rows", rows}};
        shown.append("standings");
    } else {
        for (const char* row : {"question", "answer"})
            if (!viewer.screen.value(row).toString().isEmpty()) shown.append(row);
        if (!picture.isEmpty()) shown.append("picture");
        shown.append("teams");
    }
    QJsonArray teams;
    for (const QJsonValue& value : viewer.teams) {
        const QJsonObject team = value.toObject();
        const bool on = team.value("round").toBool() && !standings.isObject();
        const QString answer = team.value("answer").toString();
        const bool player_line = team.value("players").toBool();
        teams.append(QJsonObject{
            {"name", team.value("name")},
            {"players", player_line},
            {"player", player_line ? team.value("player").toString() : QString()},
            {"score", team.value("score")},
            {"stake", team.value("stake")},
            {"round", on},
            {"answer", !on                ? QString()
                       : answer.isEmpty() ? team.value("entered").toString()
                                          : answer},
            {"verdict", on ? team.value("verdict").toString() : QString()},
            {"bg", team.value("buzz").toBool() ? style::COLOR_ACTIVE.name()
                                               : team.value("colour").toString()},
        });
    }
    return {
        {"tally", standings.isObject() ? QString() : viewer.screen.value("tally").toString()},
        {"options", standings.isObject() ? QJsonArray() : viewer.screen.value("options").toArray()},
        {"caption", viewer.screen.value("caption")},
        {"question", viewer.screen.value("question")},
        {"answer", viewer.screen.value("answer")},
        {"timer", viewer.screen.value("timer")},
        {"teams", teams},
        {"shown", shown},
        {"picture", picture.isEmpty() ? QString() : png_size(pictures.value(picture))},
        {"standings", standings_state},
        {"ink", ink},
    };
}

QByteArray pretty(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// What a change message changes: "screen.<part>" for the screen's parts, "teams.<i>.<part>" for
// a team's.
QStringList changed_parts(const QJsonObject& message)
{
    QStringList parts;
    const QJsonObject screen = message.value("screen").toObject();
    for (auto it = screen.begin(); it != screen.end(); ++it)
        parts << QStringLiteral("screen.") + it.key();
    for (const QJsonValue& value : message.value("teams").toArray()) {
        const QJsonObject team = value.toObject();
        for (auto it = team.begin(); it != team.end(); ++it)
            if (it.key() != QLatin1String("i"))
                parts << QStringLiteral("teams.%1.%2").arg(team.value("i").toInt()).arg(it.key());
    }
    return parts;
}

// One step of the scripted quiz, and what of the feed's JSON it changes (changed_parts, in
// order, one space apart): nothing for a step the hall cannot see.
struct Step {
    const char* name;
    std::function<void(Windows&)> act;
    const char* changes;
};

// The scripted quiz: three teams, one named as markup, and a bank of two questions, the second
// with a picture; the feed follows the hall view as the program wires it.
struct Scripted {
    Scripted()
        : dir(bank(media))
        , f({QStringLiteral("Alfa"), MARKUP_NAME, QStringLiteral("Gamma")})
        , feed(f.hall())
        , watched(&f.audience(), feed)
    {
        if (!QTest::qWaitFor([this] { return f.media().decodes_pending() == 0; }))
            qFatal("the bank's pictures were never decoded");
        QObject::connect(&feed, &ScreenFeed::changed, &feed,
                         [this](const QByteArray& message) { sent.append(message); });
        first = feed.snapshot();
    }

    static QList<Question> bank(const QTemporaryDir& media)
    {
        Question with_picture = THREE.at(0);
        with_picture.gambar.path = media.filePath(QStringLiteral("peta.png"));
        if (!write_image(with_picture.gambar.path, filled({400, 300}, QColor(0, 128, 128)), "png"))
            qFatal("cannot write the picture");
        Question written{QStringLiteral("Tulis nama <u>proklamator</u>"),
                         QStringLiteral("Soekarno")};
        written.kind = AnswerKind::Written;
        Question choice{QStringLiteral("Ibu kota?"), QStringLiteral("A")};
        choice.kind = AnswerKind::Choice;
        choice.pilihan = {QStringLiteral("Jakarta"), QStringLiteral("<b>Bandung</b>"),
                          QStringLiteral("Surabaya")};
        choice.right_option = 0;
        return {{QStringLiteral("Apa arti <br> & &nbsp; di HTML?"), QStringLiteral("<br>")},
                with_picture, written, choice};
    }

    // The step done, and what the feed sent for it once the window has shown it: the window may
    // have a picture to decode again first (its size grew), and the feed a PNG to make of it.
    QList<QByteArray> play(const Step& step);

    const QTemporaryDir media;
    const WorkDir dir;
    Windows f;
    ScreenFeed feed;
    Watched watched;
    QList<QByteArray> sent;
    QByteArray first;
};

const QList<Step> STEPS{
    {"start", [](Windows&) {}, ""},
    {"question shown", [](Windows& f) { f.quiz().show_question(); }, "screen.question"},
    {"answer shown", [](Windows& f) { f.quiz().show_answer(); }, "screen.answer"},
    {"buzz", [](Windows& f) { f.buzz(1); }, "teams.1.buzz"},
    {"late press", [](Windows& f) { f.buzz(2); }, ""},
    {"right", [](Windows& f) { f.quiz().process_answer(1, true); }, "teams.1.score"},
    {"reset", [](Windows& f) { f.desk().reset(); }, "teams.1.buzz"},
    {"wrong", [](Windows& f) { f.quiz().process_answer(0, false); }, "teams.0.score"},
    {"wager mode", [](Windows& f) { f.quiz().toggle_mode(); }, "screen.caption screen.mode"},
    {"stake", [](Windows& f) { f.quiz().set_wager(2, 40); }, "teams.2.stake"},
    {"countdown",
     [](Windows& f) {
         f.countdown().set_timer(5);
         f.countdown().start_timer();
         f.scheduler.advance(std::chrono::milliseconds(1001));
     },
     "screen.timer"},
    {"wager judged", [](Windows& f) { f.quiz().process_answer(2, true); },
     "teams.2.score teams.2.stake"},
    {"next question", [](Windows& f) { f.quiz().next_question(); },
     "screen.answer screen.question"},
    {"next shown", [](Windows& f) { f.quiz().show_question(); }, "screen.picture screen.question"},
    {"caption", [](Windows& f) { f.quiz().update_info_text(QStringLiteral("final <i>&lt;</i>")); },
     "screen.caption"},
    // The caption typed is the operator's: undo takes back the judgement before it.
    {"undo", [](Windows& f) { f.quiz().undo(); }, "teams.2.score teams.2.stake"},
    {"hidden", [](Windows& f) { f.quiz().hide_all_question(); }, "screen.picture screen.question"},
    {"nothing shown changes", [](Windows& f) { f.quiz().set_score(0, f.quiz().team(0).score); },
     ""},
    {"picture again", [](Windows& f) { f.quiz().show_question(); },
     "screen.picture screen.question"},
    // The standings take the picture's place, and give it back.
    {"standings", [](Windows& f) { f.hall().show_standings(true); },
     "screen.picture screen.standings"},
    {"standings buzz", [](Windows& f) { f.buzz(0); }, "screen.standings teams.0.buzz"},
    {"standings score", [](Windows& f) { f.quiz().set_score(2, 900); },
     "screen.standings teams.2.score"},
    {"standings reset", [](Windows& f) { f.desk().reset(); }, "screen.standings teams.0.buzz"},
    {"standings named",
     [](Windows& f) {
         ContestRules rules = f.quiz().rules();
         rules.name = QStringLiteral("Cerdas <b>Cermat</b>");
         f.quiz().set_rules(rules);
     },
     "screen.standings"},
    {"standings off", [](Windows& f) { f.hall().show_standings(false); },
     "screen.picture screen.standings"},
    // A roster gives every panel the player's line; a buzz that names a player fills it, a key
    // names nobody, and the reset empties it.
    {"roster",
     [](Windows& f) {
         QVERIFY(f.quiz().set_roster(1, {{-1, QStringLiteral("Rina")},
                                         {-1, QStringLiteral("<b>Budi</b> & Co")}}) ==
                 players::Fault::None);
     },
     "teams.0.players teams.1.players teams.2.players"},
    {"player buzz",
     [](Windows& f) { f.desk().press(1, PressTime::clock::now(), BuzzerDesk::Arrival::Racing, 1); },
     "teams.1.buzz teams.1.player"},
    {"player reset", [](Windows& f) { f.desk().reset(); }, "teams.1.buzz teams.1.player"},
    {"key buzz names nobody", [](Windows& f) { f.buzz(1); }, "teams.1.buzz"},
    {"key reset", [](Windows& f) { f.desk().reset(); }, "teams.1.buzz"},
    // A written round: which teams' answers are in, then their answers and marks.
    {"round open",
     [](Windows& f) {
         f.quiz().next_question();
         f.quiz().show_question();
     },
     "screen.picture screen.question screen.tally teams.0.round teams.1.round teams.2.round"},
    {"round answer in",
     [](Windows& f) { f.quiz().round().submit(1, QStringLiteral("<i>Soekarno</i> & co")); },
     "screen.tally teams.1.entered"},
    {"round closed", [](Windows& f) { f.quiz().round().close(); }, ""},
    {"round shown", [](Windows& f) { f.quiz().show_answer(); },
     "screen.answer screen.tally teams.0.answer teams.1.answer teams.1.entered teams.2.answer"},
    {"round scored",
     [](Windows& f) {
         f.quiz().round().set_mark(1, marking::Mark::Right);
         f.quiz().score_round();
     },
     // Still in the wager mode: the one stake is lost, no stake wins nothing.
     "teams.0.verdict teams.1.right teams.1.verdict teams.2.score teams.2.stake teams.2.verdict"},
    {"choice open",
     [](Windows& f) {
         f.quiz().next_question();
         f.quiz().show_question();
     },
     "screen.answer screen.options screen.question screen.tally teams.0.answer teams.0.verdict "
     "teams.1.answer teams.1.right teams.1.verdict teams.2.answer teams.2.verdict"},
    {"choice answer in", [](Windows& f) { f.quiz().round().submit_option(0, 1); },
     "screen.tally teams.0.entered"},
};

QList<QByteArray> Scripted::play(const Step& step)
{
    sent.clear();
    step.act(f);
    QCoreApplication::processEvents();
    if (!QTest::qWaitFor([this] { return f.media().decodes_pending() == 0 && !watched.encoding; }))
        qWarning("%s: the picture was never ready", step.name);
    QCoreApplication::processEvents();
    return sent;
}

} // namespace

class TestScreenFeed : public QObject {
    Q_OBJECT

private slots:
    // A short quiz, step by step (STEPS): after each, the snapshot so far with the changes
    // applied shows what the audience window shows, a fresh snapshot says the same, the changes
    // carry what the step changed and nothing more, and none was numbered out of turn.
    void follows_the_audience_window()
    {
        Scripted run;
        const QJsonObject look = parse(run.first).value("look").toObject();
        QCOMPARE(parse(run.first).value("v").toInt(), ScreenFeed::PROTOCOL_VERSION);
        QCOMPARE(look.value("buzz").toString(), style::COLOR_ACTIVE.name());
        QCOMPARE(look.value("bg").toString(), style::BLACK.name());
        QCOMPARE(look.value("title").toString(), style::text(style::TITLE_AUDIENCE));

        Viewer viewer;
        viewer.take(parse(run.first));
        QString picture_before;
        QByteArray everything = run.first;
        QByteArray before_shown;
        for (const Step& step : STEPS) {
            const qsizetype pictures_before = run.watched.paths.size();
            if (QByteArray(step.name) == "round shown")
                before_shown = everything + run.feed.snapshot();
            const QList<QByteArray> sent = run.play(step);
            for (const QByteArray& message : sent)
                everything += message;
            const QJsonObject window = window_state(run.f.ui, run.watched);
            QStringList changed;
            for (const QByteArray& message : sent) {
                const QJsonObject m = parse(message);
                viewer.take(m);
                changed << changed_parts(m);
                // Not even for a moment does a viewer get a question or an answer that the
                // window does not show.
                for (const char* row : {"question", "answer"}) {
                    const QJsonValue sent_row = m.value("screen").toObject().value(row);
                    if (!sent_row.isUndefined()) QVERIFY2(sent_row == window.value(row), step.name);
                }
            }
            QVERIFY2(!viewer.missed, step.name);
            changed.sort();
            changed.removeDuplicates();
            QCOMPARE(changed.join(' '), QString::fromLatin1(step.changes));
            // One operation sends one change, and one more once a picture's PNG is ready (or the
            // same one, when it was ready that soon); what shows no change sends none.
            const bool silent = QByteArray(step.changes).isEmpty();
            const qsizetype most = (silent ? 0 : 1) + (run.watched.paths.size() - pictures_before);
            QVERIFY2(sent.size() == most || (sent.size() == 1 && most == 2), step.name);
            QCOMPARE(viewer.seq, static_cast<qint64>(run.feed.sequence()));
            if (viewer_state(viewer, run.watched.pictures) != window)
                qWarning("%s\nviewer: %s\nwindow: %s", step.name,
                         pretty(viewer_state(viewer, run.watched.pictures)).constData(),
                         pretty(window).constData());
            QVERIFY2(viewer_state(viewer, run.watched.pictures) == window, step.name);
            Viewer fresh;
            fresh.take(parse(run.feed.snapshot()));
            QVERIFY2(viewer_state(fresh, run.watched.pictures) == window, step.name);
            // A row carries its team's own colour, buzzed in or not: the yellow is the page's.
            for (const QJsonValue& row :
                 viewer.screen.value("standings").toObject().value("rows").toArray())
                for (const QJsonValue& team : std::as_const(viewer.teams))
                    if (team.toObject().value("name") == row.toObject().value("name"))
                        QVERIFY2(team.toObject().value("colour") == row.toObject().value("colour"),
                                 step.name);
            // Each picture shown comes at a path of its own.
            const QString picture = viewer.screen.value("picture").toString();
            if (!picture.isEmpty()) {
                QVERIFY2(picture_path(picture), qPrintable(picture));
                QVERIFY2(picture == picture_before || run.watched.paths.count(picture) == 1,
                         step.name);
            }
            picture_before = picture;
        }
        QVERIFY2(run.watched.named_too_soon.isEmpty(),
                 qPrintable(run.watched.named_too_soon.join(' ')));
        // The steps that show a picture and those that take it away, as the window did.
        QCOMPARE(run.watched.paths.size(), 3);
        // No answer's text went out before "LIHAT JAWABAN" showed the round's, and then it did.
        QVERIFY(!before_shown.isEmpty());
        QVERIFY(!before_shown.contains("Soekarno</i>"));
        QVERIFY(everything.contains("<i>Soekarno</i> & co"));
    }

    // The same quiz written out for the browser check, tests/test_browser_screen.sh (and the
    // screenshots): the first snapshot, each step's messages with the window's state that the
    // page must match, and the pictures, to the file VELUNDRA_SCREEN_FEED_STEPS names. CTest
    // runs it alone, as the fixture screen_feed_steps.
    void the_steps_for_the_browser_screen()
    {
        const QString path = qEnvironmentVariable("VELUNDRA_SCREEN_FEED_STEPS");
        if (path.isEmpty()) QSKIP("VELUNDRA_SCREEN_FEED_STEPS names no file to write the steps to");
        Scripted run;
        QJsonArray written;
        for (const Step& step : STEPS) {
            const QList<QByteArray> sent = run.play(step);
            QJsonArray messages;
            for (const QByteArray& message : sent)
                messages.append(QString::fromUtf8(message));
            written.append(QJsonObject{{"step", step.name},
                                       {"messages", messages},
                                       {"expect", window_state(run.f.ui, run.watched)}});
        }
        QJsonObject pictures;
        for (auto it = run.watched.pictures.cbegin(); it != run.watched.pictures.cend(); ++it)
            pictures.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
        const QJsonObject out{
            {"snapshot", QString::fromUtf8(run.first)}, {"steps", written}, {"pictures", pictures}};
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        const QByteArray bytes = QJsonDocument(out).toJson(QJsonDocument::Compact);
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Names and texts travel as the strings they are: JSON escapes them, nothing turns them
    // into markup or entities.
    void text_stays_text()
    {
        Windows fixture({MARKUP_NAME, QStringLiteral("Beta")});
        ScreenFeed feed(fixture.hall());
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
        fixture.hall().show_standings(true);
        QVERIFY(changes.wait(1000));
        const QJsonObject standings = parse(changes.last().at(0).toByteArray())
                                          .value("screen")
                                          .toObject()
                                          .value("standings")
                                          .toObject();
        QCOMPARE(standings.value("rows").toArray().at(0).toObject().value("name").toString(),
                 MARKUP_NAME);
    }

    // The question's picture, the answer's, a drawing and none, as the window shows them: each
    // a PNG of the window's own picture at a path of its own, and nothing at all for none.
    void every_picture_goes_as_png()
    {
        const QTemporaryDir media;
        const QString photo = media.filePath(QStringLiteral("foto.jpg"));
        const QString answer = media.filePath(QStringLiteral("jawab.png"));
        const QString drawing = media.filePath(QStringLiteral("bentuk.svg"));
        QVERIFY(write_image(photo, filled({640, 480}, Qt::red), "jpeg"));
        QVERIFY(write_image(answer, filled({300, 200}, Qt::blue), "png"));
        QVERIFY(write_file(drawing, R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" )"
                                    R"(height="100"><rect width="200" height="100" )"
                                    R"(fill="#ff00ff"/></svg>)"));
        QList<Question> bank{THREE.at(0), THREE.at(1), THREE.at(2)};
        bank[0].gambar.path = photo;
        bank[0].gambar_jawaban.path = answer;
        bank[1].gambar.path = drawing;
        const WorkDir dir(bank);
        Windows fixture({QStringLiteral("Alfa"), QStringLiteral("Beta")});
        Quiz& quiz = fixture.quiz();
        QTRY_COMPARE(fixture.media().decodes_pending(), 0);
        ScreenFeed feed(fixture.hall());
        Watched watched(&fixture.audience(), feed);
        QSignalSpy given(&feed, &ScreenFeed::pictureChanged);

        struct Step {
            const char* name;
            std::function<void()> act;
            bool picture;
        };
        const QList<Step> steps{
            {"photo", [&] { quiz.show_question(); }, true},
            {"its answer's picture", [&] { quiz.show_answer(); }, true},
            {"next question", [&] { quiz.next_question(); }, false},
            {"drawing", [&] { quiz.show_question(); }, true},
            {"no picture",
             [&] {
                 quiz.next_question();
                 quiz.show_question();
             },
             false},
        };
        QStringList paths;
        for (const Step& step : steps) {
            given.clear();
            step.act();
            QTRY_VERIFY2(fixture.media().decodes_pending() == 0, step.name);
            QTRY_VERIFY2(!watched.encoding && !given.isEmpty(), step.name);
            QCoreApplication::processEvents();
            const QString path = given.last().at(0).toString();
            const QString shown =
                parse(feed.snapshot()).value("screen").toObject().value("picture").toString();
            QCOMPARE(shown, path);
            QCOMPARE(path.isEmpty(), !step.picture);
            if (!step.picture) {
                QVERIFY2(given.last().at(1).toByteArray().isEmpty(), step.name);
                continue;
            }
            QVERIFY2(picture_path(path), qPrintable(path));
            QVERIFY2(!paths.contains(path), step.name);
            paths.append(path);
            QVERIFY(!watched.picture.isNull());
            QCOMPARE(png_size(given.last().at(1).toByteArray()), size_text(watched.picture.size()));
        }
        QVERIFY(watched.named_too_soon.isEmpty());
    }

    // Larger than a full HD screen is scaled down, its aspect kept; smaller goes as it is.
    void pictures_are_bounded_data()
    {
        QTest::addColumn<QSize>("given");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("small") << QSize(320, 200) << QSize(320, 200);
        QTest::newRow("full hd") << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("4:3 photo") << QSize(4000, 3000) << QSize(1440, 1080);
        QTest::newRow("wide") << QSize(3840, 1080) << QSize(1920, 540);
        QTest::newRow("upright") << QSize(1000, 2000) << QSize(540, 1080);
        QTest::newRow("one line too many") << QSize(1920, 1081) << QSize(1918, 1080);
        QTest::newRow("one column too many") << QSize(1921, 1080) << QSize(1920, 1079);
    }
    void pictures_are_bounded()
    {
        QFETCH(QSize, given);
        QFETCH(QSize, sent);
        Windows fixture({QStringLiteral("Alfa"), QStringLiteral("Beta")});
        ScreenFeed feed(fixture.hall());
        QSignalSpy given_png(&feed, &ScreenFeed::pictureChanged);
        feed.set_picture(filled(given, Qt::darkGreen));
        QTRY_COMPARE(given_png.size(), 1);
        QCOMPARE(png_size(given_png.at(0).at(1).toByteArray()), size_text(sent));
    }

    // A PNG that is ready after a newer picture was asked for is dropped, and one for a feed
    // that is gone goes nowhere.
    void a_stale_picture_is_dropped()
    {
        Windows fixture({QStringLiteral("Alfa"), QStringLiteral("Beta")});
        ScreenFeed feed(fixture.hall());
        QSignalSpy given(&feed, &ScreenFeed::pictureChanged);
        QSignalSpy changes(&feed, &ScreenFeed::changed);
        feed.set_picture(filled({1900, 1000}, Qt::red));
        feed.set_picture(filled({64, 48}, Qt::blue));
        QTRY_COMPARE(given.size(), 1);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(given.size(), 1);
        QCOMPARE(png_size(given.at(0).at(1).toByteArray()), QStringLiteral("64x48"));
        const QString path = given.at(0).at(0).toString();
        QCOMPARE(parse(feed.snapshot()).value("screen").toObject().value("picture").toString(),
                 path);

        given.clear();
        feed.set_picture(filled({1900, 1000}, Qt::red));
        feed.set_picture(QImage());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(given.size(), 1);
        QCOMPARE(given.at(0).at(0).toString(), QString());
        QCOMPARE(parse(feed.snapshot()).value("screen").toObject().value("picture").toString(),
                 QString());
        for (const QList<QVariant>& change : std::as_const(changes)) {
            const QString named = parse(change.at(0).toByteArray())
                                      .value("screen")
                                      .toObject()
                                      .value("picture")
                                      .toString();
            QVERIFY(named.isEmpty() || named == path);
        }

        auto* gone = new ScreenFeed(fixture.hall());
        gone->set_picture(filled({1900, 1000}, Qt::red));
        delete gone;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // A change carries only what changed; a signal that changes nothing shown sends nothing.
    void changes_are_small()
    {
        Windows fixture({QStringLiteral("Alfa"), QStringLiteral("Beta")});
        ScreenFeed feed(fixture.hall());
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
