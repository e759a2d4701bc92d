// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/recovery.h"
#include "support/question_files.h"
#include "support/stderr_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A quiz as varied as one can be: names with quotes, markup, a line break and letters beyond
// Latin, scores at both limits, every stake status, the wager mode and an odd caption.
QuizSnapshot varied()
{
    QuizSnapshot kept;
    kept.names = {QStringLiteral("SMA \"1\" <b>&</b>"), QString::fromUtf8("Tim Ünal\nçağ 🎉"),
                  QStringLiteral("   "), QStringLiteral("Delta")};
    kept.standings.teams = {{SCORE_LIMIT, 0, StakeStatus::Used},
                            {-SCORE_LIMIT, -SCORE_LIMIT, StakeStatus::Set},
                            {0, 0, StakeStatus::Cleared},
                            {-50, 0, StakeStatus::Cleared}};
    kept.standings.wagering_mode = true;
    kept.standings.mode_switched = true;
    kept.current_q_index = 14;
    kept.caption = QString::fromUtf8("BABAK FINAL: STRASSE \\ \"2\"");
    return kept;
}

QuizSnapshot plain(Score first_score)
{
    QuizSnapshot kept;
    kept.names = {QStringLiteral("Alfa"), QStringLiteral("Beta")};
    kept.standings.teams = {{first_score, 0, StakeStatus::Untouched}, {}};
    kept.caption = QStringLiteral("BABAK PENYISIHAN");
    return kept;
}

// The JSON of a plain snapshot with one member replaced (or removed, for an undefined value).
QByteArray with(const QString& member, const QJsonValue& value)
{
    QJsonObject root = QJsonDocument::fromJson(recovery::to_json(plain(100))).object();
    if (value.isUndefined())
        root.remove(member);
    else
        root.insert(member, value);
    return QJsonDocument(root).toJson();
}

QByteArray with_first_team(const QString& member, const QJsonValue& value)
{
    QJsonObject root = QJsonDocument::fromJson(recovery::to_json(plain(100))).object();
    QJsonArray teams = root.value(QStringLiteral("teams")).toArray();
    QJsonObject first = teams.at(0).toObject();
    first.insert(member, value);
    teams.replace(0, first);
    root.insert(QStringLiteral("teams"), teams);
    return QJsonDocument(root).toJson();
}

QStringList entries(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

// Asks for the left-over quiz, which the file must refuse, keeping what it says on stderr.
void take_refused(RecoveryFile& file, QStringList& said)
{
    StderrCapture capture;
    QVERIFY(!file.take_left_over());
    said = capture.lines();
}

} // namespace

class RecoveryFileTest : public QObject {
    Q_OBJECT

private slots:
    void a_snapshot_comes_back_as_it_was_written()
    {
        const QuizSnapshot kept = varied();
        const recovery::Parsed parsed = recovery::from_json(recovery::to_json(kept));
        QVERIFY2(parsed.snapshot, qPrintable(parsed.problem));
        QVERIFY(*parsed.snapshot == kept);

        QTemporaryDir dir;
        {
            RecoveryFile file(dir.path());
            QVERIFY(file.in_use());
            QVERIFY(!file.take_left_over());
            file.save(kept);
            file.flush();
        }
        // Written atomically: the file and nothing else, not even a temporary one.
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("recovery.json")});
        RecoveryFile again(dir.path());
        const std::optional<QuizSnapshot> found = again.take_left_over();
        QVERIFY(found);
        QVERIFY(*found == kept);
    }

    void files_that_cannot_be_used_are_set_aside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");

        const QByteArray good = recovery::to_json(plain(100));
        QTest::newRow("an empty file") << QByteArray() << "not JSON";
        QTest::newRow("a file cut short by a crash of the disk")
            << good.left(good.size() / 2) << "not JSON";
        QTest::newRow("bytes that are no JSON at all") << QByteArray("\x7f"
                                                                     "ELF\x02\x01\x01\0\0\0",
                                                                     10)
                                                       << "not JSON";
        QTest::newRow("a JSON list") << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("some other program's JSON")
            << with(QStringLiteral("format"), QStringLiteral("other")) << "not a Velundra";
        QTest::newRow("a later version of the format")
            << with(QStringLiteral("version"), 2) << "format version 2, not 1";
        QTest::newRow("no version")
            << with(QStringLiteral("version"), QJsonValue::Undefined) << "no format version";
        QTest::newRow("a version as text")
            << with(QStringLiteral("version"), QStringLiteral("1")) << "no format version";
        QTest::newRow("one team") << with(QStringLiteral("teams"), QJsonArray{QJsonObject{}})
                                  << "not 2 to 10 teams";
        QTest::newRow("no teams") << with(QStringLiteral("teams"), QJsonValue::Undefined)
                                  << "not 2 to 10 teams";
        QTest::newRow("a score beyond the limit")
            << with_first_team(QStringLiteral("score"), double(SCORE_LIMIT) * 2)
            << "team 1 is not a team";
        QTest::newRow("a score with a fraction")
            << with_first_team(QStringLiteral("score"), 12.5) << "team 1 is not a team";
        QTest::newRow("a name that is no text")
            << with_first_team(QStringLiteral("name"), 7) << "team 1 is not a team";
        QTest::newRow("a stake status it does not know")
            << with_first_team(QStringLiteral("stake"), QStringLiteral("maybe"))
            << "team 1 is not a team";
        QTest::newRow("a used stake that still holds an amount")
            << with_first_team(QStringLiteral("wager"), 40) << "team 1 is not a team";
        QTest::newRow("the wager mode without a switch")
            << with(QStringLiteral("wagering_mode"), true) << "no mode";
        QTest::newRow("a negative question number")
            << with(QStringLiteral("question"), -1) << "no question number";
        QTest::newRow("a caption that is no text")
            << with(QStringLiteral("caption"), QJsonValue::Null) << "no question number or caption";
        QTest::newRow("more than a megabyte")
            << with(QStringLiteral("caption"), QString(1100000, QLatin1Char('x')))
            << "larger than 1 MiB";
    }

    void files_that_cannot_be_used_are_set_aside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        QVERIFY(write_file(path, bytes));

        RecoveryFile file(dir.path());
        QStringList said;
        take_refused(file, said);
        if (QTest::currentTestFailed()) return;

        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(
                     QStringLiteral("velundra: the recovery file %1 cannot be used (").arg(path)),
                 qPrintable(said[0]));
        QVERIFY2(said[0].contains(problem), qPrintable(said[0]));
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("recovery.json.*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(said[0].endsWith(dir.filePath(aside[0])));
        QCOMPARE(read_file(dir.filePath(aside[0])), bytes);
        QVERIFY(!QFile::exists(path));
        // The next write goes where the file was.
        file.save(plain(5));
        file.flush();
        QVERIFY(*recovery::from_json(read_file(path)).snapshot == plain(5));
    }

    void a_file_that_cannot_be_read_is_set_aside_too()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        QVERIFY(QDir().mkpath(path));
        RecoveryFile file(dir.path());
        QStringList said;
        take_refused(file, said);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("cannot be read")), qPrintable(said[0]));
        QVERIFY(!QFileInfo::exists(path));
        // A second set-aside in the same second takes another name.
        QVERIFY(QDir().mkpath(path));
        take_refused(file, said);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("recovery.json.*")}).size(), 2);
    }

    void the_newest_of_many_saves_is_written_and_remove_leaves_nothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        RecoveryFile file(dir.path());
        for (Score s = 1; s <= 2000; ++s)
            file.save(plain(s));
        file.flush();
        QVERIFY(*recovery::from_json(read_file(path)).snapshot == plain(2000));

        for (Score s = 1; s <= 200; ++s)
            file.save(plain(s));
        file.remove();
        file.flush();
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("recovery.lock")});
    }

    void a_second_program_on_the_same_directory_keeps_nothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        auto first = std::make_unique<RecoveryFile>(dir.path());
        QVERIFY(first->in_use());
        first->save(plain(300));
        first->flush();

        QStringList said;
        {
            StderrCapture capture;
            RecoveryFile second(dir.path());
            QVERIFY(!second.in_use());
            // It neither offers the first one's quiz nor writes over it, nor removes it.
            QVERIFY(!second.take_left_over());
            second.save(plain(7));
            second.flush();
            second.remove();
            said = capture.lines();
        }
        QCOMPARE(said, QStringList{QStringLiteral("velundra: another Velundra keeps its recovery "
                                                  "file in %1; this one keeps none")
                                       .arg(dir.path())});
        QVERIFY(*recovery::from_json(read_file(path)).snapshot == plain(300));

        first.reset();
        RecoveryFile third(dir.path());
        QVERIFY(third.in_use());
        QVERIFY(*third.take_left_over() == plain(300));
    }

    void a_file_that_cannot_be_written_says_so_once()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        QVERIFY(QDir().mkpath(path)); // a directory where the file should go
        QStringList said;
        {
            StderrCapture capture;
            RecoveryFile file(dir.path());
            for (Score s = 1; s <= 3; ++s) {
                file.save(plain(s));
                file.flush();
            }
            said = capture.lines();
        }
        QCOMPARE(said.size(), 1);
        QVERIFY2(
            said[0].startsWith(
                QStringLiteral("velundra: the recovery file %1 cannot be written: ").arg(path)),
            qPrintable(said[0]));

        QStringList none;
        QTemporaryFile blocker;
        QVERIFY(blocker.open());
        {
            StderrCapture capture;
            RecoveryFile file(QDir(blocker.fileName()).filePath(QStringLiteral("velundra")));
            QVERIFY(!file.in_use());
            file.save(plain(1));
            none = capture.lines();
        }
        QCOMPARE(none.size(), 1);
        QVERIFY2(none[0].contains(QStringLiteral("cannot be made")), qPrintable(none[0]));
    }

    void the_state_directory_follows_xdg_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_STATE_HOME when it is an absolute path")
            << QByteArray("/srv/state") << "/srv/state/velundra";
        QTest::newRow("~/.local/state when it is unset")
            << QByteArray() << "HOME/.local/state/velundra";
        QTest::newRow("~/.local/state when it is relative")
            << QByteArray("state") << "HOME/.local/state/velundra";
    }

    void the_state_directory_follows_xdg()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        const QByteArray home = qgetenv("HOME");
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_STATE_HOME", state);
        });
        QTemporaryDir fake_home;
        qputenv("HOME", fake_home.path().toLocal8Bit());
        if (xdg.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", xdg);
        QCOMPARE(RecoveryFile::user_directory(),
                 QString(expected).replace(QStringLiteral("HOME"), fake_home.path()));
    }
};

QTEST_GUILESS_MAIN(RecoveryFileTest)
#include "test_recovery_file.moc"
