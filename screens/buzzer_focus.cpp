// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/buzzer_focus.h"

#include "screens/fit_label.h"
#include "screens/style.h"
#include "screens/widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>

#include <type_traits>

using namespace style;

namespace {

// Lends the keyboard to text fields and returns it to one keypad widget. Each field made here
// calls back into its BuzzerFocus: gaining the focus marks the header, and Enter or Escape moves
// the focus to the keypad. That move makes the field lose the focus, and its focusOutEvent() is
// what restores the header, so give_keys_back() need not touch it. The undo and redo lists are
// matched here key by key, modifiers included.
bool is_one_of(const QKeyEvent* event, const QList<QKeySequence>& keys)
{
    // The keypad flag is dropped since the listed sequences do not carry it. The other modifiers
    // must match exactly: Ctrl+Shift+Z equals an entry for redo, but not the one for undo.
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    return keys.contains(pressed);
}

// Only a click gives a field the keyboard: a Tab pressed by mistake must not silence the buzzers.
template <class Field> class OperatorField final : public Field {
public:
    OperatorField(BuzzerFocus* focus, QWidget* parent)
        : Field(parent)
        , focus_(focus)
    {
        this->setFocusPolicy(Qt::ClickFocus);
    }

protected:
    // Undo and redo keys are the field's own, before the menu's shortcuts see them.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (is_one_of(key, BuzzerFocus::undo_keys()) ||
                is_one_of(key, BuzzerFocus::redo_keys())) {
                // Accepting the override makes Qt send the key to this field as an ordinary press,
                // which keyPressEvent() then handles. Otherwise a menu shortcut on the same keys
                // would fire and the field would never see them.
                event->accept();
                return true;
            }
        }
        return Field::event(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        Field::focusInEvent(event);
        focus_->show_keys_taken(true);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Field::focusOutEvent(event);
        // A dialog or a menu borrows the window for a moment; the field keeps the keyboard.
        if (event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            focus_->show_keys_taken(false);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Whatever the platform's own key bindings for them are.
        if (is_one_of(event, BuzzerFocus::undo_keys())) {
            Field::undo();
            return;
        }
        if (is_one_of(event, BuzzerFocus::redo_keys())) {
            Field::redo();
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Settled by the field's type: in a QLineEdit this is false, so Shift+Enter gives the keys
        // back there just as Enter does.
        const bool new_line = enter && std::is_base_of_v<QPlainTextEdit, Field> &&
                              (event->modifiers() & Qt::ShiftModifier);
        if ((enter && !new_line) || event->key() == Qt::Key_Escape) {
            focus_->give_keys_back();
            return;
        }
        Field::keyPressEvent(event);
    }

private:
    BuzzerFocus* focus_;
};

class NoAltNavigation final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

BuzzerFocus::BuzzerFocus(QWidget* keypad, FitLabel* header)
    : QObject(keypad)
    , keypad_(keypad)
    , header_(header)
{
    // Lets a click on the bare keypad take the focus too, which ends typing in a field without
    // Enter or Escape.
    keypad_->setFocusPolicy(Qt::StrongFocus);
}

void BuzzerFocus::give_keys_back()
{
    // The reason matters: it is neither of the two that focusOutEvent() passes over, so a field
    // losing the keyboard here does reset the header.
    keypad_->setFocus(Qt::OtherFocusReason);
}

void BuzzerFocus::show_keys_taken(bool taken)
{
    header_->show_text(text(taken ? TEXT_KEYS_TAKEN : TEXT_HEADER));
    if (taken)
        set_text_color(header_, COLOR_KEYS_TAKEN);
    else
        inherit_colors(header_);
}

QLineEdit* BuzzerFocus::line_field(QWidget* parent)
{
    return new OperatorField<QLineEdit>(this, parent);
}

QPlainTextEdit* BuzzerFocus::text_field(QWidget* parent)
{
    return new OperatorField<QPlainTextEdit>(this, parent);
}

void BuzzerFocus::hand_back_after(QMenu* menu)
{
    connect(menu, &QMenu::aboutToHide, this, &BuzzerFocus::give_keys_back);
}

void BuzzerFocus::keep_keys_from(QScrollArea* scroll)
{
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The bars are widgets with a focus policy of their own, which the area's policy does not
    // cover.
    scroll->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scroll->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
}

void BuzzerFocus::keep_keys_from(QMenuBar* bar)
{
    // Built from the style's name so that the proxy gets its own base style; given the
    // application's style object, it would take ownership of it.
    auto* keep_keys = new NoAltNavigation(QApplication::style()->name());
    // setStyle() does not take ownership, so the bar is made the parent and deletes the style with
    // itself.
    keep_keys->setParent(bar);
    bar->setStyle(keep_keys);
}

QList<QKeySequence> BuzzerFocus::undo_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> BuzzerFocus::redo_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}
