// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"
#include "buzzers/phone_registry.h"
#include "net/counts.h"
#include "net/hall_port.h"
#include "quiz/types.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BuzzerDesk;
class PhoneRoster;
class PressRouter;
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

    // The tokens, device keys and the lock are kept in state_dir (none: in memory only), written
    // by writer (null: one of its own), which must outlive this object; a key's last use is told
    // by wall_clock (empty: the system's). The presses go to presses, and its desk is told how
    // long they may take. The phones are served on hall, which must outlive this object.
    PhoneBuzzers(Quiz& quiz, PressRouter& presses, HallPort& hall, const QString& state_dir,
                 QObject* parent = nullptr, store::Writer* writer = nullptr,
                 PhoneRegistry::WallClock wall_clock = {});
    ~PhoneBuzzers() override;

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

    // While locked, a team's link admits nobody new: only the phones joined when it was set, and
    // those let in since, come back with their key.
    bool locked() const { return registry_.locked(); }
    void set_locked(bool locked);

    struct Phone {
        quint64 id = 0;
        int team = -1;
        QString address;
        // Negative until measured.
        double round_trip_ms = -1;
        double jitter_ms = -1;
        // Its pongs vary more than an honest link's: its claims count for less.
        bool irregular = false;
        // The team's player who holds it, or empty.
        QString player;
    };
    // The phones joined now, by team.
    const QList<Phone>& phones() const { return phones_; }
    int phone_count() const { return static_cast<int>(phones_.size()); }
    int phone_count(int team) const;
    // The phone (or the key not connected) is cut off and forgotten, with every key taken for
    // its team from its address: none of them comes back until it scans again.
    void send_away(quint64 id);

    // A device key whose phone is not joined now.
    struct Key {
        quint64 id = 0;
        int team = -1;
        // Where it was taken.
        QString address;
        QDateTime last_use;
        // Locked, and not let in: it cannot come back until the operator lets it.
        bool held_out = false;
    };
    // The keys not lapsed whose phones are not joined now, in the order they were given.
    QList<Key> idle_keys() const;
    // The key comes back while locked ("Izinkan").
    void let_in(quint64 id);
    // Every key of a phone not joined now is gone ("Hapus Kunci Lama"); how many.
    int erase_idle_keys();

    // The hall server's, while it serves.
    Counts counts() const { return hall_.counts(); }
    // The longest any joined phone's press may take to arrive, as measured: what the race
    // waits for.
    std::chrono::microseconds arrival_bound() const { return bound_; }

    // The address of this computer on the hall's network, for the links; loopback without one.
    static QString hall_address();
    static QString make_token() { return QString::fromStdString(PhoneRegistry::make_secret()); }

    // Returns once the teams' links with the phones' keys (phones.json) are written (or have
    // failed).
    void flush_files();

signals:
    // The writes of phones.json stopped reaching the disk (kept false, with why), or reach it
    // again.
    void keptChanged(bool kept, const QString& problem);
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
    // The answer round, every team's answer and stake, as the phones show them.
    void push_tasks();
    void push_round();
    // A team's answer, sent once the answers that came together are all taken.
    void queue_answer(int team);
    void flush_answers();
    void push_stakes(int team = -1);
    void answered(int team, quint64 device, int question, const std::string& text, int option);
    void staked(int team, quint64 device, long long amount);
    void chose(int phone_team, quint64 device, int team, int position);
    // A team's roster as its phones show it (every team's: -1).
    void push_players(int team = -1);
    void pass_player(int team, int from, int to);
    // The place on its team's roster of the player who holds the phone, or -1.
    int position_of(int team, quint64 device) const;
    void refuse(quint64 device, const char* what, const char* why);
    void take_phones();
    void tell_bound(std::chrono::microseconds bound);
    // Whether a device is joined now, as the server last told.
    PhoneRegistry::IsLive joined_now() const;

    Quiz& quiz_;
    PressRouter& presses_;
    BuzzerDesk& desk_;
    HallPort& hall_;
    PhoneLimits limits_;
    std::unique_ptr<store::Writer> own_writer_;
    store::Writer* writer_ = nullptr;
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
    std::vector<char> answer_due_;
    bool answers_queued_ = false;
};
