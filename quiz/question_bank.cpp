#include "quiz/question_bank.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStringDecoder>
#include <QVariant>
#include <algorithm>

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

// Numbers are accepted as their text: an answer like 1945 needs no quotes.
bool member_text(const QJsonObject& entry, QLatin1StringView key, QString* text)
{
    const QJsonValue value = entry.value(key);
    if (value.isString()) {
        *text = value.toString();
        return true;
    }
    if (!value.isDouble()) return false;
    if (value.toVariant().userType() == QMetaType::LongLong)
        *text = QString::number(value.toInteger());
    else
        *text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return true;
}

} // namespace

QList<Question> QuestionFile::bank() const
{
    if (ok()) return questions;
    return {Question{notice, QStringLiteral("-")}};
}

QuestionFile parse_question_file(const QByteArray& bytes, const QString& file_name)
{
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
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonValue entry = entries.at(i);
        Question question;
        if (!entry.isObject() ||
            !member_text(entry.toObject(), QLatin1StringView("tanya"), &question.tanya) ||
            !member_text(entry.toObject(), QLatin1StringView("jawab"), &question.jawab))
            return bad_entry(i + 1);
        file.questions.append(question);
    }
    return file;
}

QuestionFile load_question_file(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists()) return info.isSymLink() ? unreadable(name) : missing(name);
    // Directories, pipes and devices are not files to read: a pipe would block the start.
    if (!info.isFile()) return unreadable(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return unreadable(name);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return unreadable(name);
    return parse_question_file(bytes, name);
}

QList<Question> parse_questions(const QByteArray& bytes)
{
    return parse_question_file(bytes).bank();
}

QList<Question> read_questions(const QString& path)
{
    return load_question_file(path).bank();
}
