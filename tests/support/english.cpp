// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/english.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Brings texts to one form for comparing, so "&File name: " and "File name" are equal. The spaces
// must go before the colon is looked for, or the one in this example would be missed.
QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

// Qt's own English texts: each one that the program's translation says in other words, and
// those that the testers found.
QSet<QString> qt_english()
{
    QSet<QString> english{QStringLiteral("Look in"),       QStringLiteral("File name"),
                          QStringLiteral("Files of type"), QStringLiteral("Open"),
                          QStringLiteral("Cancel"),        QStringLiteral("Date Modified")};
    QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/translations/velundra_id.ts"));
    // Ends the whole run, since without this file most English texts would go unnoticed.
    if (!file.open(QIODevice::ReadOnly)) qFatal("no translation source");
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        // False comes at a closing tag too, not just at the end of the file, so the loop goes on
        // until atEnd().
        if (!xml.readNextStartElement()) continue;
        // Kept until the translation of the same message is read, which follows its source in the
        // file.
        if (xml.name() == QLatin1String("source")) source = xml.readElementText();
        if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText();
            // A text that reads the same in both languages is left out, as it cannot tell them
            // apart. An empty translation differs from its source, so that source counts as
            // English.
            if (plain(translation) != plain(source)) english << plain(source);
        }
    }
    return english;
}

// Words that no Indonesian text here holds, for the texts that the translation does not list
// ("file" is Indonesian too: "Pilih File Soal"), with the English months that Indonesian
// abbreviates otherwise.
const QSet<QString> ENGLISH_WORDS{
    "cancel",   "open",    "look",      "files",   "name",   "type",      "size",        "date",
    "modified", "kind",    "back",      "forward", "parent", "directory", "directories", "new",
    "view",     "list",    "computer",  "recent",  "places", "delete",    "rename",      "show",
    "hidden",   "save",    "choose",    "yes",     "no",     "close",     "undo",        "redo",
    "copy",     "paste",   "select",    "all",     "scroll", "remove",    "create",      "go",
    "details",  "sidebar", "bookmarks", "apply",   "reset",  "help",      "discard",     "bytes",
    "may",      "aug",     "oct",       "dec"};

} // namespace

QStringList shown_texts(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Lists are read before the visibility test below, so the headers and rows of a hidden one
        // are included.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->headerData(column, Qt::Horizontal).toString();
            // Reads at most the first 50 rows under the view's root, and not the rows nested in
            // them.
            for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 50); ++row)
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                    texts << model->index(row, column, view->rootIndex()).data().toString();
        }
        // Asks whether the widget would show if the dialog did, so the dialog itself need not be
        // on the screen.
        if (!widget->isVisibleTo(dialog)) continue;
        texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget)) texts << group->title();
        if (auto* field = qobject_cast<QLineEdit*>(widget)) texts << field->placeholderText();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    }
    // Actions are not widgets, so the loop above does not meet them. They are taken whether
    // visible or not, and a text may come twice, because Qt derives a missing tooltip from the
    // action's text.
    for (const QAction* action : dialog->findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    texts.removeAll(QString());
    return texts;
}

// Tests each text in two ways: as a whole against Qt's texts, and word by word against
// ENGLISH_WORDS. "&Save 2 items" is split into "Save" and "items", and "save" is enough to report
// it.
QStringList english_in(QWidget* dialog)
{
    // Filled at the first call and kept, so the translation file is read once per run.
    static const QSet<QString> english = qt_english();
    static const QRegularExpression non_letters(QStringLiteral("[^A-Za-z]+"));
    QStringList found;
    for (const QString& text : shown_texts(dialog)) {
        bool is_english = english.contains(plain(text));
        for (const QString& word : plain(text).split(non_letters, Qt::SkipEmptyParts))
            is_english = is_english || ENGLISH_WORDS.contains(word.toLower());
        // The text goes in as the dialog has it, with its & and colon, which makes it easier to
        // find there.
        if (is_english) found << text;
    }
    return found;
}
