// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/players_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds a dialog with one editable list of names per team and hands the edited rosters back. Each
// list item carries its player's id under this role, with -1 for a name that has no player yet, so
// the id stays with the item through renaming and reordering. Typed, pasted and imported names all
// enter through add_name, and rosters reads names and ids back out of the lists. lists_ and
// team_names_ share the team's index, which the button handlers capture too. accept closes the
// dialog only once every roster passes the check.
constexpr int ID_ROLE = Qt::UserRole;

// A group box title takes a single "&" as a shortcut marker, so "A&B" is passed as "A&&B" to show
// as written.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

PlayersDialog::PlayersDialog(const Quiz& quiz, Import import_table, QWidget* parent)
    : QDialog(parent)
    , import_(std::move(import_table))
{
    setWindowTitle(tr("Atur Pemain"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    for (int t = 0; t < quiz.team_count(); ++t) {
        const Team& team = quiz.team(t);
        team_names_ << team.name;
        auto* box = new QGroupBox(escaped(team.name), inner);
        box->setObjectName(QStringLiteral("players_team_%1").arg(t));
        auto* row = new QHBoxLayout(box);
        auto* colour = new QLabel(box);
        colour->setFixedWidth(16);
        // A team without a colour of its own gets a light grey strip.
        colour->setStyleSheet(QStringLiteral("background:%1;border:1px solid #808080;")
                                  .arg(team.orig_color.isEmpty() ? QStringLiteral("#e0e0e0")
                                                                 : team.orig_color));
        row->addWidget(colour);
        auto* names = new QListWidget(box);
        names->setObjectName(QStringLiteral("players_list_%1").arg(t));
        names->setDragDropMode(QAbstractItemView::InternalMove);
        lists_.append(names);
        row->addWidget(names, 1);
        // roster yields positions in team.players, and its order becomes the order of the rows.
        for (const int i : players::roster(team))
            add_name(t, team.players.at(i).id, team.players.at(i).name);
        auto* buttons = new QVBoxLayout;
        // This helper captures by reference and is used only within this turn of the loop. The
        // slots given to it outlive the turn, so they capture the team index by value.
        const auto button = [&](const QString& caption, const char* name, auto slot) {
            auto* b = new QPushButton(caption, box);
            b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(t));
            // Buttons in a dialog are auto-default unless told otherwise, and Enter could then
            // press one of these.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, slot);
            buttons->addWidget(b);
        };
        button(tr("Tambah"), "players_add", [this, t] {
            // The count is read before the item is added: a list of three names gets "Pemain 4",
            // which is then selected and opened for editing.
            add_name(t, -1, tr("Pemain %1").arg(list(t)->count() + 1));
            list(t)->setCurrentRow(list(t)->count() - 1);
            list(t)->editItem(list(t)->currentItem());
        });
        // Deleting an item also takes it out of its list. With no current item the pointer is null
        // and nothing happens.
        button(tr("Hapus"), "players_remove", [this, t] { delete list(t)->currentItem(); });
        const auto move = [this, t](int by) {
            QListWidget* names = list(t);
            const int from = names->currentRow();
            const int to = from + by;
            // With nothing selected the row is -1, and moving down would give a valid-looking
            // target of 0, so the source row is checked as well.
            if (from < 0 || to < 0 || to >= names->count()) return;
            // The item is taken out before it is inserted, so the target counts rows without it:
            // in a list of four, row 2 moving down goes in at 3, the end of the remaining three.
            names->insertItem(to, names->takeItem(from));
            names->setCurrentRow(to);
        };
        button(tr("Naik"), "players_up", [move] { move(-1); });
        button(tr("Turun"), "players_down", [move] { move(1); });
        button(tr("Tempel"), "players_paste",
               [this, t] { paste(t, QApplication::clipboard()->text()); });
        buttons->addStretch();
        row->addLayout(buttons);
        // Two teams to a row: team 3 lands in row 1, column 1.
        grid->addWidget(box, t / 2, t % 2);
    }
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("players_problem"));
    // Plain text, so that a name containing markup is shown as it was typed.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color:#a00000;"));
    outer->addWidget(problem_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Batal"));
    auto* import = box->addButton(tr("Impor CSV…"), QDialogButtonBox::ActionRole);
    import->setObjectName(QStringLiteral("players_import"));
    connect(import, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw. A cancelled import returns nullopt and
        // leaves the lists as they are.
        if (!import_) return;
        if (const std::optional<players::TableRosters> table = import_(this)) take(*table);
    });
    connect(box, &QDialogButtonBox::accepted, this, &PlayersDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(box);
    resize(760, 560);
}

void PlayersDialog::add_name(int team, int id, const QString& name)
{
    auto* item = new QListWidgetItem(name);
    item->setData(ID_ROLE, id);
    // List items aren't editable by default; without this flag neither a double click nor the add
    // button could open the editor.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    list(team)->addItem(item);
}

void PlayersDialog::paste(int team, const QString& text)
{
    // paste is public, so a team index out of range is ignored here before list() uses it.
    if (team < 0 || team >= lists_.size()) return;
    // Trimming also drops the "\r" of Windows line ends: "Budi\r\n\r\nSari" adds just Budi and
    // Sari.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) add_name(team, -1, line.trimmed());
}

void PlayersDialog::take(const players::TableRosters& table)
{
    // Teams beyond the shorter of the two lists are left alone, and so is a team whose roster in
    // the table is empty.
    for (int t = 0; t < lists_.size() && t < table.rosters.size(); ++t) {
        if (table.rosters.at(t).isEmpty()) continue;
        // A name already on the roster keeps its player (and the record).
        QList<std::pair<int, QString>> kept;
        // Ids and names are copied out first, because clear() deletes the items that hold them.
        for (int i = 0; i < list(t)->count(); ++i)
            kept.append({list(t)->item(i)->data(ID_ROLE).toInt(), list(t)->item(i)->text()});
        list(t)->clear();
        for (const QString& name : table.rosters.at(t)) {
            int id = -1;
            // Case is ignored: if the list held "Ani" with id 7, an imported "ANI" keeps id 7 and
            // takes the new spelling. A name without a match stays at -1.
            for (const auto& [was, text] : kept)
                if (text.toCaseFolded() == name.toCaseFolded()) id = was;
            add_name(t, id, name);
        }
    }
    // A table without problems gives an empty text, which also clears an earlier message.
    problem_->setText(table.problems.join(QLatin1Char('\n')));
}

QString PlayersDialog::problem() const
{
    return problem_->text();
}

PlayersDialog::Rosters PlayersDialog::rosters() const
{
    Rosters all;
    for (QListWidget* names : lists_) {
        QList<Quiz::RosterEntry> roster;
        for (int i = 0; i < names->count(); ++i)
            roster.append({names->item(i)->data(ID_ROLE).toInt(), names->item(i)->text()});
        all.append(roster);
    }
    return all;
}

void PlayersDialog::accept()
{
    const Rosters all = rosters();
    // Stops at the first team with a fault and returns without calling the base accept, so the
    // dialog stays open with the message.
    for (int t = 0; t < all.size(); ++t) {
        QStringList names;
        for (const Quiz::RosterEntry& entry : all.at(t))
            names << entry.name;
        QString which;
        const players::Fault fault = players::check_roster(names, &which);
        if (fault == players::Fault::None) continue;
        // Both arguments go in with one arg call, so a "%2" inside a team name isn't taken for a
        // placeholder.
        problem_->setText(tr("%1: %2").arg(team_names_.at(t), players::fault_text(fault, which)));
        return;
    }
    QDialog::accept();
}
