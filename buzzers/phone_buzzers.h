// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"
#include "buzzers/phone_registry.h"
#include "net/counts.h"
#include "net/hall_port.h"
#include "quiz/types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class BuzzerCheck;
class BuzzerDesk;
class PhoneRoster;
class Quiz;

// Phones as buzzers over the hall's network, as the program's event loop sees them. While
// started, the hall's server serves the buzzer's page on "/" and takes its WebSocket on "/buzz";
// the server runs on a thread of its own (net/), one PhoneSession per phone in a PhoneRoster
// there, and only a press, a join, a leave and the phones' measured round trips reach this
// thread, queued. Each team's link carries its token; a phone that joins with it is given a
// device key of its own, with which it comes back. The presses go to the buzzer desk with their
// claimed time, held within what the phone's own measured trip allows, and the desk is told how
// long any joined phone's press may take to arrive.
class PhoneBuzzers final : public QObject, public HallPort::Service {
    Q_OBJECT

public:
    using Outcome = HallPort::Outcome;
    static constexpr quint16 DEFAULT_PORT = 8765;
    // Flagged to the operator: a phone this slow makes every race wait for it.
    static constexpr double SLOW_ROUND_TRIP_MS = 40.0;

    // The tokens, device keys and the lock are kept in state_dir (none: in memory only).
    PhoneBuzzers(Quiz& quiz, BuzzerDesk& desk, HallPort& hall, const QString& state_dir,
                 QObject* parent = nullptr);
    ~PhoneBuzzers() override;

    // While the check runs, a phone's press lights its team's tile and buzzes nobody.
    void set_check(BuzzerCheck* check) { check_ = check; }
    // The hall's limits are the phones' table's, from the next start on.
    void set_limits(const PhoneLimits& limits);
    const PhoneLimits& limits() const { return limits_; }

    // The phones: port 0 takes any free port, or the hall's while it serves already (the browser
    // screen); another port moves the hall's server, the browser screen with it.
    Outcome start(quint16 port);
    QString error_text() const { return error_text_; }
    void stop();
    // Whether phones may join and press.
    bool running() const { return phones_on_; }
    quint16 port() const { return hall_.port(); }
    QString link_host() const { return hall_.link_host(); }

    // New tokens for every team and every device key gone: every phone must scan again.
    void new_links();
    QString token(int team) const;
    QString link(int team) const;

    // While locked, a team's link admits nobody new: only phones with their key come back.
    bool locked() const { return registry_.locked(); }
    void set_locked(bool locked);

    struct Phone {
        quint64 id = 0;
        int team = -1;
        QString address;
        // Negative until measured.
        double round_trip_ms = -1;
        double jitter_ms = -1;
    };
    // The phones joined now, by team.
    const QList<Phone>& phones() const { return phones_; }
    int phone_count() const { return static_cast<int>(phones_.size()); }
    int phone_count(int team) const;
    // The phone is cut off and its key forgotten: it stays out until it scans again.
    void send_away(quint64 id);

    // The hall server's, while it serves.
    Counts counts() const { return hall_.counts(); }
    // The longest any joined phone's press may take to arrive, as measured: what the race
    // waits for.
    std::chrono::microseconds arrival_bound() const { return bound_; }

    // The address of this computer on the hall's network, for the links; loopback without one.
    static QString hall_address();
    static QString make_token() { return QString::fromStdString(PhoneRegistry::make_secret()); }

signals:
    void runningChanged(bool running);
    void linksChanged();
    void phonesChanged();
    void lockedChanged(bool locked);

private:
    QString attach(HallServer& server) override;
    void detach() override;
    void moved(bool served) override;
    // Carried out on the server's thread, while there is one.
    void on_network(std::function<void(PhoneRoster&)> work);
    void forget_phones();
    void push_state();
    void take_phones();
    void keep_keys_soon();
    void tell_bound(std::chrono::microseconds bound);

    Quiz& quiz_;
    BuzzerDesk& desk_;
    HallPort& hall_;
    BuzzerCheck* check_ = nullptr;
    PhoneLimits limits_;
    PhoneRegistry registry_;
    QString error_text_;
    // The roster on the hall's server, while it serves; its thread's, reached only by posting.
    PhoneRoster* roster_ = nullptr;
    // Which server a queued call belongs to: one from before a stop is dropped.
    std::shared_ptr<std::atomic<bool>> live_;
    std::atomic<bool> phones_queued_{false};
    QList<Phone> phones_;
    std::chrono::microseconds bound_{0};
    bool phones_on_ = false;
    QTimer keys_timer_;
};
