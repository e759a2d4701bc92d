// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/phone_list.h"

#include "screens/style.h"
#include "screens/widgets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A trip must exceed this to be slow, so exactly 40.0 is not. trip_text() and the row's colour
// both test against it.
constexpr double SLOW_MS = 40.0;

// Later: the button whose click changed the rows is still in its signal.
void clear(QGridLayout* grid)
{
    // Taking the first item moves the rest down, so index 0 serves until the grid is empty and
    // takeAt() returns null.
    while (QLayoutItem* item = grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A row's own button may be what rebuilt the list, so it goes later; out of the
            // dialog now, lest a screen reader (or a test) find the old rows beside the new.
            widget->hide();
            // Without a parent the widget is no longer deleted along with the dialog; the
            // deleteLater() below takes that over.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the item to the caller. Deleting it leaves its widget alone, which is
        // still waiting for its own deletion.
        delete item;
    }
}

QString trip_text(const PhoneList::Row& row)
{
    // A negative trip, the Row's default, means none is measured yet, and then neither the slow
    // nor the irregular wording is used.
    if (row.round_trip_ms < 0) return style::text(style::TEXT_ROUND_TRIP_UNKNOWN);
    // Jitter may still be -1 when a trip is known; it is then shown as 0.
    const QString trip = style::text(style::TEXT_ROUND_TRIP)
                             .arg(std::lround(row.round_trip_ms))
                             .arg(std::lround(std::max(0.0, row.jitter_ms)));
    // The unrounded trip is compared, so 40.4 ms is shown as 40 and still counts as slow.
    const bool slow = row.round_trip_ms > SLOW_MS;
    // Both faults together have their own sentence, so this case must come before the two single
    // ones.
    if (slow && row.irregular) return style::text(style::TEXT_ROUND_TRIP_SLOW_IRREGULAR).arg(trip);
    if (slow) return style::text(style::TEXT_ROUND_TRIP_SLOW).arg(trip);
    if (row.irregular) return style::text(style::TEXT_ROUND_TRIP_IRREGULAR).arg(trip);
    return trip;
}

// With its day: a key listed may be of yesterday.
QString used_text(const QDateTime& at)
{
    return style::text(style::TEXT_KEY_USED)
        .arg(at.toString(QString::fromLatin1(style::FORMAT_KEY_USED)));
}

} // namespace

// Builds the lasting frame once: a grid for the joined phones, and under it the heading, grid and
// erase button for the idle keys. Both grids stay empty until show_rows() fills them.
PhoneList::PhoneList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("phone_list"));
    setWindowTitle(style::text(style::TITLE_CONNECTED_PHONES));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QWidget(this);
    grid_ = new QGridLayout(rows);
    grid_->setHorizontalSpacing(12);
    layout->addWidget(rows);
    auto* heading = make_label(style::text(style::TEXT_IDLE_KEYS), default_font(), this);
    heading->setObjectName(QStringLiteral("idle_keys_heading"));
    layout->addWidget(heading);
    auto* keys = new QWidget(this);
    keys_ = new QGridLayout(keys);
    keys_->setHorizontalSpacing(12);
    layout->addWidget(keys);
    erase_ = new QPushButton(style::text(style::TEXT_ERASE_IDLE_KEYS), this);
    erase_->setObjectName(QStringLiteral("erase_idle_keys"));
    // A button in a dialog is auto-default unless told otherwise, and Enter could then press it
    // and erase the keys.
    erase_->setAutoDefault(false);
    // The dialog only passes the wish on. Its rows stay as they are until the owner calls
    // show_rows() with the new lists.
    connect(erase_, &QPushButton::clicked, this, &PhoneList::eraseIdleKeys);
    layout->addWidget(erase_, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(style::text(style::TEXT_CLOSE_LIST));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Rebuilds both lists from scratch, keeping nothing of the earlier rows. A receiver of this
// dialog's signals may call it straight from a row's click, since clear() puts off deleting the
// old buttons.
void PhoneList::show_rows(const QList<Row>& rows, const QList<KeyRow>& keys)
{
    clear(grid_);
    clear(keys_);
    const QFont plain = default_font();
    // The object name tells the column, not the row: the labels of one column all share it.
    auto label = [&](const QString& text, const char* name) {
        QLabel* shown = make_label(text, plain, this);
        shown->setObjectName(QString::fromLatin1(name));
        shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return shown;
    };
    // Takes style's text keys for caption and tip, and turns auto-default off so that Enter does
    // not press a row's button.
    auto button = [&](const char* caption, const char* tip, const char* name) {
        auto* pressable = new QPushButton(style::text(caption), this);
        pressable->setObjectName(QString::fromLatin1(name));
        pressable->setToolTip(style::text(tip));
        pressable->setAutoDefault(false);
        return pressable;
    };
    // The placeholder takes row 0, which is free as there are no rows, and the next clear()
    // removes it like any other.
    if (rows.isEmpty())
        grid_->addWidget(label(style::text(style::TEXT_NO_PHONES), "phone_none"), 0, 0);
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        QLabel* round_trip = label(trip_text(row), "phone_row_trip");
        // An unmeasured trip, -1, is not above the limit, so only irregular pongs can colour such
        // a row.
        if (row.round_trip_ms > SLOW_MS || row.irregular)
            set_text_color(round_trip, style::COLOR_SLOW_PHONE);
        QPushButton* away =
            button(style::TEXT_SEND_AWAY, style::TEXT_SEND_AWAY_TIP, "phone_row_send_away");
        // The id is copied into the lambda, because row refers into the caller's list, which may
        // be gone by the time of the click.
        connect(away, &QPushButton::clicked, this, [this, id = row.id] { emit sendAway(id); });
        grid_->addWidget(label(row.team, "phone_row_team"), i, 0);
        grid_->addWidget(label(row.player, "phone_row_player"), i, 1);
        grid_->addWidget(label(row.address, "phone_row_address"), i, 2);
        grid_->addWidget(round_trip, i, 3);
        grid_->addWidget(away, i, 4);
    }
    if (keys.isEmpty())
        keys_->addWidget(label(style::text(style::TEXT_NO_IDLE_KEYS), "key_none"), 0, 0);
    for (int i = 0; i < keys.size(); ++i) {
        const KeyRow& key = keys[i];
        keys_->addWidget(label(key.team, "key_row_team"), i, 0);
        keys_->addWidget(label(key.address, "key_row_address"), i, 1);
        keys_->addWidget(label(used_text(key.last_use), "key_row_used"), i, 2);
        // Only a key held out gets this button. It has column 3 to itself, so the send-away
        // buttons line up in column 4 either way.
        if (key.held_out) {
            QPushButton* let_in =
                button(style::TEXT_LET_IN, style::TEXT_LET_IN_TIP, "key_row_let_in");
            connect(let_in, &QPushButton::clicked, this, [this, id = key.id] { emit letIn(id); });
            keys_->addWidget(let_in, i, 3);
        }
        QPushButton* away =
            button(style::TEXT_SEND_AWAY, style::TEXT_SEND_AWAY_TIP, "key_row_send_away");
        // The same signal as for a joined phone: the receiver gets the id alone, not which of the
        // two lists it came from.
        connect(away, &QPushButton::clicked, this, [this, id = key.id] { emit sendAway(id); });
        keys_->addWidget(away, i, 4);
    }
    // With no idle keys there is nothing to erase; each rebuild sets this anew.
    erase_->setEnabled(!keys.isEmpty());
}
