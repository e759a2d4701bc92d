// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/screen_menu.h"

#include "app/browser_screen.h"
#include "app/phone_menu.h"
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

// Adds the browser screen's entries to the panel's view menu and passes the hall's changes on to
// the server. The menu actions only ask BrowserScreen to start, stop or renew its link; its
// signals come back to show_on() and show_link(), which set the entries and the link section to
// match. The section is made when the screen is first served, so links_ is null until then. Each
// action handled here ends by giving the keys back to the panel.
ScreenMenu::ScreenMenu(const HallView& hall, BrowserScreen& screen, ControlPanel& panel,
                       Dialogs& dialogs)
    : QObject(&panel)
    , screen_(screen)
    , panel_(panel)
    , dialogs_(dialogs)
    , feed_(new ScreenFeed(hall, this))
{
    // The picture's bytes reach the server before any change names its path.
    connect(feed_, &ScreenFeed::pictureChanged, &screen_, &BrowserScreen::set_picture);
    // A browser that joins before the first change is sent the screen as it is now.
    screen_.set_snapshot(feed_->snapshot());
    // Each change travels with a full snapshot taken at that moment, which takes over from the one
    // set above.
    connect(feed_, &ScreenFeed::changed, &screen_,
            [this](const QByteArray& message) { screen_.send_change(message, feed_->snapshot()); });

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

    // Uses triggered and not toggled: setChecked() in show_on() does not emit triggered, so
    // showing the state cannot start or stop the server again.
    connect(toggle_, &QAction::triggered, this, [this](bool on) {
        if (on)
            start();
        else
            screen_.stop();
        panel_.give_keys_back();
    });
    connect(qr_, &QAction::triggered, this, &ScreenMenu::show_qr);
    connect(new_link_, &QAction::triggered, this, &ScreenMenu::ask_new_link);
    connect(&screen_, &BrowserScreen::servedChanged, this, &ScreenMenu::show_on);
    connect(&screen_, &BrowserScreen::linkChanged, this, &ScreenMenu::show_link);
    connect(&screen_, &BrowserScreen::viewersChanged, this, [this] {
        if (links_) links_->show_viewers(screen_.viewer_count());
    });
    // Called once by hand, as no signal comes for the state the screen is already in.
    show_on(screen_.served());
}

void ScreenMenu::start()
{
    const quint16 port = PhoneMenu::saved_port();
    const BrowserScreen::Outcome outcome = screen_.start(port);
    if (outcome == BrowserScreen::Outcome::Started) return;
    // The click has already ticked the entry, so a failed start has to untick it, before the
    // warning opens.
    show_on(false);
    QString why;
    switch (outcome) {
    case BrowserScreen::Outcome::PortInUse:
        why = text(TEXT_SCREEN_PORT_IN_USE).arg(port);
        break;
    case BrowserScreen::Outcome::NoPage:
        why = text(TEXT_SCREEN_PAGE_MISSING).arg(screen_.error_text());
        break;
    default:
        why = text(TEXT_SCREEN_FAILED).arg(port).arg(screen_.error_text());
        break;
    }
    dialogs_.warn(&panel_, text(TITLE_SCREEN_BROWSER), why);
}

void ScreenMenu::show_on(bool on)
{
    toggle_->setChecked(on);
    qr_->setEnabled(on);
    new_link_->setEnabled(on);
    // Made once and kept: later stops and starts only hide and show it, so the panel never gets a
    // second section.
    if (on && !links_) {
        links_ = new ScreenLinks(&panel_);
        panel_.add_link_section(links_);
    }
    // Nothing of it on the panel until it was first served.
    if (!links_) return;
    links_->setVisible(on);
    show_link();
    links_->show_viewers(screen_.viewer_count());
}

void ScreenMenu::show_link()
{
    if (links_) links_->show_links(screen_.link(), screen_.overlay_link());
}

void ScreenMenu::show_qr()
{
    if (screen_.served()) {
        // exec() runs its own event loop, so the screen can stop while the dialog is open. The
        // dialog is also the connection's context, which ends the connection before the captured
        // reference goes out of scope.
        ScreenQr dialog(screen_.link(), screen_.overlay_link(), &panel_);
        // Closed when the screen stops under it.
        connect(&screen_, &BrowserScreen::servedChanged, &dialog, [&dialog](bool on) {
            if (!on) dialog.reject();
        });
        dialog.exec();
    }
    panel_.give_keys_back();
}

void ScreenMenu::ask_new_link()
{
    if (screen_.served()) {
        const int chosen = dialogs_.ask_choice(
            &panel_, text(TITLE_SCREEN_BROWSER), text(TEXT_NEW_SCREEN_LINK_ASK), QString(),
            {text(TEXT_NEW_SCREEN_LINK_YES), text(TEXT_NEW_SCREEN_LINK_NO)}, 1, 1);
        // Only the first button, index 0, renews the link; any other result keeps it. The panel
        // gets the new link through linkChanged.
        if (chosen == 0) screen_.renew_link();
    }
    panel_.give_keys_back();
}
