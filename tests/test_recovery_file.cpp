// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/answer_text.h"
#include "quiz/recovery.h"
#include "support/question_files.h"
#include "support/stderr_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include <memory>

namespace {

// Checks RecoveryFile and the recovery JSON functions on real files, links, FIFOs and locks, with
// each test in its own temporary directory. varied() and plain() build quizzes, record_of() and
// to_json() turn them into bytes, and with() and with_first_team() spoil one member of those
// bytes. The bytes go to recovery.json, and the result comes back through take_left_over() or,
// bypassing the class, through quiz_in(). The executable has a second part: started with the
// argument defined here, main() runs hold_lock() instead of the tests, so that another process can
// own the lock and be killed.
constexpr const char* HOLDER = "--hold-lock";

// Another Velundra on the directory before the start: none, one running, one killed.
enum class Holder { None, Alive, Killed };
// What recovery.lock is then.
enum class Entry { File, Link, Folder };

// The child: a Velundra's recovery file on the directory, held until its standard input closes or
// it is killed. It says "held" or "refused" once it has tried.
int hold_lock(const char* directory)
{
    // The object lives until the function returns, so the lock it takes here is held for as long
    // as the loop below waits.
    RecoveryFile file(QString::fromLocal8Bit(directory));
    std::printf("%s\n", file.in_use() ? "held" : "refused");
    // Standard output is a pipe here and therefore fully buffered. Without the flush the word
    // would stay in the child while it blocks on its input, and the parent's wait for it would
    // time out.
    std::fflush(stdout);
    std::string line;
    // What is read is thrown away; only the end of input matters. The parent brings it about with
    // closeWriteChannel(), after which the function returns and the file is closed in the ordinary
    // way.
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// A quiz as varied as one can be: names with quotes, markup, a line break and letters beyond
// Latin, scores at both limits, every stake status, the wager mode and an odd caption.
QuizSnapshot varied()
{
    QuizSnapshot kept;
    // Four names here mean four entries in the standings, in each round's answers and in both
    // stake lists, all matched by position. The reader refuses rounds and stakes that cover one
    // team of two, so a fifth team has to be added in all of these places.
    kept.names = {QStringLiteral("SMA \"1\" <b>&</b>"), QString::fromUtf8("Tim Ünal\nçağ 🎉"),
                  QStringLiteral("   "), QStringLiteral("Delta")};
    // Score, stake amount and stake status, in that order. The used stake has amount 0 because the
    // reader refuses a used stake that still holds one.
    kept.standings.teams = {{SCORE_LIMIT, 0, StakeStatus::Used},
                            {-SCORE_LIMIT, -SCORE_LIMIT, StakeStatus::Set},
                            {0, 0, StakeStatus::Cleared},
                            {-50, 0, StakeStatus::Cleared}};
    // The two flags go together: the reader turns down a record with the wager mode on and no
    // switch.
    kept.standings.wagering_mode = true;
    kept.standings.mode_switched = true;
    kept.current_q_index = 14;
    kept.caption = QString::fromUtf8("BABAK FINAL: STRASSE \\ \"2\"");
    // A written round being judged, with every kind of answer, and a choice that was scored.
    RoundRecord written;
    written.question = 14;
    written.kind = AnswerKind::Written;
    written.state = RoundState::Closed;
    written.reopens_left = 0;
    // Milliseconds, far beyond what 32 bits hold but well within the whole numbers a JSON double
    // carries exactly, so a value narrowed on the way would fail the comparison.
    written.opened_at_ms = 1'766'068'325'120;
    // Builds an answer that arrived in time. Written answers pass -1 as they pick no option, and a
    // call that names no mark gets Wrong, as the answer "Medan" below does.
    const auto given = [](const QString& text, int option, std::int64_t at_ms,
                          marking::Mark mark = marking::Mark::Wrong) {
        TeamAnswer answer;
        answer.given = true;
        answer.text = text;
        answer.option = option;
        answer.at_ms = at_ms;
        answer.mark = mark;
        return answer;
    };
    // The leading equals sign, the quotes, the markup and the ready-made entity must all come back
    // character for character; escaping or unescaping the text once too often would change it. It
    // arrives 4,880 ms after the round opened.
    const TeamAnswer phone = given(QString::fromUtf8("=HYPERLINK(\"x\") <b>&amp;</b> 🎉"), -1,
                                   1'766'068'330'000, marking::Mark::Unsure);
    TeamAnswer typed =
        given(QStringLiteral("Batavia"), -1, 1'766'068'331'000, marking::Mark::Right);
    typed.typed = true;
    typed.overridden = true;
    // An answer that came only after the end: given is not set here, and the text, time and count
    // go into the late fields alone.
    TeamAnswer late;
    late.late_text = QStringLiteral("terlambat");
    late.late_at_ms = 1'766'068'400'000;
    late.late_count = 3;
    // The fourth team has no answer at all, yet needs its empty entry so that the list stays as
    // long as the list of teams.
    written.answers = {phone, typed, late, {}};
    RoundRecord choice;
    choice.question = 3;
    choice.kind = AnswerKind::Choice;
    choice.state = RoundState::Scored;
    choice.answers = {given(QStringLiteral("Bandung"), 1, 5, marking::Mark::Right),
                      {},
                      given(QStringLiteral("Medan"), 3, 6),
                      {}};
    kept.rounds = {choice, written};
    kept.stakes.asking = true;
    // No stake and a stake of 0 are different things and must stay so in the file. The last two
    // stakes equal the highest allowed, which is still valid; 101 of 100 is refused in the table
    // further down.
    kept.stakes.stakes = {std::nullopt, Score{0}, SCORE_LIMIT, Score{150}};
    kept.stakes.highest = {100, 100, SCORE_LIMIT, 150};
    return kept;
}

// The smallest quiz the reader accepts, with two teams. The first score serves as its label: a
// test that saves plain(300) and later plain(7) can tell from the file which of them was written
// last.
QuizSnapshot plain(Score first_score)
{
    QuizSnapshot kept;
    kept.names = {QStringLiteral("Alfa"), QStringLiteral("Beta")};
    kept.standings.teams = {{first_score, 0, StakeStatus::Untouched}, {}};
    kept.caption = QStringLiteral("BABAK PENYISIHAN");
    return kept;
}

// Wraps a quiz with the two other members a record needs. The path is absolute because the reader
// refuses a relative one, and the time has 120 ms in it so that a format dropping the milliseconds
// would be noticed.
recovery::Record record_of(const QuizSnapshot& kept)
{
    return {kept, QStringLiteral("/srv/kuis/soal.json"),
            QDateTime(QDate(2026, 12, 18), QTime(14, 32, 5, 120), Qt::UTC)};
}

// The JSON of a plain record with one member replaced (or removed, for an undefined value).
QByteArray with(const QString& member, const QJsonValue& value)
{
    // Starting from a good record leaves the replaced member as the one reason for a refusal.
    QJsonObject root = QJsonDocument::fromJson(recovery::to_json(record_of(plain(100)))).object();
    // Undefined means the member is absent, while QJsonValue::Null is a value and goes into the
    // file as null. The rows below use both.
    if (value.isUndefined())
        root.remove(member);
    else
        root.insert(member, value);
    return QJsonDocument(root).toJson();
}

QByteArray with_first_team(const QString& member, const QJsonValue& value)
{
    QJsonObject root = QJsonDocument::fromJson(recovery::to_json(record_of(plain(100)))).object();
    // Qt's JSON arrays and objects are values, so teams and first are copies. The change reaches
    // the output only because first is put back into teams and teams back into root.
    QJsonArray teams = root.value(QStringLiteral("teams")).toArray();
    QJsonObject first = teams.at(0).toObject();
    first.insert(member, value);
    teams.replace(0, first);
    root.insert(QStringLiteral("teams"), teams);
    return QJsonDocument(root).toJson();
}

QStringList entries(const QString& directory)
{
    // Hidden entries are included so that a left-over temporary file with a leading dot would
    // show, and sorting by name makes the result comparable with a fixed list. Without
    // QDir::System, FIFOs and links to nothing are not listed.
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

// Asks for the left-over quiz, which the file must refuse, keeping what it says on stderr.
RecoveryFile::LeftOver take_refused(RecoveryFile& file, QStringList& said)
{
    StderrCapture capture;
    RecoveryFile::LeftOver left = file.take_left_over();
    // Taken before the warning below, so that said holds just what take_left_over() printed.
    said = capture.lines();
    if (left.record) qWarning("a left-over quiz where none can be used");
    return left;
}

// Takes the left-over quiz the way a start does, which may move files about in the directory. With
// no record the result is an empty optional, which compares unequal to any quiz, so a caller's
// check fails instead of reading a missing value.
std::optional<QuizSnapshot> offered(RecoveryFile& file)
{
    const RecoveryFile::LeftOver left = file.take_left_over();
    if (!left.record) return std::nullopt;
    return left.record->quiz;
}

// Reads a file straight through from_json(), without a RecoveryFile and so without the lock. That
// lets a test look at the disk while another object holds the directory. Contents that cannot be
// used give an empty optional, equal to no quiz.
std::optional<QuizSnapshot> quiz_in(const QString& path)
{
    const recovery::Parsed parsed = recovery::from_json(read_file(path));
    if (!parsed.record) return std::nullopt;
    return parsed.record->quiz;
}

} // namespace

// QtTest can take these enums as table columns and fetch them again only when they are known as
// metatypes. The macro specialises a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RecoveryFile::Held)
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Entry)

class RecoveryFileTest : public QObject {
    Q_OBJECT

private slots:
    // Makes the round trip twice: first in memory through the JSON alone, then through a directory
    // with one object writing and a second one reading.
    void a_record_comes_back_as_it_was_written()
    {
        recovery::Record kept = record_of(varied());
        kept.question_file = QString::fromUtf8("/home/guru/Kuis Ünal/babak \"2\".json");
        const recovery::Parsed parsed = recovery::from_json(recovery::to_json(kept));
        // Checked first since the next line dereferences the record; a refusal then shows the
        // reader's reason.
        QVERIFY2(parsed.record, qPrintable(parsed.problem));
        QVERIFY(*parsed.record == kept);

        QTemporaryDir dir;
        // The window opens a millisecond early and closes a millisecond late, so that rounding the
        // stored time to whole milliseconds cannot put it outside.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        {
            // The block ends this object before the next one is made. That releases the lock,
            // without which the second would offer nothing, and takes recovery.lock away, which is
            // why the listing below shows recovery.json alone.
            RecoveryFile file(dir.path());
            QVERIFY(file.in_use());
            QVERIFY(!file.take_left_over().record);
            file.set_question_file(kept.question_file);
            file.save(kept.quiz);
            file.flush();
        }
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
        // Written atomically: the file and nothing else, not even a temporary one.
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("recovery.json")});
        RecoveryFile again(dir.path());
        const std::optional<recovery::Record> found = again.take_left_over().record;
        QVERIFY(found);
        QVERIFY(found->quiz == kept.quiz);
        QCOMPARE(found->question_file, kept.question_file);
        QVERIFY2(found->saved >= before && found->saved <= after,
                 qPrintable(found->saved.toString(Qt::ISODateWithMs)));
    }

    // The last format, without the question file and the time: its quiz is still offered, kept
    // at the file's own time.
    void a_file_of_the_first_version_is_still_read()
    {
        QJsonObject root =
            QJsonDocument::fromJson(recovery::to_json(record_of(plain(40)))).object();
        // The version number decides what may be absent: the same two members missing from a file
        // of version 2 are a reason to refuse it, as the table below shows.
        root.insert(QStringLiteral("version"), 1);
        root.remove(QStringLiteral("saved"));
        root.remove(QStringLiteral("question_file"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        QVERIFY(write_file(path, QJsonDocument(root).toJson()));
        // Whole minutes, so that a file system with coarse time stamps still keeps the value
        // exactly.
        const QDateTime modified(QDate(2026, 12, 17), QTime(9, 5));
        {
            // The time is set after the contents, since writing would change it again, and the
            // file is closed before RecoveryFile looks at it. setFileTime() needs the file open.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        RecoveryFile file(dir.path());
        const std::optional<recovery::Record> found = file.take_left_over().record;
        QVERIFY(found);
        QVERIFY(found->quiz == plain(40));
        QCOMPARE(found->question_file, QString());
        QCOMPARE(found->saved, modified);
    }

    // Each row pairs the bytes of a recovery file with the beginning of the reason for refusing
    // it. Most rows spoil one thing in an otherwise good record, so the reason shows which check
    // caught it.
    void files_that_cannot_be_used_are_set_aside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");

        const QByteArray good = recovery::to_json(record_of(plain(100)));
        QTest::newRow("an empty file") << QByteArray() << "bukan JSON";
        // Half of the text still opens an object but no longer closes it, so it fails as JSON
        // before any member is looked at.
        QTest::newRow("a file cut short by a crash of the disk")
            << good.left(good.size() / 2) << "bukan JSON";
        // The length is given because the bytes contain zeros: 4 + 3 + 3 = 10, where a plain C
        // string would end after 7. The literal is split so that the E is not read as a further
        // hex digit of \x7f.
        QTest::newRow("bytes that are no JSON at all") << QByteArray("\x7f"
                                                                     "ELF\x02\x01\x01\0\0\0",
                                                                     10)
                                                       << "bukan JSON";
        QTest::newRow("a JSON list") << QByteArray("[1, 2]") << "bukan objek JSON";
        QTest::newRow("some other program's JSON")
            << with(QStringLiteral("format"), QStringLiteral("other"))
            << "bukan berkas pemulihan Velundra";
        // Versions 1 and 2 are read, so 3 is the first one unknown.
        QTest::newRow("a later version of the format")
            << with(QStringLiteral("version"), 3) << "versi format 3, bukan 2";
        QTest::newRow("tanpa waktu penyimpanan")
            << with(QStringLiteral("saved"), QJsonValue::Undefined) << "tanpa waktu penyimpanan";
        QTest::newRow("a time that is no time")
            << with(QStringLiteral("saved"), QStringLiteral("14:32")) << "tanpa waktu penyimpanan";
        QTest::newRow("no question file")
            << with(QStringLiteral("question_file"), QJsonValue::Undefined)
            << "tanpa jalur lengkap berkas soal";
        QTest::newRow("a question file relative to wherever the program starts")
            << with(QStringLiteral("question_file"), QStringLiteral("soal.json"))
            << "tanpa jalur lengkap berkas soal";
        QTest::newRow("no version")
            << with(QStringLiteral("version"), QJsonValue::Undefined) << "tanpa versi format";
        QTest::newRow("a version as text")
            << with(QStringLiteral("version"), QStringLiteral("1")) << "tanpa versi format";
        // The single team is an empty object, which is unreadable as well. The expected reason is
        // the number of teams, so the count has to be checked before the teams themselves.
        QTest::newRow("one team") << with(QStringLiteral("teams"), QJsonArray{QJsonObject{}})
                                  << "bukan 2 sampai 10 tim";
        QTest::newRow("no teams") << with(QStringLiteral("teams"), QJsonValue::Undefined)
                                  << "bukan 2 sampai 10 tim";
        // Converted before doubling, so that the product is worked out as a double, the type of a
        // JSON number, and the range of Score plays no part.
        QTest::newRow("a score beyond the limit")
            << with_first_team(QStringLiteral("score"), double(SCORE_LIMIT) * 2)
            << "tim 1 tidak terbaca";
        QTest::newRow("a score with a fraction")
            << with_first_team(QStringLiteral("score"), 12.5) << "tim 1 tidak terbaca";
        QTest::newRow("a name that is no text")
            << with_first_team(QStringLiteral("name"), 7) << "tim 1 tidak terbaca";
        QTest::newRow("a stake status it does not know")
            << with_first_team(QStringLiteral("stake"), QStringLiteral("maybe"))
            << "tim 1 tidak terbaca";
        QTest::newRow("a used stake that still holds an amount")
            << with_first_team(QStringLiteral("wager"), 40) << "tim 1 tidak terbaca";
        QTest::newRow("the wager mode without a switch")
            << with(QStringLiteral("wagering_mode"), true) << "tanpa mode";
        // The expected text needs only to begin the reason, so this shorter one also fits the
        // longer wording in the next row.
        QTest::newRow("a negative question number")
            << with(QStringLiteral("question"), -1) << "tanpa nomor soal";
        QTest::newRow("a caption that is no text")
            << with(QStringLiteral("caption"), QJsonValue::Null)
            << "tanpa nomor soal atau teks info";
        // 17 << 20 is 17,825,792 characters of one byte each, above the 16,777,216 bytes of 16
        // MiB. The caption is otherwise proper text, which leaves the size as the reason.
        QTest::newRow("more than sixteen megabytes")
            << with(QStringLiteral("caption"), QString(17 << 20, QLatin1Char('x')))
            << "lebih besar dari 16 MiB";
        const QJsonObject answer{{"given", true}, {"text", "Jakarta"}, {"mark", "right"}};
        // Two answers, as plain() has two teams. The rows below each change one member of this
        // round.
        const QJsonObject round{{"question", 2},     {"kind", "tulis"},
                                {"state", "closed"}, {"reopens_left", 1},
                                {"opened_at", 1000}, {"answers", QJsonArray{answer, answer}}};
        const auto round_with = [&](const char* key, const QJsonValue& value) {
            QJsonObject changed = round;
            changed.insert(QLatin1String(key), value);
            return with(QStringLiteral("rounds"), QJsonArray{changed});
        };
        QTest::newRow("rounds that are no list")
            << with(QStringLiteral("rounds"), QStringLiteral("none")) << "putaran jawaban";
        QTest::newRow("a round with an answer for one team of two")
            << round_with("answers", QJsonArray{answer}) << "putaran jawaban";
        QTest::newRow("a round in a state it does not know")
            << round_with("state", QStringLiteral("paused")) << "putaran jawaban";
        QTest::newRow("a round of no kind")
            << round_with("kind", QStringLiteral("bel")) << "putaran jawaban";
        // One unit over the limit, and in the second answer, so a check that stopped after the
        // first would let it through. The unknown mark further down is in the first answer
        // instead.
        QJsonObject endless = answer;
        endless.insert("text", QString(answer_text::RAW_UNITS_LIMIT + 1, QLatin1Char('x')));
        QTest::newRow("an answer far beyond its limit")
            << round_with("answers", QJsonArray{answer, endless}) << "putaran jawaban";
        QJsonObject unmarked = answer;
        unmarked.insert("mark", QStringLiteral("maybe"));
        QTest::newRow("an answer with a mark it does not know")
            << round_with("answers", QJsonArray{unmarked, answer}) << "putaran jawaban";
        // A stake of 50 out of 100 is in order. The first row adds a second team that is over by
        // one, 101 of 100, and the second row leaves that team out.
        const QJsonObject staked{{"highest", 100}, {"stake", 50}};
        QTest::newRow("a secret stake above what the team could stake")
            << with(QStringLiteral("stakes"),
                    QJsonObject{{"asking", true},
                                {"teams", QJsonArray{staked, QJsonObject{{"highest", 100},
                                                                         {"stake", 101}}}}})
            << "taruhan rahasia";
        QTest::newRow("secret stakes for one team of two")
            << with(QStringLiteral("stakes"),
                    QJsonObject{{"asking", true}, {"teams", QJsonArray{staked}}})
            << "taruhan rahasia";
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
        const RecoveryFile::LeftOver left = take_refused(file, said);
        if (QTest::currentTestFailed()) return;

        // One line for one refusal, naming both the file and the place it was moved to.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(
                     QStringLiteral("velundra: the recovery file %1 cannot be used (").arg(path)),
                 qPrintable(said[0]));
        QVERIFY2(said[0].contains(problem), qPrintable(said[0]));
        QVERIFY2(left.problem.startsWith(problem), qPrintable(left.problem));
        // The pattern asks for a dot and more after the name, so it matches neither recovery.json
        // itself nor recovery.lock.
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("recovery.json.*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(said[0].endsWith(dir.filePath(aside[0])));
        QCOMPARE(left.set_aside_to, dir.filePath(aside[0]));
        // Setting aside must keep the contents byte for byte: they may be all that is left of a
        // quiz.
        QCOMPARE(read_file(dir.filePath(aside[0])), bytes);
        QVERIFY(!QFile::exists(path));
        // The next write goes where the file was.
        file.save(plain(5));
        // The file is read back only after flush(), because save() by itself does not promise that
        // the quiz is on disk when it returns.
        file.flush();
        QVERIFY(quiz_in(path) == plain(5));
    }

    // What is no regular file of ours is never opened as one: a FIFO would hold the start
    // forever, a link would have the quiz read from and written to wherever it points.
    void odd_files_are_set_aside_unopened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a FIFO") << "fifo"
                                << "tidak dapat dibaca: bukan berkas biasa";
        QTest::newRow("a directory") << "directory"
                                     << "tidak dapat dibaca: bukan berkas biasa";
        QTest::newRow("a link to a good recovery file") << "link"
                                                        << "tidak dapat dibaca: tautan simbolik";
        QTest::newRow("a link to nothing") << "dangling"
                                           << "tidak dapat dibaca: tautan simbolik";
    }

    void odd_files_are_set_aside_unopened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // The target lies in a directory of its own and holds a good record. Following the link
        // would therefore yield a usable quiz, and writing through it would change a file that is
        // compared at the end.
        QTemporaryDir elsewhere;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        const QString target = elsewhere.filePath(QStringLiteral("quiz.json"));
        const QByteArray good = recovery::to_json(record_of(plain(100)));
        QVERIFY(write_file(target, good));
        if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path), 0600), 0);
        if (kind == QLatin1String("directory")) QVERIFY(QDir().mkpath(path));
        if (kind == QLatin1String("link")) QVERIFY(QFile::link(target, path));
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("gone.json")), path));

        RecoveryFile file(dir.path());
        QStringList said;
        // Should the read wait for a writer after all, a writer comes, so that the test fails
        // instead of hanging.
        std::mutex mutex;
        std::condition_variable done;
        bool returned = false;
        std::atomic<bool> unblocked{false};
        // Waits at most five seconds for take_left_over() to return. The predicate covers a
        // notification that comes before the wait begins as well as a wake-up without cause.
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> hold(mutex);
            if (done.wait_for(hold, std::chrono::seconds(5), [&] { return returned; })) return;
            // Opening a FIFO for writing with O_NONBLOCK fails when nobody has it open for
            // reading. A descriptor therefore means that the read was indeed stuck, and closing it
            // gives that reader the end of the file.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                unblocked = true;
                ::close(fd);
            }
        });
        const RecoveryFile::LeftOver left = take_refused(file, said);
        {
            // Set under the mutex, so that the change cannot fall between the watchdog's look at
            // the flag and its going to sleep, where the notification would be lost.
            const std::lock_guard<std::mutex> hold(mutex);
            returned = true;
        }
        done.notify_all();
        // Joined before the next check that can leave the function: destroying a std::thread that
        // is still joinable ends the whole program. It also makes the value of unblocked final.
        watchdog.join();
        QVERIFY(!unblocked);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(left.problem, problem);
        QCOMPARE(said.size(), 1);
        // The entry itself went aside, as it was.
        QVERIFY(!left.set_aside_to.isEmpty());
        const QFileInfo aside(left.set_aside_to);
        // QFileInfo tells here whether the entry itself is a link, so a copy of the link's target
        // in its place would fail.
        QCOMPARE(aside.isSymLink(),
                 kind == QLatin1String("link") || kind == QLatin1String("dangling"));
        QCOMPARE(aside.isDir(), kind == QLatin1String("directory"));
        // exists() follows links and is false for one that points to nothing, so the second half
        // is needed to see that a dangling link has gone too.
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());

        file.save(plain(5));
        file.flush();
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QVERIFY(quiz_in(path) == plain(5));
        QCOMPARE(read_file(target), good);
    }

    // A link or a FIFO put there while the quiz runs is replaced, never written through.
    void a_write_replaces_what_was_put_in_the_files_place()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
        QVERIFY(write_file(target, "precious"));
        RecoveryFile file(dir.path());
        QVERIFY(!file.take_left_over().record);

        // The link appears after the object has already looked at the directory, so the write
        // itself has to cope with it.
        QVERIFY(QFile::link(target, path));
        file.save(plain(1));
        file.flush();
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(quiz_in(path) == plain(1));
        QCOMPARE(read_file(target), QByteArray("precious"));

        QVERIFY(QFile::remove(path));
        // Opening a FIFO for writing in the ordinary way would block until a reader came. The new
        // file has to take its place without opening it.
        QCOMPARE(::mkfifo(QFile::encodeName(path), 0600), 0);
        file.save(plain(2));
        file.flush();
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(quiz_in(path) == plain(2));
        // Replacing such an entry does not count as a failure to keep the quiz.
        QVERIFY(file.kept());
    }

    void a_second_set_aside_in_the_same_second_takes_another_name()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        RecoveryFile file(dir.path());
        QStringList said;
        // Puts a broken file in place twice and counts what lies aside: 1, then 2. Were the first
        // name used again, the second move would overwrite the first file and the count would stay
        // at 1.
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(write_file(path, "{"));
            take_refused(file, said);
            if (QTest::currentTestFailed()) return;
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("recovery.json.*")}).size(), n);
        }
    }

    // "Mulai Baru" keeps the quiz it replaces until the new one is on disk: a start abandoned
    // before that (a cancelled team count) offers it again next time.
    void mulai_baru_keeps_the_old_quiz_until_the_new_one_is_written()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        const QString previous = dir.filePath(QStringLiteral("recovery-previous.json"));
        {
            RecoveryFile first(dir.path());
            // There is no flush here: the quiz must reach the disk by the time the object is gone,
            // since the next block expects it to be offered.
            first.save(plain(300));
        }
        {
            RecoveryFile abandoned(dir.path());
            QCOMPARE(abandoned.previous_path(), previous);
            QVERIFY(offered(abandoned) == plain(300));
            // Moves the quiz from recovery.json to recovery-previous.json. Nothing is saved before
            // this block ends, which is the abandoned start.
            abandoned.start_afresh();
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(quiz_in(previous) == plain(300));
        }
        {
            RecoveryFile again(dir.path());
            // Asking for the left-over quiz also puts the previous file back in its place: 300 is
            // in recovery.json again, and the other name is free.
            QVERIFY(offered(again) == plain(300));
            QVERIFY(quiz_in(path) == plain(300));
            QVERIFY(!QFileInfo::exists(previous));
            again.start_afresh();
            again.save(plain(7));
            again.flush();
            QVERIFY(quiz_in(path) == plain(7));
            // With 7 on disk the old quiz has gone. The lock is still listed because this object
            // is alive.
            QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("recovery.json"),
                                                       QStringLiteral("recovery.lock")}));
        }
        // One generation only, and the ordinary end takes it too.
        QVERIFY(write_file(previous, recovery::to_json(record_of(plain(1)))));
        RecoveryFile last(dir.path());
        // Both files exist now, 7 in recovery.json and 1 in the previous one, and the current file
        // wins.
        QVERIFY(offered(last) == plain(7));
        last.remove();
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("recovery.lock")});
    }

    void the_newest_of_many_saves_is_written_and_remove_leaves_nothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        RecoveryFile file(dir.path());
        // Rising scores show which save came last: a write that was dropped or overtaken by an
        // older one would leave a number below 2000.
        for (Score s = 1; s <= 2000; ++s)
            file.save(plain(s));
        file.flush();
        QVERIFY(quiz_in(path) == plain(2000));

        for (Score s = 1; s <= 200; ++s)
            file.save(plain(s));
        // Some of the 200 saves may still be waiting at this point, and none of them may bring the
        // file back. The flush that follows gives a late write the chance to show itself before
        // the directory is listed.
        file.remove();
        file.flush();
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("recovery.lock")});
    }

    void a_second_program_on_the_same_directory_keeps_nothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recovery.json"));
        // Held by pointer so that it can be closed in the middle of the test, after the second
        // object has come and gone.
        auto first = std::make_unique<RecoveryFile>(dir.path());
        QVERIFY(first->in_use());
        first->save(plain(300));
        first->flush();

        QStringList said;
        {
            StderrCapture capture;
            // Both objects live in one process, so the lock has to conflict there too. A POSIX
            // record lock, which belongs to the process, would let this one in.
            RecoveryFile second(dir.path());
            QVERIFY(!second.in_use());
            // It neither offers the first one's quiz nor writes over it, nor removes it.
            QCOMPARE(second.held(), RecoveryFile::Held::ByAnother);
            QVERIFY(!second.kept());
            QVERIFY(!second.take_left_over().record);
            second.save(plain(7));
            second.flush();
            second.remove();
            said = capture.lines();
        }
        // A single line, although the second object was also asked to save, flush and remove.
        QCOMPARE(said, QStringList{QStringLiteral("velundra: another Velundra keeps its recovery "
                                                  "file in %1; this one keeps none")
                                       .arg(dir.path())});
        QVERIFY(quiz_in(path) == plain(300));

        first.reset();
        RecoveryFile third(dir.path());
        QVERIFY(third.in_use());
        QVERIFY(offered(third) == plain(300));
    }

    // What is in recovery.lock never decides: the kernel's lock on it does, which a live
    // Velundra holds and a dead one no longer does. Once a lock of the older kind, read from the
    // file's contents, could not be taken over when those were torn, and recovery stayed off.
    void the_lock_is_the_kernels_whatever_its_file_holds_data()
    {
        using Held = RecoveryFile::Held;
        QTest::addColumn<Holder>("holder");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QByteArray>("bytes"); // written into the file then; null: left as it is
        QTest::addColumn<Held>("held");
        const QByteArray garbage("\xde\xad\xbe\xef", 4);
        const QByteArray empty("");
        const QByteArray older("4194303\nvelundra\nsekolah\n");
        QTest::newRow("torn to four bytes of garbage")
            << Holder::None << Entry::File << garbage << Held::Here;
        QTest::newRow("empty, cut short by a power cut")
            << Holder::None << Entry::File << empty << Held::Here;
        QTest::newRow("left by an older Velundra that is gone")
            << Holder::None << Entry::File << older << Held::Here;
        // The array is null, so the lock file stays just as the killed process left it; the next
        // row damages it as well.
        QTest::newRow("left by a Velundra that was killed")
            << Holder::Killed << Entry::File << QByteArray() << Held::Here;
        QTest::newRow("left by a Velundra that was killed, then torn")
            << Holder::Killed << Entry::File << garbage << Held::Here;
        // In these three rows the holder is alive, and damaging or emptying its lock file must not
        // let a second program in.
        QTest::newRow("held by a live Velundra")
            << Holder::Alive << Entry::File << QByteArray() << Held::ByAnother;
        QTest::newRow("held by a live Velundra, torn meanwhile")
            << Holder::Alive << Entry::File << garbage << Held::ByAnother;
        QTest::newRow("held by a live Velundra, emptied meanwhile")
            << Holder::Alive << Entry::File << empty << Held::ByAnother;
        // Neither is locked in the file's stead nor touched.
        QTest::newRow("a symbolic link")
            << Holder::None << Entry::Link << QByteArray() << Held::NoLock;
        QTest::newRow("a folder") << Holder::None << Entry::Folder << QByteArray() << Held::NoLock;
    }

    // Brings the directory into the state of the row in a fixed order: holder first, then its
    // death, then the entry and its contents. A RecoveryFile is then opened on it and asked to
    // save.
    void the_lock_is_the_kernels_whatever_its_file_holds()
    {
        QFETCH(Holder, holder);
        QFETCH(Entry, entry);
        QFETCH(QByteArray, bytes);
        QFETCH(RecoveryFile::Held, held);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString lock = dir.filePath(QStringLiteral("recovery.lock"));
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        QVERIFY(write_file(target, "precious"));
        QProcess child;
        // The child's messages appear among the test's own, while its standard output stays
        // readable here for the word it sends.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (holder != Holder::None) {
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(HOLDER), dir.path()});
            QVERIFY(child.waitForStarted());
            // The child prints after it has tried the lock, so waiting for output means waiting
            // for the lock. Going on sooner would leave it open which process gets it first.
            QVERIFY(child.waitForReadyRead(10000));
            QCOMPARE(child.readLine().trimmed(), QByteArray("held"));
        }
        if (holder == Holder::Killed) {
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            // The kernel lets go of the lock when the process ends, and sending the signal does
            // not wait for that.
            QVERIFY(child.waitForFinished(10000));
            // What the process left is still there for the next start to find.
            QVERIFY(QFileInfo(lock).isFile());
        }
        if (entry == Entry::Link) QVERIFY(QFile::link(target, lock));
        if (entry == Entry::Folder) QVERIFY(QDir().mkpath(lock));
        // In place, as a disk fault would leave it: the same file, other contents.
        if (!bytes.isNull()) QVERIFY(write_file(lock, bytes));

        QStringList said;
        {
            StderrCapture capture;
            RecoveryFile file(dir.path());
            QCOMPARE(file.held(), held);
            // Without the lock nothing is kept, whether another program holds it or it cannot be
            // used at all. The comparison of the saved quiz below follows the same rule.
            QCOMPARE(file.kept(), held == RecoveryFile::Held::Here);
            file.save(plain(300));
            file.flush();
            said = capture.lines();
            QCOMPARE(quiz_in(file.path()) == plain(300), held == RecoveryFile::Held::Here);
        }
        if (held == RecoveryFile::Held::Here) QCOMPARE(said, QStringList());
        if (held == RecoveryFile::Held::ByAnother)
            QCOMPARE(said, QStringList{QStringLiteral("velundra: another Velundra keeps its "
                                                      "recovery file in %1; this one keeps none")
                                           .arg(dir.path())});
        if (held == RecoveryFile::Held::NoLock) {
            QCOMPARE(said.size(), 1);
            QVERIFY2(said[0].startsWith(
                         QStringLiteral("velundra: no recovery file: the lock %1 cannot be used: ")
                             .arg(lock)),
                     qPrintable(said[0]));
            // The entry is still what it was, link or folder, and the file behind the link keeps
            // its contents.
            QCOMPARE(QFileInfo(lock).isSymLink(), entry == Entry::Link);
            QCOMPARE(QFileInfo(lock).isDir(), entry == Entry::Folder);
            QCOMPARE(read_file(target), QByteArray("precious"));
        }

        // The holder gone, however it goes, the lock is free: here closed, as at a crash.
        if (holder == Holder::Alive) {
            // Ends the child's input and with it the loop in hold_lock(), which then returns 0.
            // After that the lock can be had, even in the rows where its file was torn or emptied.
            child.closeWriteChannel();
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitCode(), 0);
            RecoveryFile next(dir.path());
            QVERIFY(next.in_use());
        }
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
            // The signal carries two values, whether the quiz is kept and the problem. They are
            // compared below with what kept() and problem() return.
            QSignalSpy told(&file, &RecoveryFile::keptChanged);
            // True even with the directory in the way, since it is the first write that finds out.
            // take_left_over() is not called here, as it would move the directory aside and the
            // writes would succeed.
            QVERIFY(file.kept());
            // Three writes fail, but just the first changes the state, so one signal and one line
            // on stderr are expected.
            for (Score s = 1; s <= 3; ++s) {
                file.save(plain(s));
                file.flush();
            }
            QTRY_COMPARE(told.size(), 1);
            // The wait above ends with the first signal. Another pass through the event loop lets
            // a surplus one arrive before the count is checked again.
            QCoreApplication::processEvents();
            QCOMPARE(told.size(), 1);
            QCOMPARE(told[0][0].toBool(), false);
            QVERIFY(!file.kept());
            QCOMPARE(file.problem(), told[0][1].toString());
            QVERIFY(!file.problem().isEmpty());
            // Once the file can be written again, it says so, once.
            QVERIFY(QDir(path).removeRecursively());
            file.save(plain(4));
            file.flush();
            QTRY_COMPARE(told.size(), 2);
            QCOMPARE(told[1][0].toBool(), true);
            QVERIFY(file.kept());
            QCOMPARE(file.problem(), QString());
            said = capture.lines();
        }
        // One line for the failure and one for the recovery.
        QCOMPARE(said.size(), 2);
        QVERIFY2(
            said[0].startsWith(
                QStringLiteral("velundra: the recovery file %1 cannot be written: ").arg(path)),
            qPrintable(said[0]));

        QStringList none;
        // A regular file stands where a parent directory is needed, so making the directory fails
        // whatever rights the user has. Taking away permissions would not stop root.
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
        // HOME in the expected paths of this table is a mark that the test replaces with its
        // temporary home, whose path is not known until then.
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
        // A failing QCOMPARE returns from the function at once, and the guard still runs.
        // Otherwise HOME would go on naming a temporary directory that has been deleted.
        auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_STATE_HOME", state);
        });
        QTemporaryDir fake_home;
        qputenv("HOME", fake_home.path().toLocal8Bit());
        // An empty column stands for the unset variable, so it is removed here and not set to
        // nothing.
        if (xdg.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", xdg);
        // The state directory is expected to be worked out from the environment at the time of the
        // call. replace() changes its string in place, hence the copy.
        QCOMPARE(RecoveryFile::user_directory(),
                 QString(expected).replace(QStringLiteral("HOME"), fake_home.path()));
    }
};

int main(int argc, char* argv[])
{
    // Decided before QtTest sees the arguments, as it would not know this one. The child therefore
    // runs no tests and makes no QCoreApplication.
    if (argc == 3 && qstrcmp(argv[1], HOLDER) == 0) return hold_lock(argv[2]);
    // The tests need it for the path of the executable they start again as the child, and for the
    // event loop that delivers signals.
    QCoreApplication application(argc, argv);
    RecoveryFileTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_recovery_file.moc"
