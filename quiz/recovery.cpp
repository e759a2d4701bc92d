// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace recovery {

namespace {

const QString FORMAT_NAME = QStringLiteral("velundra-recovery");

constexpr std::array<std::pair<StakeStatus, const char*>, 4> STAKE_NAMES{{
    {StakeStatus::Untouched, "untouched"},
    {StakeStatus::Set, "set"},
    {StakeStatus::Used, "used"},
    {StakeStatus::Cleared, "cleared"},
}};

QString stake_name(StakeStatus stake)
{
    for (const auto& [status, name] : STAKE_NAMES)
        if (status == stake) return QString::fromLatin1(name);
    return {};
}

std::optional<StakeStatus> stake_named(const QJsonValue& value)
{
    for (const auto& [status, name] : STAKE_NAMES)
        if (value.isString() && value.toString() == QLatin1String(name)) return status;
    return std::nullopt;
}

std::optional<qint64> whole(const QJsonValue& value, qint64 lowest, qint64 highest)
{
    if (!value.isDouble()) return std::nullopt;
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(none);
    if (number == none || number < lowest || number > highest) return std::nullopt;
    return number;
}

QJsonObject rules_json(const ContestRules& rules)
{
    return QJsonObject{
        {QStringLiteral("name"), rules.name},
        {QStringLiteral("points_right"), qint64{rules.points_right}},
        {QStringLiteral("points_wrong"), qint64{rules.points_wrong}},
        {QStringLiteral("countdown"), rules.countdown_seconds},
        {QStringLiteral("buzz_only_while_running"), rules.buzz_only_while_running},
        {QStringLiteral("false_start"), rules.false_start_seconds},
        {QStringLiteral("rebound"), rebound_key(rules.rebound)},
        {QStringLiteral("answer_time"), rules.answer_seconds},
    };
}

// A file written before the contest had rules of its own holds none: the defaults were its rules.
std::optional<ContestRules> rules_from(const QJsonValue& value)
{
    ContestRules rules;
    if (value.isUndefined()) return rules;
    const QJsonObject o = value.toObject();
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue only = o.value(QStringLiteral("buzz_only_while_running"));
    const auto right = whole(o.value(QStringLiteral("points_right")), 1, ContestRules::MAX_POINTS);
    const auto wrong = whole(o.value(QStringLiteral("points_wrong")), 0, ContestRules::MAX_POINTS);
    const auto countdown =
        whole(o.value(QStringLiteral("countdown")), 0, ContestRules::MAX_SECONDS);
    const auto early = whole(o.value(QStringLiteral("false_start")), 0, ContestRules::MAX_SECONDS);
    const auto answer = whole(o.value(QStringLiteral("answer_time")), 0, ContestRules::MAX_SECONDS);
    if (!value.isObject() || !name.isString() || !only.isBool() || !right || !wrong || !countdown ||
        !early || !answer ||
        !rebound_from_key(o.value(QStringLiteral("rebound")).toString(), &rules.rebound))
        return std::nullopt;
    rules.name = name.toString();
    rules.points_right = *right;
    rules.points_wrong = *wrong;
    rules.countdown_seconds = static_cast<int>(*countdown);
    rules.buzz_only_while_running = only.toBool();
    rules.false_start_seconds = static_cast<int>(*early);
    rules.answer_seconds = static_cast<int>(*answer);
    return rules;
}

Parsed refused(const QString& problem)
{
    return {std::nullopt, problem};
}

} // namespace

QByteArray to_json(const Record& record)
{
    const QuizSnapshot& kept = record.quiz;
    QJsonArray teams;
    for (qsizetype i = 0; i < kept.names.size() && i < kept.standings.teams.size(); ++i) {
        const TeamStanding& t = kept.standings.teams[i];
        teams.append(QJsonObject{{QStringLiteral("name"), kept.names[i]},
                                 {QStringLiteral("score"), qint64{t.score}},
                                 {QStringLiteral("wager"), qint64{t.wager}},
                                 {QStringLiteral("stake"), stake_name(t.stake_status)}});
    }
    const QJsonObject root{
        {QStringLiteral("format"), FORMAT_NAME},
        {QStringLiteral("version"), FORMAT_VERSION},
        {QStringLiteral("saved"), record.saved.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("question_file"), record.question_file},
        {QStringLiteral("teams"), teams},
        {QStringLiteral("wagering_mode"), kept.standings.wagering_mode},
        {QStringLiteral("mode_switched"), kept.standings.mode_switched},
        {QStringLiteral("question"), kept.current_q_index},
        {QStringLiteral("caption"), kept.caption},
        {QStringLiteral("rules"), rules_json(kept.rules)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Parsed from_json(const QByteArray& bytes)
{
    if (bytes.size() > MAX_FILE_SIZE) return refused(QStringLiteral("larger than 1 MiB"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(
            QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject()) return refused(QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != FORMAT_NAME)
        return refused(QStringLiteral("not a Velundra recovery file"));
    const auto version =
        whole(root.value(QStringLiteral("version")), 0, std::numeric_limits<qint64>::max());
    if (!version) return refused(QStringLiteral("no format version"));
    if (*version != FORMAT_VERSION && *version != 1)
        return refused(
            QStringLiteral("format version %1, not %2").arg(*version).arg(FORMAT_VERSION));

    Record record;
    if (*version >= 2) {
        const QJsonValue saved = root.value(QStringLiteral("saved"));
        record.saved = QDateTime::fromString(saved.toString(), Qt::ISODateWithMs);
        if (!saved.isString() || !record.saved.isValid())
            return refused(QStringLiteral("no time of writing"));
        // Empty when the quiz was kept without one; a relative path would depend on where the
        // next start is made.
        const QJsonValue questions = root.value(QStringLiteral("question_file"));
        record.question_file = questions.toString();
        if (!questions.isString() ||
            (!record.question_file.isEmpty() && !QDir::isAbsolutePath(record.question_file)))
            return refused(QStringLiteral("no absolute question file path"));
    }

    QuizSnapshot& kept = record.quiz;
    const QJsonValue teams = root.value(QStringLiteral("teams"));
    const qsizetype count = teams.toArray().size();
    if (!teams.isArray() || count < MIN_TEAMS || count > MAX_TEAMS)
        return refused(QStringLiteral("not %1 to %2 teams").arg(MIN_TEAMS).arg(MAX_TEAMS));
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonObject team = teams.toArray().at(i).toObject();
        const QJsonValue name = team.value(QStringLiteral("name"));
        const auto score = whole(team.value(QStringLiteral("score")), -SCORE_LIMIT, SCORE_LIMIT);
        const auto wager = whole(team.value(QStringLiteral("wager")), -SCORE_LIMIT, SCORE_LIMIT);
        const auto stake = stake_named(team.value(QStringLiteral("stake")));
        // Only a stake that is set holds an amount.
        if (!name.isString() || !score || !wager || !stake ||
            (*stake != StakeStatus::Set && *wager != 0))
            return refused(QStringLiteral("team %1 is not a team").arg(i + 1));
        kept.names.append(name.toString());
        kept.standings.teams.append({*score, *wager, *stake});
    }

    const QJsonValue wagering = root.value(QStringLiteral("wagering_mode"));
    const QJsonValue switched = root.value(QStringLiteral("mode_switched"));
    if (!wagering.isBool() || !switched.isBool() || (wagering.toBool() && !switched.toBool()))
        return refused(QStringLiteral("no mode"));
    kept.standings.wagering_mode = wagering.toBool();
    kept.standings.mode_switched = switched.toBool();

    const auto question =
        whole(root.value(QStringLiteral("question")), 0, std::numeric_limits<int>::max());
    const QJsonValue caption = root.value(QStringLiteral("caption"));
    if (!question || !caption.isString())
        return refused(QStringLiteral("no question number or caption"));
    kept.current_q_index = static_cast<int>(*question);
    kept.caption = caption.toString();
    const std::optional<ContestRules> rules = rules_from(root.value(QStringLiteral("rules")));
    if (!rules) return refused(QStringLiteral("no rules"));
    kept.rules = *rules;
    return {std::move(record), {}};
}

ssize_t Disk::write(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int Disk::fsync(int fd)
{
    return ::fsync(fd);
}

int Disk::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

Disk& Disk::real()
{
    static Disk calls;
    return calls;
}

} // namespace recovery

namespace {

const QString FILE_NAME = QStringLiteral("recovery.json");
const QString PREVIOUS_NAME = QStringLiteral("recovery-previous.json");
const QString LOCK_NAME = QStringLiteral("recovery.lock");

void say(const QString& line)
{
    std::fprintf(stderr, "velundra: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes on every way out of a function, once.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives the descriptor up, open.
    int release() { return std::exchange(fd_, -1); }
    // What close() said; 0 when it had nothing to close.
    int close()
    {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// A file of its own beside path, "path.XXXXXX" as mkstemp names it, but with the permissions
// asked for: the results are for others to read, the recovery file is not. Returns it open for
// writing, and its name; -1 with errno when none can be made.
std::pair<int, QByteArray> new_file_beside(const QByteArray& path, mode_t mode)
{
    static constexpr char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = path + '.';
        for (int i = 0; i < 6; ++i)
            name += LETTERS[QRandomGenerator::global()->bounded(int(sizeof(LETTERS) - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return {fd, name};
    }
    return {-1, {}};
}

} // namespace

RecoveryFile::RecoveryFile(const QString& directory, recovery::Disk* disk)
    : directory_(directory)
    , path_(QDir(directory).filePath(FILE_NAME))
    , previous_path_(QDir(directory).filePath(PREVIOUS_NAME))
    , lock_path_(QDir(directory).filePath(LOCK_NAME))
    , disk_(disk ? *disk : recovery::Disk::real())
{
    if (!QDir().mkpath(directory_)) {
        say(QStringLiteral("no recovery file: %1 cannot be made").arg(shown(directory_)));
        held_ = Held::NoDirectory;
        return;
    }
    held_ = take_lock();
    if (held_ != Held::Here) return;
    kept_ = true;
    // A write killed between its steps can leave its temporary file behind; with the directory
    // now ours, no write of another process is under way.
    const QDir dir(directory_);
    for (const QString& stray :
         dir.entryList({FILE_NAME + QStringLiteral(".??????")}, QDir::Files | QDir::System))
        QFile::remove(dir.filePath(stray));
    writer_ = std::thread([this] { run(); });
}

// The kernel's lock on the open file, not a file's contents: whatever a crash or a power cut
// left in recovery.lock, it is free once its holder is gone, and held while its holder lives.
RecoveryFile::Held RecoveryFile::take_lock()
{
    const QByteArray path = QFile::encodeName(lock_path_);
    const auto unusable = [this](const QString& why) {
        say(QStringLiteral("no recovery file: the lock %1 cannot be used: %2")
                .arg(shown(lock_path_), why));
        return Held::NoLock;
    };
    // Another start may take the lock and then remove the file between this one's open and its
    // lock: the lock is ours only on the file that is still there.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Neither a link (a lock on wherever it points) nor a FIFO (whose open could wait).
        Descriptor fd(
            ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            return unusable(errno == ELOOP ? QStringLiteral("a symbolic link") : error_text(errno));
        struct stat opened {};
        if (::fstat(fd.get(), &opened) != 0) return unusable(error_text(errno));
        if (!S_ISREG(opened.st_mode)) return unusable(QStringLiteral("not a regular file"));
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) return unusable(error_text(errno));
            say(QStringLiteral(
                    "another Velundra keeps its recovery file in %1; this one keeps none")
                    .arg(shown(directory_)));
            return Held::ByAnother;
        }
        struct stat there {};
        if (::lstat(path.constData(), &there) != 0 || there.st_dev != opened.st_dev ||
            there.st_ino != opened.st_ino)
            continue;
        lock_ = fd.release();
        return Held::Here;
    }
    return unusable(QStringLiteral("it keeps being replaced"));
}

RecoveryFile::~RecoveryFile()
{
    if (writer_.joinable()) {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
    if (lock_ >= 0) {
        // Removed while still locked, so that no other start is left holding a lock on a file
        // that is gone.
        ::unlink(QFile::encodeName(lock_path_).constData());
        ::close(lock_);
    }
}

QString RecoveryFile::user_directory()
{
    // Qt 6.2 and 6.4 know no state location; this is the XDG rule for it.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("velundra"));
}

RecoveryFile::LeftOver RecoveryFile::take_left_over()
{
    LeftOver left;
    if (!in_use()) return left;
    const QByteArray path = QFile::encodeName(path_);
    struct stat info {};
    // A start abandoned between "Mulai Baru" and the new quiz's first write: its quiz is still
    // the one to go on with.
    if (::lstat(path.constData(), &info) != 0 && errno == ENOENT &&
        ::rename(QFile::encodeName(previous_path_).constData(), path.constData()) != 0)
        return left;
    // Neither a link (whose target would be read and, by QFile, written) nor a FIFO (whose
    // open and read would wait for a writer forever) nor a device is one of ours.
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return left;
        set_aside(QStringLiteral("it cannot be read: %1")
                      .arg(error == ELOOP ? QStringLiteral("a symbolic link") : error_text(error)),
                  left);
        return left;
    }
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        set_aside(QStringLiteral("it cannot be read: not a regular file"), left);
        return left;
    }
    QByteArray bytes;
    for (;;) {
        const qsizetype held = bytes.size();
        if (held > recovery::MAX_FILE_SIZE) break;
        bytes.resize(held + 65536);
        const ssize_t got = ::read(fd.get(), bytes.data() + held, 65536);
        if (got < 0 && errno == EINTR) {
            bytes.resize(held);
            continue;
        }
        if (got < 0) {
            set_aside(QStringLiteral("it cannot be read: %1").arg(error_text(errno)), left);
            return left;
        }
        bytes.resize(held + got);
        if (got == 0) break;
    }
    recovery::Parsed parsed = recovery::from_json(bytes);
    if (!parsed.record) {
        set_aside(parsed.problem, left);
        return left;
    }
    if (!parsed.record->saved.isValid())
        parsed.record->saved = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
    left.record = std::move(parsed.record);
    return left;
}

void RecoveryFile::set_aside(const QString& problem, LeftOver& left)
{
    left.problem = problem;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".unusable-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path_ + QStringLiteral(".unusable-%1-%2").arg(stamp).arg(n);
    // The entry itself is moved, whatever it is: a link, not what it points to.
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) == 0) {
        left.set_aside_to = aside;
        say(QStringLiteral("the recovery file %1 cannot be used (%2); it was moved to %3")
                .arg(shown(path_), problem, shown(aside)));
    } else {
        say(QStringLiteral("the recovery file %1 cannot be used (%2) nor moved aside: %3")
                .arg(shown(path_), problem, error_text(errno)));
    }
}

void RecoveryFile::set_question_file(const QString& absolute_path)
{
    question_file_ = absolute_path;
}

void RecoveryFile::save(const QuizSnapshot& kept)
{
    if (!in_use()) return;
    QByteArray bytes = recovery::to_json({kept, question_file_, QDateTime::currentDateTimeUtc()});
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        due_ = std::move(bytes);
    }
    wake_.notify_one();
}

void RecoveryFile::flush()
{
    std::unique_lock<std::mutex> hold(mutex_);
    idle_.wait(hold, [this] { return !due_ && !writing_; });
}

void RecoveryFile::start_afresh()
{
    if (!in_use()) return;
    std::unique_lock<std::mutex> hold(mutex_);
    idle_.wait(hold, [this] { return !due_ && !writing_; });
    if (::rename(QFile::encodeName(path_).constData(),
                 QFile::encodeName(previous_path_).constData()) != 0 &&
        errno != ENOENT)
        say(QStringLiteral("the recovery file %1 cannot be moved to %2: %3")
                .arg(shown(path_), shown(previous_path_), error_text(errno)));
}

void RecoveryFile::remove()
{
    if (!in_use()) return;
    std::unique_lock<std::mutex> hold(mutex_);
    due_.reset();
    idle_.wait(hold, [this] { return !writing_; });
    QFile::remove(path_);
    QFile::remove(previous_path_);
}

void RecoveryFile::run()
{
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        wake_.wait(hold, [this] { return stopping_ || due_; });
        if (!due_) return;
        const QByteArray bytes = std::move(*due_);
        due_.reset();
        writing_ = true;
        hold.unlock();
        const QString problem = write(bytes);
        // The quiz that "Mulai Baru" replaced is given up once the new one is on disk.
        if (problem.isEmpty() && !written_) {
            written_ = true;
            QFile::remove(previous_path_);
        }
        hold.lock();
        writing_ = false;
        if (problem.isEmpty() == failing_) {
            failing_ = !problem.isEmpty();
            if (failing_)
                say(QStringLiteral("the recovery file %1 cannot be written: %2")
                        .arg(shown(path_), problem));
            else
                say(QStringLiteral("the recovery file %1 is written again").arg(shown(path_)));
            QMetaObject::invokeMethod(
                this, [this, kept = !failing_, problem] { told(kept, problem); },
                Qt::QueuedConnection);
        }
        idle_.notify_all();
    }
}

void RecoveryFile::told(bool kept, const QString& problem)
{
    kept_ = kept;
    problem_ = problem;
    emit keptChanged(kept, problem);
}

// Plain system calls rather than QSaveFile, whose commit() on Qt 6.4 can report success for a
// write that a full disk cut short, leaving the file empty. Each step is checked, and the file
// takes the old one's place only once it is whole and synced.
QString recovery::write_whole_file(const QString& path_name, const QByteArray& bytes, Disk& disk,
                                   mode_t mode)
{
    const QByteArray path = QFile::encodeName(path_name);
    const auto [descriptor, temporary] = new_file_beside(path, mode);
    Descriptor fd(descriptor);
    if (fd.get() < 0) return QStringLiteral("no temporary file: %1").arg(error_text(errno));
    const auto failed = [&, &temporary = temporary](const QString& why) {
        fd.close();
        ::unlink(temporary.constData());
        return why;
    };

    const auto size = static_cast<std::size_t>(bytes.size());
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = disk.write(fd.get(), bytes.constData() + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return failed(error_text(errno));
        if (wrote == 0) return failed(QStringLiteral("the disk took no more bytes"));
        done += static_cast<std::size_t>(wrote);
    }
    if (disk.fsync(fd.get()) != 0) return failed(error_text(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return failed(error_text(errno));
    if (info.st_size != bytes.size())
        return failed(QStringLiteral("%1 of %2 bytes reached the disk")
                          .arg(qint64{info.st_size})
                          .arg(bytes.size()));
    if (fd.close() != 0) return failed(error_text(errno));
    if (disk.rename(temporary.constData(), path.constData()) != 0) return failed(error_text(errno));

    // The rename itself is on disk only once the directory is. Some file systems cannot sync a
    // directory at all (EINVAL); they keep the rename as well as they can.
    const Descriptor folder(
        ::open(QFile::encodeName(QFileInfo(path_name).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || (disk.fsync(folder.get()) != 0 && errno != EINVAL))
        return QStringLiteral("the folder cannot be synced: %1").arg(error_text(errno));
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != bytes.size())
        return QStringLiteral("the file is not what was written");
    return QString();
}

QString RecoveryFile::write(const QByteArray& bytes)
{
    if (!QDir().mkpath(directory_))
        return QStringLiteral("%1 cannot be made").arg(shown(directory_));
    return recovery::write_whole_file(path_, bytes, disk_);
}
