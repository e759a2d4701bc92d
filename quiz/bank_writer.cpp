// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/bank_writer.h"

#include <QDir>

namespace {

// JSON's own escapes, and \u for the other control characters; everything else is written as
// UTF-8, so that a teacher opening the file reads "Siapa penulis…" and not "\u0053…".
void append_string(QByteArray* out, const QString& text)
{
    out->append('"');
    // Walking bytes is enough: in UTF-8 every byte of a character beyond ASCII is 0x80 or higher,
    // so none can match a case below.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out->append("\\\"");
            break;
        case '\\':
            out->append("\\\\");
            break;
        case '\n':
            out->append("\\n");
            break;
        case '\r':
            out->append("\\r");
            break;
        case '\t':
            out->append("\\t");
            break;
        case '\b':
            out->append("\\b");
            break;
        case '\f':
            out->append("\\f");
            break;
        default:
            // Where char is signed, those higher bytes are negative; without the cast they would
            // pass as control characters and be escaped one by one.
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char HEX[] = "0123456789abcdef";
                out->append("\\u00");
                out->append(HEX[(c >> 4) & 0xf]);
                out->append(HEX[c & 0xf]);
            } else {
                out->append(c);
            }
        }
    }
    out->append('"');
}

// The comma goes before each member but the first, so optional members can be left out freely. The
// value must be JSON already, and the key is written unescaped; the caller sets first to true for
// each object.
void append_member(QByteArray* out, const char* key, const QByteArray& value, bool* first)
{
    if (!*first) out->append(",\n");
    *first = false;
    out->append("    \"");
    out->append(key);
    out->append("\": ");
    out->append(value);
}

QByteArray string_value(const QString& text)
{
    QByteArray value;
    append_string(&value, text);
    return value;
}

QByteArray list_value(const QStringList& texts)
{
    QByteArray value("[");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0) value.append(", ");
        append_string(&value, texts.at(i));
    }
    value.append(']');
    return value;
}

} // namespace

// Resolves path against folder, then names it relative to folder if it lies inside. With folder
// /bank, /bank/media/peta.png becomes media/peta.png, while /foto/a.png would be ../foto/a.png and
// comes back as given. under() in bank_save.cpp tells inside from outside by this result.
QString media_path_in(const QString& folder, const QString& path)
{
    if (path.isEmpty()) return {};
    const QString absolute = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    const QString relative = QDir(folder).relativeFilePath(absolute);
    if (relative.isEmpty() || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return path;
    // Forward slashes keep the file readable on every platform.
    return QDir::fromNativeSeparators(relative);
}

// Members come in a fixed order, and optional ones are written only when set, so equal questions
// give equal bytes for the same folder.
QByteArray question_file_bytes(const QList<Question>& questions, const QString& folder)
{
    QByteArray out;
    // About the size of the texts, so that a large bank is not copied as it grows.
    qsizetype estimate = 4;
    // A UTF-16 unit takes at most three bytes in UTF-8. Escapes, options and media paths are not
    // counted, which costs at most a reallocation.
    for (const Question& question : questions)
        estimate += 3 * (question.tanya.size() + question.jawab.size()) + 64;
    out.reserve(estimate);
    out.append("[\n");
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const Question& question = questions.at(i);
        out.append("  {\n");
        bool first = true;
        append_member(&out, "tanya", string_value(question.tanya), &first);
        append_member(&out, "jawab", string_value(question.jawab), &first);
        // Zero or less means the question sets no points of its own, and the member is left out;
        // seconds work the same way.
        if (question.points > 0)
            append_member(&out, "poin", QByteArray::number(question.points), &first);
        if (question.seconds > 0)
            append_member(&out, "waktu", QByteArray::number(question.seconds), &first);
        // A question every team answers stays one when the editor saves it.
        if (question.kind == AnswerKind::Written)
            append_member(&out, "jenis", string_value(QStringLiteral("tulis")), &first);
        if (question.kind == AnswerKind::Choice) {
            append_member(&out, "jenis", string_value(QStringLiteral("pilihan")), &first);
            append_member(&out, "pilihan", list_value(question.pilihan), &first);
        }
        // Other accepted answers are dropped for a choice, even if the question still holds some.
        if (!question.jawab_lain.isEmpty() && question.kind != AnswerKind::Choice)
            append_member(&out, "jawab_lain", list_value(question.jawab_lain), &first);
        const std::pair<const char*, const MediaRef*> media[]{
            {"gambar", &question.gambar},
            {"gambar_jawaban", &question.gambar_jawaban},
            {"suara", &question.suara}};
        for (const auto& [key, ref] : media)
            if (!ref->path.isEmpty())
                append_member(&out, key, string_value(media_path_in(folder, ref->path)), &first);
        // The last member ends without a newline, so it is added here. Only the last question goes
        // without a comma, and an empty list still gives a valid empty array.
        out.append(i + 1 < questions.size() ? "\n  },\n" : "\n  }\n");
    }
    out.append("]\n");
    return out;
}
