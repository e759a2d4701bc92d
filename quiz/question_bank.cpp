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

QList<Question> notice(const QString& text)
{
    return {Question{text, QStringLiteral("-")}};
}

QList<Question> missing()
{
    return notice(QStringLiteral("File soal.json tidak ditemukan!"));
}
QList<Question> unreadable()
{
    return notice(QStringLiteral("File soal.json tidak dapat dibaca!"));
}
QList<Question> not_text()
{
    return notice(QStringLiteral("File soal.json bukan teks UTF-8!"));
}
QList<Question> invalid_json()
{
    return notice(QStringLiteral("Format JSON salah!"));
}
QList<Question> not_a_list()
{
    return notice(QStringLiteral("Format soal salah: isi soal.json harus berupa daftar!"));
}
QList<Question> bad_entry(qsizetype position)
{
    return notice(QStringLiteral("Format soal salah: soal ke-%1 harus berisi tanya dan jawab!")
                      .arg(position));
}
QList<Question> no_questions()
{
    return notice(QStringLiteral("File soal.json tidak berisi soal!"));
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

QList<Question> parse_questions(const QByteArray& bytes)
{
    // A byte-order mark is refused although Qt's reader would skip it.
    if (is_blank(bytes) || bytes.startsWith("\xEF\xBB\xBF")) return invalid_json();
    if (!is_utf8(bytes)) return not_text();

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return is_lone_json_value(bytes) ? not_a_list() : invalid_json();
    if (!document.isArray()) return not_a_list();

    const QJsonArray entries = document.array();
    if (entries.isEmpty()) return no_questions();
    QList<Question> questions;
    questions.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonValue entry = entries.at(i);
        Question question;
        if (!entry.isObject() ||
            !member_text(entry.toObject(), QLatin1StringView("tanya"), &question.tanya) ||
            !member_text(entry.toObject(), QLatin1StringView("jawab"), &question.jawab))
            return bad_entry(i + 1);
        questions.append(question);
    }
    return questions;
}

QList<Question> read_questions(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return info.isSymLink() ? unreadable() : missing();
    // Directories, pipes and devices are not files to read: a pipe would block the start.
    if (!info.isFile()) return unreadable();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return unreadable();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return unreadable();
    return parse_questions(bytes);
}
