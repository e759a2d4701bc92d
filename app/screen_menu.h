// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class BrowserScreen;
class ControlPanel;
class Dialogs;
class HallView;
class QAction;
class ScreenFeed;
class ScreenLinks;

// The audience screen in a browser as the operator works it, in the menu "Tampilan": "Layar di
// Browser" (F8) serves it on the phones' server and port, "Tampilkan QR Layar" (Shift+F8) shows
// its link as a QR code, "Tautan Layar Baru" (Ctrl+F8) gives it a new link once the operator
// confirms. While it is served, "Tautan…" shows the link, the overlay's link and how many browsers
// watch. The feed that the browsers are sent lives here, from the windows on, and follows the
// hall view.
class ScreenMenu final : public QObject {
public:
    ScreenMenu(const HallView& hall, BrowserScreen& screen, ControlPanel& panel, Dialogs& dialogs);

    ScreenFeed& feed() const { return *feed_; }

private:
    void start();
    void show_on(bool on);
    void show_link();
    void show_qr();
    void ask_new_link();

    BrowserScreen& screen_;
    ControlPanel& panel_;
    Dialogs& dialogs_;
    ScreenFeed* feed_ = nullptr;
    QAction* toggle_ = nullptr;
    QAction* qr_ = nullptr;
    QAction* new_link_ = nullptr;
    ScreenLinks* links_ = nullptr;
};
