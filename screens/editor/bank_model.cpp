// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/bank_model.h"

#include <QDataStream>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

// Holds the questions of a bank for a table view, each paired with a number given when the bank is
// loaded. Changes name questions by that number and not by row, because rows shift while the
// number stays; row_of() turns it into the present row through a cached map. The mutating methods
// keep one order: tell the view, change the entries, renew or drop the map, then announce the
// change. Row labels are computed from position, so inserting, removing or reordering also
// repaints the number column. A drag carries the same numbers, which dragged() reads back on the
// drop.
const char* const BankModel::MIME_TYPE = "application/x-velundra-questions";

namespace {

// Longer texts are cut here before the view elides them to its width: a question of 10 000
// characters is never measured whole for a cell.
constexpr qsizetype CELL_CHARS = 160;
constexpr qsizetype TOOLTIP_CHARS = 1000;

// A table cell shows one line, so breaks and tabs become spaces. Only the first 161 characters are
// copied, however long the text: one of 160 comes back whole, one of 161 or more as 160 and the
// ellipsis.
QString one_line(const QString& text)
{
    QString line = text.left(CELL_CHARS + 1);
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    if (text.size() > CELL_CHARS) line = line.left(CELL_CHARS) + QStringLiteral("…");
    return line;
}

// Rich text, so that it wraps; escaped, so that the question shows as typed.
QString tooltip(const QString& text)
{
    // The cut comes before the escaping: done after it, it could split an entity such as &amp; in
    // the middle.
    QString shown = text.left(TOOLTIP_CHARS);
    if (text.size() > TOOLTIP_CHARS) shown += QStringLiteral("…");
    return QStringLiteral("<p style='white-space:pre-wrap'>") + shown.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString file_name(const MediaRef& media)
{
    return media.path.isEmpty() ? QString() : QFileInfo(media.path).fileName();
}

// One column serves two pictures. The question's picture stands alone, an answer's picture is
// labelled, and with both the question's comes first; with neither the cell is empty.
QString pictures(const Question& question)
{
    const QString shown = file_name(question.gambar);
    const QString answer = file_name(question.gambar_jawaban);
    if (answer.isEmpty()) return shown;
    if (shown.isEmpty()) return BankModel::tr("jawaban: %1").arg(answer);
    return BankModel::tr("%1; jawaban: %2").arg(shown, answer);
}

} // namespace

BankModel::BankModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The numbering goes on from the last bank instead of starting again, so a number kept from the
// bank before does not point at a question of the new one. touched() is not emitted here.
void BankModel::reset(const QList<Question>& questions)
{
    beginResetModel();
    entries_.clear();
    entries_.reserve(questions.size());
    for (const Question& question : questions)
        entries_.append({next_id_++, question});
    forget_rows();
    endResetModel();
}

QList<Question> BankModel::questions() const
{
    QList<Question> all;
    all.reserve(entries_.size());
    for (const EditedQuestion& entry : entries_)
        all.append(entry.question);
    return all;
}

int BankModel::row_of(quint64 id) const
{
    // The map is filled on the first lookup after it was emptied, in one pass over the entries,
    // and later lookups are plain hash reads. Any code that shifts rows must therefore empty or
    // replace it, or old rows would be returned. An unknown number gives -1.
    if (rows_.isEmpty() && !entries_.isEmpty())
        for (qsizetype i = 0; i < entries_.size(); ++i)
            rows_.insert(entries_[i].id, static_cast<int>(i));
    return rows_.value(id, -1);
}

QList<quint64> BankModel::order() const
{
    QList<quint64> ids;
    ids.reserve(entries_.size());
    for (const EditedQuestion& entry : entries_)
        ids.append(entry.id);
    return ids;
}

void BankModel::replace(quint64 id, const Question& question)
{
    const int row = row_of(id);
    if (row < 0) return;
    entries_[row].question = question;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit touched({id});
}

// The rows are positions in the finished list and should come in ascending order, since each run
// goes in after the ones above it are in place. For rows 2, 3 and 7, the first pass inserts 2 to 3
// and the second inserts 7.
void BankModel::insert(const QList<std::pair<int, EditedQuestion>>& entries)
{
    QList<quint64> ids;
    // Runs of neighbouring rows go in together: a removal of a whole bank undone is one insertion.
    for (qsizetype i = 0; i < entries.size();) {
        // A position past the end appends. The size is read anew for each run, so it counts the
        // runs already inserted.
        const int at = std::clamp(entries[i].first, 0, size());
        qsizetype j = i;
        while (j + 1 < entries.size() && entries[j + 1].first == entries[j].first + 1)
            ++j;
        beginInsertRows({}, at, at + static_cast<int>(j - i));
        for (qsizetype k = i; k <= j; ++k) {
            entries_.insert(at + (k - i), entries[k].second);
            ids.append(entries[k].second.id);
        }
        endInsertRows();
        i = j + 1;
    }
    forget_rows();
    // The numbers of the rows below changed too.
    if (!entries_.isEmpty()) emit dataChanged(index(0, Number), index(size() - 1, Number));
    emit touched(ids);
}

void BankModel::remove(const QList<quint64>& ids)
{
    QList<int> rows;
    for (quint64 id : ids)
        if (const int row = row_of(id); row >= 0) rows.append(row);
    // Going from the bottom up keeps the rows still to be removed valid. For rows 2, 3 and 7 the
    // order is 7, 3, 2: row 7 goes first, then 2 to 3 as one run, where rows[j] is the lowest row
    // and rows[i] the highest.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // Runs of neighbouring rows go together: a whole bank selected is one removal.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] - 1)
            ++j;
        beginRemoveRows({}, rows[j], rows[i]);
        entries_.remove(rows[j], rows[i] - rows[j] + 1);
        endRemoveRows();
        i = j + 1;
    }
    forget_rows();
    if (!entries_.isEmpty()) emit dataChanged(index(0, Number), index(size() - 1, Number));
    emit touched({});
}

void BankModel::reorder(const QList<quint64>& order)
{
    // A list of the wrong length or with an unknown number is turned down before any signal goes
    // out, so the view never sees a layout change begun and not finished.
    if (order.size() != entries_.size()) return;
    QList<EditedQuestion> sorted;
    sorted.reserve(entries_.size());
    for (quint64 id : order) {
        const int row = row_of(id);
        if (row < 0) return;
        sorted.append(entries_.at(row));
    }
    emit layoutAboutToBeChanged();
    // Asked for only after layoutAboutToBeChanged(), as views may create persistent indexes in
    // answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    QHash<quint64, int> new_rows;
    for (qsizetype i = 0; i < sorted.size(); ++i)
        new_rows.insert(sorted[i].id, static_cast<int>(i));
    // Selection and current row live in persistent indexes, which must follow their question. The
    // old row is looked up in entries_, so this has to run before the new order is moved in. When
    // A, B, C becomes C, A, B, an index on A goes from row 0 to row 1.
    for (const QModelIndex& old : before)
        after.append(index(new_rows.value(entries_.at(old.row()).id), old.column()));
    entries_ = std::move(sorted);
    // The map built for the indexes already matches the new order, so it replaces the old one and
    // nothing needs to be rebuilt.
    rows_ = std::move(new_rows);
    changePersistentIndexList(before, after);
    emit layoutChanged();
    emit dataChanged(index(0, Number), index(size() - 1, Number));
    emit touched({});
}

int BankModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : size();
}

int BankModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BankModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size()) return {};
    const Question& question = entries_.at(index.row()).question;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Number:
            return index.row() + 1;
        case QuestionText:
            return one_line(question.tanya);
        case Answer:
            return one_line(question.jawab);
        case Points:
            // Zero or less shows as an empty cell, as with the seconds below.
            return question.points > 0 ? QString::number(question.points) : QString();
        case Seconds:
            return question.seconds > 0 ? QString::number(question.seconds) : QString();
        case Picture:
            return pictures(question);
        case Clip:
            return file_name(question.suara);
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == QuestionText) return tooltip(question.tanya);
        if (index.column() == Answer) return tooltip(question.jawab);
        if (index.column() == Picture || index.column() == Clip) {
            const QString path =
                index.column() == Clip ? question.suara.path : question.gambar.path;
            return path.isEmpty() ? QVariant() : QVariant(tooltip(path));
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole &&
        (index.column() == Number || index.column() == Points || index.column() == Seconds))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant BankModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case Number:
        return tr("No");
    case QuestionText:
        return tr("Soal");
    case Answer:
        return tr("Jawaban");
    case Points:
        return tr("Poin");
    case Seconds:
        return tr("Waktu");
    case Picture:
        return tr("Gambar");
    case Clip:
        return tr("Suara");
    default:
        return {};
    }
}

Qt::ItemFlags BankModel::flags(const QModelIndex& index) const
{
    // An invalid index stands for the table itself. Qt asks for its flags when a drop falls
    // between rows or below the last one, so without this flag rows could only be dropped onto
    // other rows.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList BankModel::mimeTypes() const
{
    return {QString::fromLatin1(MIME_TYPE)};
}

// The model's own address marks its drags: a drop from another editor's bank is not a move.
QMimeData* BankModel::mimeData(const QModelIndexList& indexes) const
{
    // The view hands over an index for each selected cell, so a row can come up several times and
    // in any order. Cells in rows 4, 4 and 2 become rows 2 and 4.
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row())) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout is the owner as quint64, the count as qint32, then the numbers as quint64.
    // dragged() must read the same types in the same order.
    out << quint64(reinterpret_cast<quintptr>(this)) << qint32(rows.size());
    for (int row : rows)
        out << entries_.at(row).id;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MIME_TYPE), bytes);
    return data;
}

QList<quint64> BankModel::dragged(const QMimeData* data) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(MIME_TYPE))) return {};
    QDataStream in(data->data(QString::fromLatin1(MIME_TYPE)));
    quint64 owner = 0;
    qint32 count = 0;
    in >> owner >> count;
    // The count is checked against the bank's size before the loop trusts it.
    if (owner != quint64(reinterpret_cast<quintptr>(this)) || count < 0 || count > size())
        return {};
    QList<quint64> ids;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint64 id = 0;
        in >> id;
        // Numbers that no longer have a row are left out; the others keep the order they were
        // dragged in.
        if (row_of(id) >= 0) ids.append(id);
    }
    return ids;
}
