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
#include <QSaveFile>

#include <array>
#include <cstdio>
#include <limits>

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

recovery::Parsed refused(const QString& problem)
{
    return {std::nullopt, problem};
}

} // namespace

QByteArray to_json(const QuizSnapshot& kept)
{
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
    if (*version != FORMAT_VERSION)
        return refused(
            QStringLiteral("format version %1, not %2").arg(*version).arg(FORMAT_VERSION));

    QuizSnapshot kept;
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
    return {std::move(kept), {}};
}

} // namespace recovery

namespace {

const QString FILE_NAME = QStringLiteral("recovery.json");

void say(const QString& line)
{
    std::fprintf(stderr, "velundra: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

RecoveryFile::RecoveryFile(const QString& directory)
    : directory_(directory)
    , path_(QDir(directory).filePath(FILE_NAME))
    , lock_(QDir(directory).filePath(QStringLiteral("recovery.lock")))
{
    // A lock left by a process that is gone is taken over; only a live one keeps it.
    lock_.setStaleLockTime(0);
    if (!QDir().mkpath(directory_)) {
        say(QStringLiteral("no recovery file: %1 cannot be made").arg(shown(directory_)));
        return;
    }
    if (!lock_.tryLock(0)) {
        say(QStringLiteral("another Velundra keeps its recovery file in %1; this one keeps none")
                .arg(shown(directory_)));
        return;
    }
    in_use_ = true;
    // A write killed between its steps can leave QSaveFile's temporary file behind; with the
    // directory now ours, no write of another process is under way.
    const QDir dir(directory_);
    for (const QString& stray : dir.entryList({FILE_NAME + QStringLiteral(".??????")}, QDir::Files))
        QFile::remove(dir.filePath(stray));
    writer_ = std::thread([this] { run(); });
}

RecoveryFile::~RecoveryFile()
{
    if (!writer_.joinable()) return;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

QString RecoveryFile::user_directory()
{
    // Qt 6.2 and 6.4 know no state location; this is the XDG rule for it.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("velundra"));
}

std::optional<QuizSnapshot> RecoveryFile::take_left_over()
{
    if (!in_use_) return std::nullopt;
    const QFileInfo info(path_);
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        set_aside(QStringLiteral("it cannot be read: %1").arg(file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(recovery::MAX_FILE_SIZE + 1);
    file.close();
    recovery::Parsed parsed = recovery::from_json(bytes);
    if (!parsed.snapshot) set_aside(parsed.problem);
    return std::move(parsed.snapshot);
}

void RecoveryFile::set_aside(const QString& problem)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".unusable-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path_ + QStringLiteral(".unusable-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(path_, aside))
        say(QStringLiteral("the recovery file %1 cannot be used (%2); it was moved to %3")
                .arg(shown(path_), problem, shown(aside)));
    else
        say(QStringLiteral("the recovery file %1 cannot be used (%2) nor moved aside")
                .arg(shown(path_), problem));
}

void RecoveryFile::save(const QuizSnapshot& kept)
{
    if (!in_use_) return;
    QByteArray bytes = recovery::to_json(kept);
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

void RecoveryFile::remove()
{
    if (!in_use_) return;
    std::unique_lock<std::mutex> hold(mutex_);
    due_.reset();
    idle_.wait(hold, [this] { return !writing_; });
    QFile::remove(path_);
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
        hold.lock();
        writing_ = false;
        if (problem.isEmpty() == failing_) {
            failing_ = !problem.isEmpty();
            if (failing_)
                say(QStringLiteral("the recovery file %1 cannot be written: %2")
                        .arg(shown(path_), problem));
            else
                say(QStringLiteral("the recovery file %1 is written again").arg(shown(path_)));
            if (tell_) tell_(!failing_);
        }
        idle_.notify_all();
    }
}

void RecoveryFile::on_kept_changed(std::function<void(bool kept)> tell)
{
    const std::lock_guard<std::mutex> hold(mutex_);
    tell_ = std::move(tell);
    if (tell_) tell_(in_use_ && !failing_);
}

QString RecoveryFile::write(const QByteArray& bytes)
{
    QSaveFile file(path_);
    if (!QDir().mkpath(directory_))
        return QStringLiteral("%1 cannot be made").arg(shown(directory_));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return QString();
}
