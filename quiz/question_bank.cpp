// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_bank.h"

#include "quiz/answer_text.h"
#include "quiz/marking.h"
#include "quiz/rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

QuestionFile notice(const QString& text)
{
    QuestionFile file;
    file.notice = text;
    return file;
}

QuestionFile missing(const QString& name)
{
    return notice(QStringLiteral("File %1 tidak ditemukan!").arg(name));
}
QuestionFile unreadable(const QString& name)
{
    return notice(QStringLiteral("File %1 tidak dapat dibaca!").arg(name));
}
QuestionFile not_text(const QString& name)
{
    return notice(QStringLiteral("File %1 bukan teks UTF-8!").arg(name));
}
QuestionFile invalid_json(const QByteArray& bytes, qsizetype offset)
{
    QuestionFile file = notice(QStringLiteral("Format JSON salah!"));
    // The reader's offset counts bytes and points just past the character it stopped at; a
    // column counts characters, as an editor shows them.
    const qsizetype stop = std::clamp<qsizetype>(offset - 1, 0, bytes.size());
    const QByteArray before = bytes.left(stop);
    const qsizetype line_start = before.lastIndexOf('\n') + 1;
    file.line = static_cast<int>(before.count('\n')) + 1;
    file.column = static_cast<int>(QString::fromUtf8(before.mid(line_start)).size()) + 1;
    return file;
}
QuestionFile not_a_list(const QString& name)
{
    return notice(QStringLiteral("Format soal salah: isi %1 harus berupa daftar!").arg(name));
}
QuestionFile bad_entry(qsizetype position)
{
    return notice(QStringLiteral("Format soal salah: soal ke-%1 harus berisi tanya dan jawab!")
                      .arg(position));
}
QuestionFile no_questions(const QString& name)
{
    return notice(QStringLiteral("File %1 tidak berisi soal!").arg(name));
}
QuestionFile too_big(const QString& name)
{
    return notice(QStringLiteral("File %1 terlalu besar!").arg(name));
}
} // namespace

// Counted in code points; a text of no more UTF-16 units than the limit is never counted.
bool longer_than_limit(const QString& text)
{
    if (text.size() <= QUESTION_TEXT_LIMIT) return false;
    if (text.size() > QUESTION_TEXT_UNITS) return true;
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++points;
    }
    return points > QUESTION_TEXT_LIMIT;
}

namespace {

QuestionFile too_long(qsizetype position)
{
    return notice(QStringLiteral("Format soal salah: soal ke-%1 terlalu panjang!").arg(position));
}

bool is_blank(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

bool is_utf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

// Qt's reader takes only an array or an object at the top; a lone string or number is still
// JSON, just not a list of questions.
bool is_lone_json_value(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

// The number tokens that tanya and jawab are given as, read from the file's own text: Qt's reader
// keeps a number as a double, which has no room for every digit (12345678901234567890 would come
// back as 12345678901234567000). It walks text that Qt's reader has already accepted, and says
// so when it meets anything else rather than guess.
class NumberTokens {
public:
    // Per element of the top-level list: the tokens of its tanya and jawab, empty where the
    // member is not a number. A member given twice counts once, as the last, like Qt's reader.
    using Members = std::array<QByteArray, 2>;

    explicit NumberTokens(const QByteArray& bytes)
        : bytes_(bytes)
    {
    }

    bool scan(QList<Members>* found)
    {
        skip_blanks();
        if (!take('[')) return false;
        skip_blanks();
        if (take(']')) return true;
        for (;;) {
            Members members;
            skip_blanks();
            if (!(peek() == '{' ? scan_object(&members) : skip_value())) return false;
            found->append(members);
            skip_blanks();
            if (take(',')) continue;
            return take(']');
        }
    }

private:
    char peek() const { return pos_ < bytes_.size() ? bytes_[pos_] : '\0'; }
    bool take(char c)
    {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    void skip_blanks()
    {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            ++pos_;
    }

    bool scan_object(Members* members)
    {
        take('{');
        skip_blanks();
        if (take('}')) return true;
        for (;;) {
            skip_blanks();
            const qsizetype key_start = pos_;
            if (!skip_string()) return false;
            const int slot = member_slot(key_start, pos_);
            skip_blanks();
            if (!take(':')) return false;
            skip_blanks();
            const qsizetype value_start = pos_;
            if (!skip_value()) return false;
            if (slot >= 0) {
                const char first = bytes_[value_start];
                const bool number = first == '-' || (first >= '0' && first <= '9');
                (*members)[slot] =
                    number ? bytes_.mid(value_start, pos_ - value_start) : QByteArray();
            }
            skip_blanks();
            if (take(',')) continue;
            return take('}');
        }
    }

    // 0 for tanya, 1 for jawab, else -1; the key's quotes are included in [start, end).
    int member_slot(qsizetype start, qsizetype end) const
    {
        const QByteArrayView raw(bytes_.constData() + start + 1, end - start - 2);
        if (!raw.contains('\\')) {
            if (raw == "tanya") return 0;
            if (raw == "jawab") return 1;
            return -1;
        }
        // A key written with escapes is rare: Qt's reader decodes it.
        const QJsonDocument wrapped =
            QJsonDocument::fromJson('[' + bytes_.mid(start, end - start) + ']');
        const QString key = wrapped.array().at(0).toString();
        if (key == QLatin1String("tanya")) return 0;
        if (key == QLatin1String("jawab")) return 1;
        return -1;
    }

    bool skip_string()
    {
        if (!take('"')) return false;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == '\\')
                ++pos_;
            else if (c == '"')
                return true;
        }
        return false;
    }

    bool skip_value()
    {
        const char first = peek();
        if (first == '"') return skip_string();
        if (first == '{' || first == '[') return skip_nested();
        // A number, true, false or null: up to whatever ends it.
        const qsizetype start = pos_;
        while (pos_ < bytes_.size() && !ends_token(bytes_[pos_]))
            ++pos_;
        return pos_ > start;
    }

    static bool ends_token(char c)
    {
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    // Without recursion, so that no nesting the reader accepted can exhaust the stack here.
    bool skip_nested()
    {
        qsizetype depth = 0;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_];
            if (c == '"') {
                if (!skip_string()) return false;
                continue;
            }
            ++pos_;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// A member's text; false when it is neither a text nor a number. The number tokens are read
// from the file only once some member needs them.
bool member_text(const QJsonObject& entry, int slot, qsizetype position, const QByteArray& bytes,
                 std::optional<QList<NumberTokens::Members>>* tokens, QString* text)
{
    const QJsonValue value =
        entry.value(slot == 0 ? QLatin1StringView("tanya") : QLatin1StringView("jawab"));
    if (value.isString()) {
        *text = value.toString();
        return true;
    }
    if (!value.isDouble()) return false;
    if (!tokens->has_value()) {
        QList<NumberTokens::Members> found;
        if (!NumberTokens(bytes).scan(&found)) found.clear();
        *tokens = std::move(found);
    }
    const QByteArray token = (*tokens)->value(position)[static_cast<std::size_t>(slot)];
    if (token.isEmpty()) return false;
    *text = QString::fromLatin1(token);
    return true;
}

// An optional whole-number member from 1 to highest; absent or null, the contest's value holds
// (0). Any other value (a text such as a spreadsheet's "100", 0, 1.5, more than highest) is left
// out, the question keeps loading, and faults says why.
qint64 count_member(const QJsonObject& entry, QLatin1StringView key, qint64 highest,
                    QStringList* faults)
{
    const QJsonValue value = entry.value(key);
    if (value.isUndefined() || value.isNull()) return 0;
    const double number = value.isDouble() ? value.toDouble() : 0;
    if (!(number >= 1) || number != std::floor(number)) {
        faults->append(
            QCoreApplication::translate("questions", "%1 bukan bilangan bulat positif").arg(key));
        return 0;
    }
    if (number > static_cast<double>(highest)) {
        faults->append(
            QCoreApplication::translate("questions", "%1 lebih dari %2").arg(key).arg(highest));
        return 0;
    }
    return static_cast<qint64>(number);
}

// A picture or clip member: absent or empty names nothing; any other value than a text leaves
// the question without it, and says why.
MediaRef media_member(const QJsonObject& entry, QLatin1StringView key, const char* fault)
{
    const QJsonValue value = entry.value(key);
    MediaRef media;
    if (value.isUndefined() || value.isNull()) return media;
    if (value.isString())
        media.path = value.toString();
    else
        media.fault = QString::fromUtf8(fault).arg(key);
    return media;
}

void read_media(const QJsonObject& entry, Question* question)
{
    question->gambar = media_member(entry, QLatin1StringView("gambar"),
                                    "Gambar rusak: isi \"%1\" bukan nama file");
    question->gambar_jawaban = media_member(entry, QLatin1StringView("gambar_jawaban"),
                                            "Gambar rusak: isi \"%1\" bukan nama file");
    question->suara = media_member(entry, QLatin1StringView("suara"),
                                   "Suara tidak dapat diputar: isi \"%1\" bukan nama file");
}

QString fault_text(const char* text)
{
    return QCoreApplication::translate("questions", text);
}

// An option or another answer: a text, or a whole number that a double holds exactly (a file
// written by hand may list years as numbers).
std::optional<QString> item_text(const QJsonValue& value)
{
    if (value.isString()) return value.toString();
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    constexpr double EXACT = 9007199254740992.0; // 2^53
    if (number != std::floor(number) || std::fabs(number) > EXACT) return std::nullopt;
    return QString::number(static_cast<qint64>(number));
}

bool present(const QJsonValue& value)
{
    return !value.isUndefined() && !value.isNull();
}

// "pilihan": 2 to 6 texts, each one line within the answers' limit and none the same as
// another once normalized; "jawab" names one of them by its letter or its text. Empty, with the
// faults said, when they cannot be used.
QStringList read_options(const QJsonValue& value, const QString& jawab, int* right,
                         QStringList* faults)
{
    const QJsonArray items = value.toArray();
    if (!value.isArray() || items.size() < marking::MIN_OPTIONS ||
        items.size() > marking::MAX_OPTIONS) {
        faults->append(fault_text("pilihan bukan daftar 2 sampai 6 teks"));
        return {};
    }
    QStringList options;
    QStringList compared;
    bool usable = true;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::optional<QString> given = item_text(items.at(i));
        if (!given) {
            faults->append(fault_text("pilihan bukan daftar 2 sampai 6 teks"));
            return {};
        }
        const answer_text::Cleaned option = answer_text::clean(*given);
        if (option.fault == answer_text::Fault::Empty) {
            faults->append(fault_text("pilihan ke-%1 kosong").arg(i + 1));
            usable = false;
        } else if (option.fault == answer_text::Fault::TooLong) {
            faults->append(fault_text("pilihan ke-%1 lebih dari %2 karakter")
                               .arg(i + 1)
                               .arg(answer_text::ANSWER_LIMIT));
            usable = false;
        }
        const QString key = marking::normalized(option.text);
        if (option.ok())
            if (const qsizetype same = compared.indexOf(key); same >= 0) {
                faults->append(
                    fault_text("pilihan ke-%1 sama dengan pilihan ke-%2").arg(i + 1).arg(same + 1));
                usable = false;
            }
        options.append(option.text);
        compared.append(option.ok() ? key : QString());
    }
    if (!usable) return {};
    bool ambiguous = false;
    const std::optional<int> named = marking::option_named(jawab, options, &ambiguous);
    if (!named) {
        faults->append(ambiguous ? fault_text("jawab menunjuk dua pilihan")
                                 : fault_text("jawab bukan salah satu pilihan"));
        return {};
    }
    *right = *named;
    return options;
}

// "jawab_lain": a list of texts, each another answer that counts as right.
std::optional<QStringList> read_other_answers(const QJsonValue& value, QStringList* faults)
{
    if (!present(value)) return QStringList();
    const QJsonArray items = value.toArray();
    QStringList others;
    bool usable = value.isArray();
    for (qsizetype i = 0; usable && i < items.size(); ++i) {
        const std::optional<QString> given = item_text(items.at(i));
        usable = given.has_value();
        if (given) others.append(*given);
    }
    if (!usable) {
        faults->append(fault_text("jawab_lain bukan daftar teks"));
        return std::nullopt;
    }
    if (others.size() > MAX_OTHER_ANSWERS) {
        faults->append(fault_text("jawab_lain lebih dari %1 jawaban").arg(MAX_OTHER_ANSWERS));
        return std::nullopt;
    }
    return others;
}

// "jenis", "pilihan" and "jawab_lain". Any of them that cannot be used leaves the question a
// buzzer question, as it would be without them, and says why: a written round with an answer
// the author did not mean would mark every team wrong.
void read_answer_kind(const QJsonObject& entry, Question* question)
{
    const QJsonValue jenis = entry.value(QLatin1StringView("jenis"));
    const QJsonValue pilihan = entry.value(QLatin1StringView("pilihan"));
    const QString kind = jenis.isString() ? jenis.toString().trimmed().toLower() : QString();
    QStringList faults;
    AnswerKind chosen = AnswerKind::Buzzer;
    if (present(jenis) && !(jenis.isString() && kind.isEmpty())) {
        if (kind == QLatin1String("tulis"))
            chosen = AnswerKind::Written;
        else if (kind == QLatin1String("pilihan"))
            chosen = AnswerKind::Choice;
        else
            faults.append(fault_text("jenis bukan \"tulis\" atau \"pilihan\""));
    }
    if (faults.isEmpty() && chosen != AnswerKind::Choice && present(pilihan))
        faults.append(fault_text("pilihan tanpa jenis \"pilihan\""));

    QStringList options;
    int right = -1;
    if (faults.isEmpty() && chosen == AnswerKind::Choice) {
        if (!present(pilihan))
            faults.append(fault_text("jenis \"pilihan\" tanpa pilihan"));
        else
            options = read_options(pilihan, question->jawab, &right, &faults);
    }
    const QJsonValue others_value = entry.value(QLatin1StringView("jawab_lain"));
    std::optional<QStringList> others;
    if (chosen == AnswerKind::Choice && present(others_value))
        faults.append(fault_text("jawab_lain tidak dipakai pada soal pilihan"));
    else
        others = read_other_answers(others_value, &faults);

    question->faults += faults;
    if (!faults.isEmpty()) {
        // The other answers still say something to the operator of a buzzer question.
        if (chosen == AnswerKind::Buzzer && others) question->jawab_lain = *others;
        return;
    }
    question->kind = chosen;
    question->pilihan = options;
    question->right_option = right;
    question->jawab_lain = others.value_or(QStringList());
}

void resolve(MediaRef* media, const QDir& folder)
{
    if (!media->path.isEmpty()) media->path = QDir::cleanPath(folder.absoluteFilePath(media->path));
}

} // namespace

void resolve_media(QList<Question>* questions, const QString& folder)
{
    const QDir dir(folder);
    for (Question& question : *questions) {
        resolve(&question.gambar, dir);
        resolve(&question.gambar_jawaban, dir);
        resolve(&question.suara, dir);
    }
}

QList<Question> QuestionFile::bank() const
{
    if (ok()) return questions;
    return {Question{notice, QStringLiteral("-")}};
}

QuestionFile parse_question_file(const QByteArray& bytes, const QString& file_name)
{
    if (bytes.size() > QUESTION_FILE_LIMIT) return too_big(file_name);
    // A byte-order mark is refused although Qt's reader would skip it.
    if (is_blank(bytes) || bytes.startsWith("\xEF\xBB\xBF")) return invalid_json(bytes, 0);
    if (!is_utf8(bytes)) return not_text(file_name);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return is_lone_json_value(bytes) ? not_a_list(file_name)
                                         : invalid_json(bytes, error.offset);
    if (!document.isArray()) return not_a_list(file_name);

    const QJsonArray entries = document.array();
    if (entries.isEmpty()) return no_questions(file_name);
    QuestionFile file;
    file.questions.reserve(entries.size());
    std::optional<QList<NumberTokens::Members>> tokens;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonValue entry = entries.at(i);
        Question question;
        if (!entry.isObject() ||
            !member_text(entry.toObject(), 0, i, bytes, &tokens, &question.tanya) ||
            !member_text(entry.toObject(), 1, i, bytes, &tokens, &question.jawab))
            return bad_entry(i + 1);
        question.points = count_member(entry.toObject(), QLatin1StringView("poin"),
                                       ContestRules::MAX_POINTS, &question.faults);
        question.seconds =
            static_cast<int>(count_member(entry.toObject(), QLatin1StringView("waktu"),
                                          ContestRules::MAX_SECONDS, &question.faults));
        if (longer_than_limit(question.tanya) || longer_than_limit(question.jawab))
            return too_long(i + 1);
        read_media(entry.toObject(), &question);
        read_answer_kind(entry.toObject(), &question);
        file.questions.append(question);
    }
    return file;
}

std::optional<QuestionFile> read_bank_bytes(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists()) return info.isSymLink() ? unreadable(name) : missing(name);
    // Directories, pipes and devices are not files to read: a pipe would block the start.
    if (!info.isFile()) return unreadable(name);
    if (info.size() > QUESTION_FILE_LIMIT) return too_big(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return unreadable(name);
    // Read up to one byte past the limit, whatever size the file said it had: some files (those
    // of /proc, one still being written) hold more than that.
    bytes->clear();
    bytes->reserve(info.size() + 1);
    constexpr qsizetype CHUNK = 1 << 20;
    for (;;) {
        const qsizetype held = bytes->size();
        const qsizetype wanted = std::min<qsizetype>(CHUNK, QUESTION_FILE_LIMIT + 1 - held);
        bytes->resize(held + wanted);
        const qint64 got = file.read(bytes->data() + held, wanted);
        if (got < 0 || file.error() != QFileDevice::NoError) return unreadable(name);
        bytes->resize(held + static_cast<qsizetype>(got));
        if (bytes->size() > QUESTION_FILE_LIMIT) return too_big(name);
        if (got == 0) break;
    }
    return std::nullopt;
}

QuestionFile load_question_file(const QString& path)
{
    QByteArray bytes;
    if (std::optional<QuestionFile> failed = read_bank_bytes(path, &bytes)) return *failed;
    const QFileInfo info(path);
    QuestionFile parsed = parse_question_file(bytes, info.fileName());
    resolve_media(&parsed.questions, info.absolutePath());
    return parsed;
}

QList<Question> parse_questions(const QByteArray& bytes)
{
    return parse_question_file(bytes).bank();
}

QList<Question> read_questions(const QString& path)
{
    return load_question_file(path).bank();
}
