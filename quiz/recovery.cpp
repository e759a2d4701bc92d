// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/recovery.h"

#include "quiz/answer_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <array>
#include <cstdio>
#include <limits>
#include <utility>

namespace recovery {

namespace {

// Keeps a running quiz in a JSON file and reads it back at the next start. The first half turns a
// Record into JSON and, on the way back, checks each member before its value is used; one bad
// member refuses the whole file with a reason. RecoveryFile below takes a lock on the directory
// first, and without it neither reads nor writes. At start take_left_over() fetches the earlier
// quiz or sets an unreadable file aside; after that save() replaces the file with each new
// snapshot. start_afresh() keeps the old file under a second name until a new one is written.
const QString FORMAT_NAME = QStringLiteral("velundra-recovery");

// These words are the file format: changing one makes files that hold the old word unreadable. A
// new StakeStatus needs a row here, or stake_name() writes an empty string that stake_named()
// refuses.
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

// The type is tested because toString() turns a number or an absent member into an empty string;
// both end as nullopt here, like an unknown word.
std::optional<StakeStatus> stake_named(const QJsonValue& value)
{
    for (const auto& [status, name] : STAKE_NAMES)
        if (value.isString() && value.toString() == QLatin1String(name)) return status;
    return std::nullopt;
}

// The one gate for numbers from the file. With limits 0 and 10, 3 passes, while 2.5, 11, "3" in
// quotes and an absent member all give nullopt.
std::optional<qint64> whole(const QJsonValue& value, qint64 lowest, qint64 highest)
{
    if (!value.isDouble()) return std::nullopt;
    // toInteger() gives back its argument when the number has a fraction or does not fit. The
    // lowest qint64 serves as that mark, so it can never be read as a value itself.
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(none);
    if (number == none || number < lowest || number > highest) return std::nullopt;
    return number;
}

// Like the stake words, the words in these three tables are what stands in the file; name_of() and
// named() share them, so writing and reading cannot drift apart.
constexpr std::array<std::pair<RoundState, const char*>, 3> ROUND_STATES{{
    {RoundState::Open, "open"},
    {RoundState::Closed, "closed"},
    {RoundState::Scored, "scored"},
}};
constexpr std::array<std::pair<AnswerKind, const char*>, 2> ROUND_KINDS{{
    {AnswerKind::Written, "tulis"},
    {AnswerKind::Choice, "pilihan"},
}};
constexpr std::array<std::pair<marking::Mark, const char*>, 3> MARKS{{
    {marking::Mark::Right, "right"},
    {marking::Mark::Wrong, "wrong"},
    {marking::Mark::Unsure, "unsure"},
}};

// T is deduced from the table and the value together, so a value looked up in the table of another
// enum does not compile. A value without a row gives an empty string, which named() will not
// accept on reading.
template <class T, std::size_t N>
QString name_of(const std::array<std::pair<T, const char*>, N>& names, T value)
{
    for (const auto& [which, name] : names)
        if (which == value) return QString::fromLatin1(name);
    return {};
}

// The reverse of name_of(): nullopt for an unknown word, and for a member that is absent or no
// string.
template <class T, std::size_t N>
std::optional<T> named(const std::array<std::pair<T, const char*>, N>& names,
                       const QJsonValue& value)
{
    for (const auto& [which, name] : names)
        if (value.isString() && value.toString() == QLatin1String(name)) return which;
    return std::nullopt;
}

// For times in milliseconds, which have a lower limit of 0 but no upper one beyond the type.
constexpr qint64 MOST_MS = std::numeric_limits<qint64>::max();

// Leaves out what holds nothing, and answer_from() fills the gaps with the same defaults. A team
// without an answer and without late text takes just "given" and "mark".
QJsonObject answer_json(const TeamAnswer& answer)
{
    QJsonObject o{{QStringLiteral("given"), answer.given},
                  {QStringLiteral("mark"), name_of(MARKS, answer.mark)}};
    // The text, option, time and typed flag of an answer that was not given are dropped here, so
    // they do not survive a restart.
    if (answer.given) {
        o.insert(QStringLiteral("text"), answer.text);
        o.insert(QStringLiteral("option"), answer.option);
        // The braces refuse a narrowing conversion at compile time and pick the integer form of
        // QJsonValue, which keeps large values exact where a double would round them.
        o.insert(QStringLiteral("at"), qint64{answer.at_ms});
        o.insert(QStringLiteral("typed"), answer.typed);
    }
    if (answer.overridden) o.insert(QStringLiteral("overridden"), true);
    // The count decides for all three members: with a count of 0, a late text or time is not kept.
    if (answer.late_count > 0) {
        o.insert(QStringLiteral("late_text"), answer.late_text);
        o.insert(QStringLiteral("late_at"), qint64{answer.late_at_ms});
        o.insert(QStringLiteral("late_count"), answer.late_count);
    }
    return o;
}

// A text member of an answer: absent is empty; never more than an answer can be before cleaning.
std::optional<QString> answer_string(const QJsonObject& o, const char* key)
{
    const QJsonValue value = o.value(QLatin1String(key));
    if (value.isUndefined()) return QString();
    // size() counts UTF-16 units, so a character outside the basic plane counts as two against the
    // limit.
    if (!value.isString() || value.toString().size() > answer_text::RAW_UNITS_LIMIT)
        return std::nullopt;
    return value.toString();
}

// Declared ahead because answer_from() and rounds_from() call it before its definition further
// down.
std::optional<qint64> whole_or(const QJsonObject& o, const char* key, qint64 lowest, qint64 highest,
                               qint64 absent);

// Reads every member first and judges them in one condition, so that no half-read answer gets out.
// Absent members take their defaults, but "given" and "mark" must be there.
std::optional<TeamAnswer> answer_from(const QJsonValue& value)
{
    // toObject() gives an empty object for anything else, so the reads below are harmless; the
    // isObject() test in the condition then refuses it.
    const QJsonObject o = value.toObject();
    TeamAnswer answer;
    const QJsonValue given = o.value(QStringLiteral("given"));
    const auto mark = named(MARKS, o.value(QStringLiteral("mark")));
    const auto text = answer_string(o, "text");
    const auto late_text = answer_string(o, "late_text");
    // -1 stands both for an absent option and for a stored one of -1; the highest accepted is 5.
    const auto option = whole_or(o, "option", -1, 5, -1);
    const auto at = whole_or(o, "at", 0, MOST_MS, 0);
    const auto late_at = whole_or(o, "late_at", 0, MOST_MS, 0);
    const auto late_count = whole_or(o, "late_count", 0, std::numeric_limits<int>::max(), 0);
    const QJsonValue typed = o.value(QStringLiteral("typed"));
    const QJsonValue overridden = o.value(QStringLiteral("overridden"));
    // An absent flag counts as false, since toBool() on an undefined value gives false. A flag of
    // another type, such as 1 or "true", is refused.
    const auto is_flag = [](const QJsonValue& v) { return v.isUndefined() || v.isBool(); };
    if (!value.isObject() || !given.isBool() || !mark || !text || !late_text || !option || !at ||
        !late_at || !late_count || !is_flag(typed) || !is_flag(overridden))
        return std::nullopt;
    answer.given = given.toBool();
    answer.text = *text;
    answer.option = static_cast<int>(*option);
    answer.at_ms = *at;
    answer.typed = typed.toBool();
    answer.mark = *mark;
    answer.overridden = overridden.toBool();
    answer.late_text = *late_text;
    answer.late_at_ms = *late_at;
    answer.late_count = static_cast<int>(*late_count);
    return answer;
}

// Answers are stored by position without a team number, so their order in the array is what ties
// each one to its team.
QJsonArray rounds_json(const QList<RoundRecord>& rounds)
{
    QJsonArray kept;
    for (const RoundRecord& round : rounds) {
        QJsonArray answers;
        for (const TeamAnswer& answer : round.answers)
            answers.append(answer_json(answer));
        kept.append(QJsonObject{{QStringLiteral("question"), round.question},
                                {QStringLiteral("kind"), name_of(ROUND_KINDS, round.kind)},
                                {QStringLiteral("state"), name_of(ROUND_STATES, round.state)},
                                {QStringLiteral("reopens_left"), round.reopens_left},
                                {QStringLiteral("opened_at"), qint64{round.opened_at_ms}},
                                {QStringLiteral("answers"), answers}});
    }
    return kept;
}

// A file written before the answer rounds holds none.
std::optional<QList<RoundRecord>> rounds_from(const QJsonValue& value, qsizetype team_count)
{
    // An absent member gives an empty list, which is a valid result; nullopt is kept for a member
    // that is there but cannot be read. One bad round refuses them all.
    QList<RoundRecord> rounds;
    if (value.isUndefined()) return rounds;
    if (!value.isArray()) return std::nullopt;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject o = item.toObject();
        RoundRecord round;
        // The default -1 lies outside the accepted range and whole_or() does not check it, so the
        // test for less than 0 below catches a missing number. "reopens_left" works the same way,
        // while a missing "opened_at" passes as 0.
        const auto question = whole_or(o, "question", 0, std::numeric_limits<int>::max(), -1);
        const auto kind = named(ROUND_KINDS, o.value(QStringLiteral("kind")));
        const auto state = named(ROUND_STATES, o.value(QStringLiteral("state")));
        const auto reopens = whole_or(o, "reopens_left", 0, 1000, -1);
        const auto opened = whole_or(o, "opened_at", 0, MOST_MS, 0);
        // A missing or mistyped array comes out empty and then fails the size test, as a quiz has
        // at least MIN_TEAMS teams. The exact match matters because answers belong to teams by
        // their index.
        const QJsonArray answers = o.value(QStringLiteral("answers")).toArray();
        if (!item.isObject() || !question || *question < 0 || !kind || !state || !reopens ||
            *reopens < 0 || !opened || answers.size() != team_count)
            return std::nullopt;
        round.question = static_cast<int>(*question);
        round.kind = *kind;
        round.state = *state;
        round.reopens_left = static_cast<int>(*reopens);
        round.opened_at_ms = *opened;
        for (const QJsonValue& kept : answers) {
            const std::optional<TeamAnswer> answer = answer_from(kept);
            if (!answer) return std::nullopt;
            round.answers.append(*answer);
        }
        rounds.append(round);
    }
    return rounds;
}

QJsonObject stakes_json(const StakeRequest& request)
{
    QJsonArray teams;
    // Stops at the shorter list, so that both indexes stay valid.
    for (qsizetype i = 0; i < request.stakes.size() && i < request.highest.size(); ++i) {
        QJsonObject team{{QStringLiteral("highest"), qint64{request.highest[i]}}};
        // A team that has not staked yet gets no "stake" member at all, which keeps it apart from
        // a team that staked 0.
        if (request.stakes[i]) team.insert(QStringLiteral("stake"), qint64{*request.stakes[i]});
        teams.append(team);
    }
    return {{QStringLiteral("asking"), request.asking}, {QStringLiteral("teams"), teams}};
}

// Absent means no request, as in an older file. With "asking" false the team list is not looked
// at, and the result holds no stakes even if the file lists some.
std::optional<StakeRequest> stakes_from(const QJsonValue& value, qsizetype team_count)
{
    StakeRequest request;
    if (value.isUndefined()) return request;
    const QJsonObject o = value.toObject();
    const QJsonValue asking = o.value(QStringLiteral("asking"));
    if (!value.isObject() || !asking.isBool()) return std::nullopt;
    request.asking = asking.toBool();
    if (!request.asking) return request;
    const QJsonArray teams = o.value(QStringLiteral("teams")).toArray();
    if (teams.size() != team_count) return std::nullopt;
    for (const QJsonValue& item : teams) {
        const QJsonObject team = item.toObject();
        const auto highest = whole_or(team, "highest", 0, SCORE_LIMIT, -1);
        // Asked separately because whole_or() gives 0 both for an absent stake and for a stake of
        // 0.
        const bool staked = team.contains(QStringLiteral("stake"));
        const auto stake = whole_or(team, "stake", 0, SCORE_LIMIT, 0);
        // A stake may equal its limit but not pass it: with a highest of 200, 200 is read and 250
        // refuses the whole file.
        if (!item.isObject() || !highest || *highest < 0 || !stake || *stake > *highest)
            return std::nullopt;
        request.highest.append(*highest);
        request.stakes.append(staked ? std::optional<Score>(*stake) : std::nullopt);
    }
    return request;
}

// Only absence yields the default. A member that is present but of the wrong type or out of range
// gives nullopt, so damage is not mistaken for an older file. The default itself is not checked
// against the limits.
std::optional<qint64> whole_or(const QJsonObject& o, const char* key, qint64 lowest, qint64 highest,
                               qint64 absent)
{
    const QJsonValue value = o.value(QLatin1String(key));
    if (value.isUndefined()) return absent;
    return whole(value, lowest, highest);
}

// rules_from() requires these members except the last, so a new one needs a default there for
// files that lack it.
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
        {QStringLiteral("written_wrong_deducted"), rules.written_wrong_deducted},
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
    // A right answer must be worth at least 1 point, while a deduction of 0 is allowed. whole()
    // turns an absent member into nullopt, so these numbers have no default once "rules" is
    // present.
    const auto right = whole(o.value(QStringLiteral("points_right")), 1, ContestRules::MAX_POINTS);
    const auto wrong = whole(o.value(QStringLiteral("points_wrong")), 0, ContestRules::MAX_POINTS);
    const auto countdown =
        whole(o.value(QStringLiteral("countdown")), 0, ContestRules::MAX_SECONDS);
    const auto early = whole(o.value(QStringLiteral("false_start")), 0, ContestRules::MAX_SECONDS);
    const auto answer = whole(o.value(QStringLiteral("answer_time")), 0, ContestRules::MAX_SECONDS);
    // Written before the answer rounds: their rule was off.
    const QJsonValue deducted = o.value(QStringLiteral("written_wrong_deducted"));
    // rebound_from_key() writes straight into rules; when it or an earlier test fails, the local
    // rules are dropped with whatever was written.
    if (!value.isObject() || !name.isString() || !only.isBool() || !right || !wrong || !countdown ||
        !early || !answer || !(deducted.isUndefined() || deducted.isBool()) ||
        !rebound_from_key(o.value(QStringLiteral("rebound")).toString(), &rules.rebound))
        return std::nullopt;
    rules.name = name.toString();
    rules.points_right = *right;
    rules.points_wrong = *wrong;
    rules.countdown_seconds = static_cast<int>(*countdown);
    rules.buzz_only_while_running = only.toBool();
    rules.false_start_seconds = static_cast<int>(*early);
    rules.answer_seconds = static_cast<int>(*answer);
    rules.written_wrong_deducted = deducted.toBool();
    return rules;
}

// Why a file is refused: the operator reads it when the file is set aside.
QString why(const char* text)
{
    return QCoreApplication::translate("recovery", text);
}

// A Parsed holds either a record or a problem; callers test the record to tell which.
Parsed refused(const QString& problem)
{
    return {std::nullopt, problem};
}

} // namespace

// Whatever is added or renamed here has to be matched in from_json(), which refuses a file over a
// single unreadable member.
QByteArray to_json(const Record& record)
{
    const QuizSnapshot& kept = record.quiz;
    QJsonArray teams;
    // Names and standings are separate lists joined by index; the shorter one sets how many teams
    // are written.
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
        {QStringLiteral("rounds"), rounds_json(kept.rounds)},
        {QStringLiteral("stakes"), stakes_json(kept.stakes)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks from the outside in: size, JSON, format, version, then the members. The first failure
// returns its reason, and the record built so far is dropped.
Parsed from_json(const QByteArray& bytes)
{
    // Tested before parsing, so an oversized file costs no parse. The shift by 20 turns bytes into
    // whole MiB for the message: 3145728 gives 3.
    if (bytes.size() > MAX_FILE_SIZE)
        return refused(why("lebih besar dari %1 MiB").arg(MAX_FILE_SIZE >> 20));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(
            why("bukan JSON: %1 pada bita ke-%2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject()) return refused(why("bukan objek JSON"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != FORMAT_NAME)
        return refused(why("bukan berkas pemulihan Velundra"));
    const auto version =
        whole(root.value(QStringLiteral("version")), 0, std::numeric_limits<qint64>::max());
    if (!version) return refused(why("tanpa versi format"));
    // Two versions are read: the current one and 1, which has no saving time and no question file.
    if (*version != FORMAT_VERSION && *version != 1)
        return refused(why("versi format %1, bukan %2").arg(*version).arg(FORMAT_VERSION));

    Record record;
    // For version 1 the saving time stays invalid, and take_left_over() puts the file's
    // modification time in its place.
    if (*version >= 2) {
        const QJsonValue saved = root.value(QStringLiteral("saved"));
        record.saved = QDateTime::fromString(saved.toString(), Qt::ISODateWithMs);
        if (!saved.isString() || !record.saved.isValid())
            return refused(why("tanpa waktu penyimpanan"));
        // Empty when the quiz was kept without one; a relative path would depend on where the
        // next start is made.
        const QJsonValue questions = root.value(QStringLiteral("question_file"));
        record.question_file = questions.toString();
        if (!questions.isString() ||
            (!record.question_file.isEmpty() && !QDir::isAbsolutePath(record.question_file)))
            return refused(why("tanpa jalur lengkap berkas soal"));
    }

    QuizSnapshot& kept = record.quiz;
    const QJsonValue teams = root.value(QStringLiteral("teams"));
    // This count is also what the rounds and the secret stakes are held to further down, so the
    // lists in a snapshot agree in length.
    const qsizetype count = teams.toArray().size();
    if (!teams.isArray() || count < MIN_TEAMS || count > MAX_TEAMS)
        return refused(why("bukan %1 sampai %2 tim").arg(MIN_TEAMS).arg(MAX_TEAMS));
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonObject team = teams.toArray().at(i).toObject();
        const QJsonValue name = team.value(QStringLiteral("name"));
        const auto score = whole(team.value(QStringLiteral("score")), -SCORE_LIMIT, SCORE_LIMIT);
        const auto wager = whole(team.value(QStringLiteral("wager")), -SCORE_LIMIT, SCORE_LIMIT);
        const auto stake = stake_named(team.value(QStringLiteral("stake")));
        // Only a stake that is set holds an amount.
        if (!name.isString() || !score || !wager || !stake ||
            (*stake != StakeStatus::Set && *wager != 0))
            return refused(why("tim %1 tidak terbaca").arg(i + 1));
        kept.names.append(name.toString());
        kept.standings.teams.append({*score, *wager, *stake});
    }

    const QJsonValue wagering = root.value(QStringLiteral("wagering_mode"));
    const QJsonValue switched = root.value(QStringLiteral("mode_switched"));
    // Wager mode on while the mode was never switched contradicts itself, so that pair is refused;
    // the other three pass.
    if (!wagering.isBool() || !switched.isBool() || (wagering.toBool() && !switched.toBool()))
        return refused(why("tanpa mode"));
    kept.standings.wagering_mode = wagering.toBool();
    kept.standings.mode_switched = switched.toBool();

    // Only the range of an int is checked, which makes the cast below lossless. The question bank
    // is not known here, so Quiz::restore() has to fit the number to it.
    const auto question =
        whole(root.value(QStringLiteral("question")), 0, std::numeric_limits<int>::max());
    const QJsonValue caption = root.value(QStringLiteral("caption"));
    if (!question || !caption.isString()) return refused(why("tanpa nomor soal atau teks info"));
    kept.current_q_index = static_cast<int>(*question);
    kept.caption = caption.toString();
    const std::optional<ContestRules> rules = rules_from(root.value(QStringLiteral("rules")));
    if (!rules) return refused(why("tanpa aturan lomba"));
    kept.rules = *rules;
    const auto rounds = rounds_from(root.value(QStringLiteral("rounds")), count);
    if (!rounds) return refused(why("putaran jawaban tidak terbaca"));
    kept.rounds = *rounds;
    const auto stakes = stakes_from(root.value(QStringLiteral("stakes")), count);
    if (!stakes) return refused(why("taruhan rahasia tidak terbaca"));
    kept.stakes = *stakes;
    return {std::move(record), {}};
}

} // namespace recovery

namespace {

const QString FILE_NAME = QStringLiteral("recovery.json");
const QString PREVIOUS_NAME = QStringLiteral("recovery-previous.json");
const QString LOCK_NAME = QStringLiteral("recovery.lock");

// The temporary byte array lives until the end of the call, so the pointer from constData() stays
// valid for fprintf().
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

// Each early return leaves file_ null and held_ telling why, and the quiz then runs without a
// recovery file. A writer that is passed in stays the caller's; without one the object makes and
// owns its own.
RecoveryFile::RecoveryFile(const QString& directory, store::Writer* writer)
    : directory_(directory)
    , path_(QDir(directory).filePath(FILE_NAME))
    , previous_path_(QDir(directory).filePath(PREVIOUS_NAME))
    , lock_path_(QDir(directory).filePath(LOCK_NAME))
{
    if (!QDir().mkpath(directory_)) {
        say(QStringLiteral("no recovery file: %1 cannot be made").arg(shown(directory_)));
        held_ = Held::NoDirectory;
        return;
    }
    held_ = take_lock();
    // Nothing in the directory may be touched without the lock, as another process may be writing
    // there.
    if (held_ != Held::Here) return;
    // A write killed between its steps can leave its temporary file behind; with the directory
    // now ours, no write of another process is under way.
    const QDir dir(directory_);
    // Each question mark matches exactly one character, so only suffixes of six are removed. The
    // files that set_aside() names end in a longer suffix and stay.
    for (const QString& stray :
         dir.entryList({FILE_NAME + QStringLiteral(".??????")}, QDir::Files | QDir::System))
        QFile::remove(dir.filePath(stray));
    if (!writer) writer = (own_writer_ = std::make_unique<store::Writer>()).get();
    store::File::Options options;
    options.what = QStringLiteral("the recovery file");
    // The quiz that "Mulai Baru" replaced is given up once the new one is on disk.
    options.written = [this] {
        // exchange() returns the old value while setting the new one, so the previous file is
        // removed on the first call and later calls do nothing.
        if (std::exchange(written_, true)) return;
        QFile::remove(previous_path_);
    };
    file_ = std::make_unique<store::File>(*writer, path_, std::move(options));
    connect(file_.get(), &store::File::keptChanged, this, &RecoveryFile::keptChanged);
}

// Says on stderr why a lock was not obtained and drops the lock object, so lock_ is non-null only
// while the lock is held.
RecoveryFile::Held RecoveryFile::take_lock()
{
    lock_ = std::make_unique<store::FileLock>(lock_path_);
    switch (lock_->state()) {
    case store::FileLock::State::Held:
        return Held::Here;
    case store::FileLock::State::ByAnother:
        say(QStringLiteral("another Velundra keeps its recovery file in %1; this one keeps none")
                .arg(shown(directory_)));
        break;
    case store::FileLock::State::Unusable:
        say(QStringLiteral("no recovery file: the lock %1 cannot be used: %2")
                .arg(shown(lock_path_), lock_->problem()));
        break;
    }
    // Worked out before the reset, since the state is read from the object that goes away.
    const Held held =
        lock_->state() == store::FileLock::State::ByAnother ? Held::ByAnother : Held::NoLock;
    lock_.reset();
    return held;
}

RecoveryFile::~RecoveryFile()
{
    // What is due is written while the lock is still held.
    file_.reset();
    // From here on another process may take the directory, so no write of ours may follow.
    lock_.reset();
}

QString RecoveryFile::user_directory()
{
    // Qt 6.2 and 6.4 know no state location; this is the XDG rule for it.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value counts as unset, so that the directory does not depend on where the program
    // was started.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("velundra"));
}

// Has to run before the first save(), which would replace the file to be read. An empty result
// means there was nothing to go on with; a problem means that a file was there but could not be
// used.
RecoveryFile::LeftOver RecoveryFile::take_left_over()
{
    LeftOver left;
    if (!in_use()) return left;
    // A start abandoned between "Mulai Baru" and the new quiz's first write: its quiz is still
    // the one to go on with.
    if (store::is_missing(path_)) {
        bool none = false;
        // Both a failed move and a missing previous file end here with an empty result; the flag
        // tells "nothing there" apart from an error.
        if (!store::move_entry(previous_path_, path_, &none).isEmpty() || none) return left;
    }
    store::Contents read = store::read_regular_file(path_, recovery::MAX_FILE_SIZE);
    if (read.missing) return left;
    if (!read.problem.isEmpty()) {
        set_aside(read.problem, left);
        return left;
    }
    recovery::Parsed parsed = recovery::from_json(read.bytes);
    if (!parsed.record) {
        set_aside(parsed.problem, left);
        return left;
    }
    // Files of version 1 carry no saving time.
    if (!parsed.record->saved.isValid()) parsed.record->saved = read.modified;
    left.record = std::move(parsed.record);
    return left;
}

// Moving the file away keeps it for the operator, where the next save() would have replaced it.
// The problem is always reported in left, but set_aside_to is filled only when the move succeeded.
void RecoveryFile::set_aside(const QString& problem, LeftOver& left)
{
    left.problem = problem;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".unusable-") + stamp;
    // The stamp has a resolution of one second; a name already taken gets "-2" at its end, then
    // "-3", until one is free.
    for (int n = 2; !store::is_missing(aside); ++n)
        aside = path_ + QStringLiteral(".unusable-%1-%2").arg(stamp).arg(n);
    // The entry itself is moved, whatever it is: a link, not what it points to.
    bool none = false;
    const QString failed = store::move_entry(path_, aside, &none);
    if (failed.isEmpty() && !none) {
        left.set_aside_to = aside;
        say(QStringLiteral("the recovery file %1 cannot be used (%2); it was moved to %3")
                .arg(shown(path_), problem, shown(aside)));
    } else {
        say(QStringLiteral("the recovery file %1 cannot be used (%2) nor moved aside: %3")
                .arg(shown(path_), problem, none ? QStringLiteral("it is gone") : failed));
    }
}

// Writes nothing by itself: the path goes into the file with the next save(). It must be absolute
// or empty, or from_json() refuses the whole file at the next start.
void RecoveryFile::set_question_file(const QString& absolute_path)
{
    question_file_ = absolute_path;
}

void RecoveryFile::save(const QuizSnapshot& kept)
{
    if (!in_use()) return;
    file_->replace(recovery::to_json({kept, question_file_, QDateTime::currentDateTimeUtc()}));
}

void RecoveryFile::flush()
{
    // Tests file_ itself, which is null when the constructor returned early, so the call is
    // harmless without a lock.
    if (file_) file_->flush();
}

void RecoveryFile::start_afresh()
{
    if (!in_use()) return;
    // Every save comes from this thread: once flushed, no write of the file is under way.
    file_->flush();
    // A failed move is only reported: the old file then stays in place until the next save()
    // replaces it.
    if (const QString failed = store::move_entry(path_, previous_path_); !failed.isEmpty())
        say(QStringLiteral("the recovery file %1 cannot be moved to %2: %3")
                .arg(shown(path_), shown(previous_path_), failed));
}

void RecoveryFile::remove()
{
    if (!in_use()) return;
    file_->remove();
    // The removal has to be finished before the call returns, so that no quiz is found at the next
    // start.
    file_->flush();
    // Needed as well, because take_left_over() moves this file back into place when the main one
    // is missing, and the quiz given up would return.
    QFile::remove(previous_path_);
}
