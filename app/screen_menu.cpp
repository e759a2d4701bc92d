// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/screen_menu.h"

#include "app/phone_menu.h"
#include "buzzers/phone_buzzers.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/screen_feed.h"
#include "screens/screen_links.h"
#include "screens/screen_qr.h"
#include "screens/style.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

using namespace style;

ScreenMenu::ScreenMenu(const HallView& hall, PhoneBuzzers& phones, ControlPanel& panel,
                       Dialogs& dialogs)
    : QObject(&panel)
    , phones_(phones)
    , panel_(panel)
    , dialogs_(dialogs)
    , feed_(new ScreenFeed(hall, this))
{
    // The picture's bytes reach the server before any change names its path.
    connect(feed_, &ScreenFeed::pictureChanged, &phones_, &PhoneBuzzers::set_screen_picture);
    // A browser that joins before the first change is sent the screen as it is now.
    phones_.set_screen(feed_->snapshot());
    connect(feed_, &ScreenFeed::changed, &phones_, [this](const QByteArray& message) {
        phones_.send_screen_change(message, feed_->snapshot());
    });

    QMenu* view = panel.menu(ControlPanel::Menu::Tampilan);
    // Apart from the projector's own entries above.
    if (!view->isEmpty()) view->addSeparator();
    toggle_ = view->addAction(text(TEXT_SCREEN_BROWSER));
    toggle_->setObjectName(QStringLiteral("action_screen_browser"));
    toggle_->setCheckable(true);
    toggle_->setShortcut(QKeySequence(Qt::Key_F8));
    qr_ = view->addAction(text(TEXT_SHOW_SCREEN_QR));
    qr_->setObjectName(QStringLiteral("action_show_screen_qr"));
    qr_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    view->addAction(panel.links_action());
    new_link_ = view->addAction(text(TEXT_NEW_SCREEN_LINK));
    new_link_->setObjectName(QStringLiteral("action_new_screen_link"));
    new_link_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));

    connect(toggle_, &QAction::triggered, this, [this](bool on) {
        if (on)
            start();
        else
            phones_.stop_screen();
        panel_.give_keys_back();
    });
    connect(qr_, &QAction::triggered, this, &ScreenMenu::show_qr);
    connect(new_link_, &QAction::triggered, this, &ScreenMenu::ask_new_link);
    connect(&phones_, &PhoneBuzzers::screenChanged, this, &ScreenMenu::show_on);
    connect(&phones_, &PhoneBuzzers::screenLinkChanged, this, &ScreenMenu::show_link);
    connect(&phones_, &PhoneBuzzers::viewersChanged, this, [this] {
        if (links_) links_->show_viewers(phones_.viewer_count());
    });
    show_on(phones_.screen_on());
}

void ScreenMenu::start()
{
    const quint16 port = PhoneMenu::saved_port();
    const PhoneBuzzers::Outcome outcome = phones_.start_screen(port);
    if (outcome == PhoneBuzzers::Outcome::Started) return;
    show_on(false);
    QString why;
    switch (outcome) {
    case PhoneBuzzers::Outcome::PortInUse:
        why = text(TEXT_SCREEN_PORT_IN_USE).arg(port);
        break;
    case PhoneBuzzers::Outcome::NoPage:
        why = text(TEXT_SCREEN_PAGE_MISSING).arg(phones_.error_text());
        break;
    default:
        why = text(TEXT_SCREEN_FAILED).arg(port).arg(phones_.error_text());
        break;
    }
    dialogs_.warn(&panel_, text(TITLE_SCREEN_BROWSER), why);
}

void ScreenMenu::show_on(bool on)
{
    toggle_->setChecked(on);
    qr_->setEnabled(on);
    new_link_->setEnabled(on);
    if (on && !links_) {
        links_ = new ScreenLinks(&panel_);
        panel_.add_link_section(links_);
    }
    // Nothing of it on the panel until it was first served.
    if (!links_) return;
    links_->setVisible(on);
    show_link();
    links_->show_viewers(phones_.viewer_count());
}

void ScreenMenu::show_link()
{
    if (links_) links_->show_links(phones_.screen_link(), phones_.screen_overlay_link());
}

void ScreenMenu::show_qr()
{
    if (phones_.screen_on()) {
        ScreenQr dialog(phones_.screen_link(), phones_.screen_overlay_link(), &panel_);
        // Closed when the screen stops under it.
        connect(&phones_, &PhoneBuzzers::screenChanged, &dialog, [&dialog](bool on) {
            if (!on) dialog.reject();
        });
        dialog.exec();
    }
    panel_.give_keys_back();
}

void ScreenMenu::ask_new_link()
{
    if (phones_.screen_on()) {
        const int chosen = dialogs_.ask_choice(
            &panel_, text(TITLE_SCREEN_BROWSER), text(TEXT_NEW_SCREEN_LINK_ASK), QString(),
            {text(TEXT_NEW_SCREEN_LINK_YES), text(TEXT_NEW_SCREEN_LINK_NO)}, 1, 1);
        if (chosen == 0) phones_.renew_screen_link();
    }
    panel_.give_keys_back();
}
