// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_buzzers.h"

#include <QList>
#include <QObject>

class AudienceWindow;
class BuzzerCheck;
class BuzzerDesk;
class ControlPanel;
class Dialogs;
class JoinScreen;
class PhoneLinks;
class QAction;
class Quiz;

// The phone buzzers as the operator works them: "Bel HP" (F3) starts and stops the service,
// "Tampilkan QR" (F4) shows the join screen on the audience window while it runs, one team's
// code at a time, which Left and Right change ("Kode QR Tim Sebelumnya", "Kode QR Tim
// Berikutnya"), "Kunci Pendaftaran" closes joining to anyone new, "HP Tersambung" lists the
// joined phones with their round trips and the keys not connected, sends one away, lets a key in
// past the lock and erases the keys not connected once the operator confirms, "Tautan Baru"
// makes new links once
// the operator confirms, "Port Bel HP…" sets the port. While the service runs, "Tautan…" lists
// the links, each team's tooltip says how many phones it has, and the status line how many are
// joined. While it is off, neither window shows anything of it.
//
// The warning strip names the teams without a phone, until a phone of theirs joins or any of
// their buzzers is heard (a key, a controller, a box or a phone, pressed in play or in "Uji
// Bel"): a team on keys in a mixed hall needs no phone. A team once heard stays heard until the
// program ends.
class PhoneMenu final : public QObject {
public:
    PhoneMenu(Quiz& quiz, PhoneBuzzers& phones, const BuzzerDesk& desk, const BuzzerCheck& check,
              ControlPanel& panel, AudienceWindow& audience, Dialogs& dialogs);

    // The port the service listens on, kept between runs.
    static quint16 saved_port();
    static void save_port(quint16 port);

private:
    void start();
    void warn_unless_started(PhoneBuzzers::Outcome outcome, quint16 port);
    void ask_port();
    void show_running(bool running);
    void show_phones();
    void show_missing_phones();
    void hear(int team);
    void show_links();
    void show_join_screen(bool shown);
    void ask_new_links();
    void list_phones();
    void ask_erase_idle_keys();

    Quiz& quiz_;
    PhoneBuzzers& phones_;
    ControlPanel& panel_;
    AudienceWindow& audience_;
    Dialogs& dialogs_;
    QAction* toggle_ = nullptr;
    QAction* qr_ = nullptr;
    QAction* previous_qr_ = nullptr;
    QAction* next_qr_ = nullptr;
    QAction* new_links_ = nullptr;
    QAction* lock_ = nullptr;
    QAction* list_ = nullptr;
    class PhoneList* list_dialog_ = nullptr;
    PhoneLinks* links_ = nullptr;
    JoinScreen* join_ = nullptr;
    QList<bool> heard_;
};
