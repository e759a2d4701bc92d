// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/contest_menu.h"

#include "app/results.h"
#include "quiz/history.h"
#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/hall_view.h"
#include "screens/history_dialog.h"
#include "screens/style.h"
#include "sheets/sheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>

using namespace style;

namespace {

// Puts the contest's entries into two of the panel's menus and carries them out: rules, rosters,
// history, standings and the saving of results. The constructor wires the actions and hands the
// panel a callback for the save at the end. Rules and rosters travel from a dialog into the quiz;
// accepted rules also go to the settings, where saved_rules finds them under the same keys. Both
// saves read the quiz and the history when they run, and share one folder, naming scheme and disk.
// Each menu handler that opens a dialog ends by giving the keys back to the panel.
const QString GROUP = QStringLiteral("rules");

// Names the context outright: the class has no Q_OBJECT, so tr() would look the texts up under
// QObject and miss those filed as ContestMenu.
QString translated(const char* text)
{
    return QCoreApplication::translate("ContestMenu", text);
}

} // namespace

// disk_ is a reference, so a Disk passed in files must outlive this object. As a child of the
// panel, this object is deleted with it.
ContestMenu::ContestMenu(Quiz& quiz, const History& history, ControlPanel& panel, HallView& hall,
                         Dialogs& dialogs, Files files, std::function<QSettings*()> settings)
    : QObject(&panel)
    , quiz_(quiz)
    , history_(history)
    , panel_(panel)
    , hall_(hall)
    , dialogs_(dialogs)
    , folder_(results::folder(files.documents, QDir::homePath()))
    , disk_(files.disk ? *files.disk : store::Disk::real())
    , clock_(std::move(files.clock))
    , settings_(std::move(settings))
{
    QMenu* file = panel.menu(ControlPanel::Menu::Berkas);
    if (!file->isEmpty()) file->addSeparator();
    QAction* save = file->addAction(text(TEXT_SAVE_RESULTS));
    save->setObjectName(QStringLiteral("act_save_results"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &ContestMenu::ask_where_and_save);

    QMenu* contest = panel.menu(ControlPanel::Menu::Lomba);
    QAction* rules = contest->addAction(text(TEXT_RULES));
    rules->setObjectName(QStringLiteral("act_rules"));
    connect(rules, &QAction::triggered, this, &ContestMenu::ask_rules);
    QAction* roster = contest->addAction(translated("Atur Pemain…"));
    roster->setObjectName(QStringLiteral("act_players"));
    roster->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(roster, &QAction::triggered, this, &ContestMenu::ask_rosters);
    QAction* shown = contest->addAction(text(TEXT_HISTORY));
    shown->setObjectName(QStringLiteral("act_history"));
    shown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(shown, &QAction::triggered, this, &ContestMenu::show_history);
    standings_ = contest->addAction(text(TEXT_STANDINGS));
    standings_->setObjectName(QStringLiteral("act_standings"));
    standings_->setCheckable(true);
    standings_->setShortcut(QKeySequence(Qt::Key_F6));
    // The two connections form a loop that settles: setChecked with the state the action already
    // has emits no toggled. F6 shows the standings, the hall reports it, and the action, already
    // checked, stays quiet.
    connect(standings_, &QAction::toggled, &hall_, &HallView::show_standings);
    connect(&hall_, &HallView::standingsShown, standings_, &QAction::setChecked);
    // The standings' second page: each player's record. Shift+F6 beside F6, taken by nothing.
    QAction* players = contest->addAction(text(TEXT_PLAYER_STANDINGS));
    players->setObjectName(QStringLiteral("act_player_standings"));
    players->setCheckable(true);
    players->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    connect(players, &QAction::toggled, &hall_, &HallView::show_players_page);
    connect(&hall_, &HallView::playersPageShown, players, &QAction::setChecked);

    panel.save_at_end(QDir::toNativeSeparators(folder_), [this] { return save_at_end(); });
}

QDateTime ContestMenu::now() const
{
    return clock_ ? QDateTime::fromMSecsSinceEpoch(clock_()) : QDateTime::currentDateTime();
}

QString ContestMenu::save_at_end()
{
    // Read once, so the time in the file's name and the time handed to the page agree even if the
    // clock moves on in between.
    const QDateTime at = now();
    const QString path =
        QDir(folder_).filePath(results::base_name(quiz_.rules().name, at) + QStringLiteral(".pdf"));
    return results::save(path, quiz_, history_.events(), at, disk_);
}

void ContestMenu::ask_rules()
{
    const std::optional<ContestRules> chosen = dialogs_.ask_rules(&panel_, quiz_.rules());
    // A cancelled dialog and rules that fail valid() both leave the quiz and the settings as they
    // were. With null settings the rules still apply, but only to this run.
    if (chosen && chosen->valid()) {
        quiz_.set_rules(*chosen);
        if (QSettings* settings = settings_()) save_rules(*settings, *chosen);
    }
    panel_.give_keys_back();
}

void ContestMenu::ask_rosters()
{
    const std::optional<PlayersDialog::Rosters> chosen = dialogs_.ask_rosters(
        &panel_, quiz_, [this](QWidget* parent) { return import_rosters(parent); });
    // Testing chosen first keeps a cancelled dialog from being dereferenced, and the two bounds
    // keep t inside both the list and the teams. Each roster is set by itself: if team 1 of three
    // is refused, the operator is warned and team 2 is still tried.
    for (int t = 0; chosen && t < chosen->size() && t < quiz_.team_count(); ++t) {
        const players::Fault fault = quiz_.set_roster(t, chosen->at(t));
        if (fault != players::Fault::None)
            dialogs_.warn(&panel_, translated("Atur Pemain"),
                          translated("%1: %2").arg(quiz_.team(t).name, players::fault_text(fault)));
    }
    panel_.give_keys_back();
}

std::optional<players::TableRosters> ContestMenu::import_rosters(QWidget* parent)
{
    const std::optional<QString> path = dialogs_.choose_file(
        parent, translated("Impor Pemain"), QDir::homePath(), translated("Berkas CSV (*.csv)"));
    // Nothing means that the operator cancelled; a table holding only problems, as returned below,
    // carries the reason why the file could not be used.
    if (!path) return std::nullopt;
    players::TableRosters read;
    QFile file(*path);
    // A roster is a few hundred bytes; a larger file is no roster of a quiz.
    constexpr qint64 LIMIT = 1 << 20;
    // A file of exactly 1048576 bytes passes and one byte more is refused. The limit goes to
    // read() as well, so a file that grows after this test still cannot bring in more.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LIMIT) {
        read.problems << translated("Berkas %1 tidak dapat dibaca atau terlalu besar.")
                             .arg(QFileInfo(*path).fileName());
        return read;
    }
    const Sheet sheet = read_csv(file.read(LIMIT), QFileInfo(*path).fileName());
    if (!sheet.ok()) {
        read.problems << sheet.notice;
        return read;
    }
    QList<QStringList> rows;
    for (const TableRow& row : sheet.rows)
        rows.append(row.cells);
    QStringList names;
    for (const Team& team : quiz_.teams())
        names << team.name;
    return players::rosters_from_table(rows, names);
}

void ContestMenu::show_history()
{
    HistoryDialog dialog(history_, quiz_, &panel_);
    dialog.exec();
    // Not every window manager hands the keyboard back to the panel by itself.
    panel_.activateWindow();
    panel_.give_keys_back();
}

void ContestMenu::ask_where_and_save()
{
    // The chooser opens in the folder only if it is there; without it, it would open wherever
    // the program was started.
    QDir().mkpath(folder_);
    const QString suggested = QDir(folder_).filePath(results::base_name(quiz_.rules().name, now()) +
                                                     QStringLiteral(".pdf"));
    if (const auto path = dialogs_.choose_save_file(&panel_, text(TITLE_SAVE_RESULTS), suggested,
                                                    text(FILTER_RESULTS))) {
        // The page says when it was saved, not when the chooser opened.
        const QString failed = results::save(*path, quiz_, history_.events(), now(), disk_);
        if (failed.isEmpty()) {
            const QFileInfo pdf(*path);
            // The three names go into one arg() call, which fills every place in a single pass;
            // chained calls would take a "%2" inside a folder's name for a place to fill.
            panel_.show_status(ControlPanel::Status::Results,
                               text(STATUS_RESULTS_SAVED)
                                   .arg(QDir::toNativeSeparators(pdf.absolutePath()),
                                        pdf.fileName(),
                                        QFileInfo(results::csv_path(*path)).fileName()));
        } else {
            dialogs_.warn(&panel_, text(TITLE_SAVE_RESULTS), text(TEXT_RESULTS_FAILED).arg(failed));
        }
    }
    panel_.give_keys_back();
}

ContestRules ContestMenu::saved_rules(QSettings& settings)
{
    ContestRules rules;
    settings.beginGroup(GROUP);
    const auto number = [&settings](const char* key, qint64 fallback) {
        bool ok = false;
        const qint64 value = settings.value(QLatin1String(key), fallback).toLongLong(&ok);
        return ok ? value : fallback;
    };
    rules.name = settings.value(QStringLiteral("name")).toString();
    rules.points_right = number("points_right", rules.points_right);
    rules.points_wrong = number("points_wrong", rules.points_wrong);
    // Clamped while still 64-bit, because narrowing first could wrap a huge entry into a plausible
    // one: 4294967306 would become 10. The bounds lie one step outside 0 to MAX_SECONDS, so an
    // entry beyond them ends as -1 or MAX_SECONDS + 1, not as a permitted value, and valid()
    // decides below.
    rules.countdown_seconds = static_cast<int>(std::clamp<qint64>(
        number("countdown", rules.countdown_seconds), -1, ContestRules::MAX_SECONDS + 1));
    rules.buzz_only_while_running =
        settings.value(QStringLiteral("buzz_only_while_running"), false).toBool();
    rules.false_start_seconds = static_cast<int>(std::clamp<qint64>(
        number("false_start", rules.false_start_seconds), -1, ContestRules::MAX_SECONDS + 1));
    Rebound rebound = Rebound::Reopen;
    // The default from ContestRules stays unless the stored key is recognised.
    if (rebound_from_key(settings.value(QStringLiteral("rebound")).toString(), &rebound))
        rules.rebound = rebound;
    rules.answer_seconds = static_cast<int>(std::clamp<qint64>(
        number("answer_time", rules.answer_seconds), -1, ContestRules::MAX_SECONDS + 1));
    rules.written_wrong_deducted =
        settings.value(QStringLiteral("written_wrong_deducted"), false).toBool();
    settings.endGroup();
    // The rules count only as a whole: a set that valid() refuses is dropped entirely, the name
    // included.
    return rules.valid() ? rules : ContestRules{};
}

void ContestMenu::save_rules(QSettings& settings, const ContestRules& rules)
{
    settings.beginGroup(GROUP);
    settings.setValue(QStringLiteral("name"), rules.name);
    settings.setValue(QStringLiteral("points_right"), qint64{rules.points_right});
    settings.setValue(QStringLiteral("points_wrong"), qint64{rules.points_wrong});
    settings.setValue(QStringLiteral("countdown"), rules.countdown_seconds);
    settings.setValue(QStringLiteral("buzz_only_while_running"), rules.buzz_only_while_running);
    settings.setValue(QStringLiteral("false_start"), rules.false_start_seconds);
    settings.setValue(QStringLiteral("rebound"), rebound_key(rules.rebound));
    settings.setValue(QStringLiteral("answer_time"), rules.answer_seconds);
    settings.setValue(QStringLiteral("written_wrong_deducted"), rules.written_wrong_deducted);
    settings.endGroup();
    // Writes to storage now rather than when Qt next gets round to it, so a crash during the
    // contest does not lose the rules.
    settings.sync();
}
