// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"
#include "buzzers/phone_registry.h"
#include "buzzers/viewer_token.h"
#include "quiz/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class PhoneGate;
class BuzzerDesk;
class PressRouter;
class Quiz;

// Phones as buzzers over the hall's network, as the program's event loop sees them. While
// started, one port serves the buzzer's page on "/" (and the program's icon on "/favicon.ico")
// and takes its WebSocket on "/buzz"; the server runs on a thread of its own (PhoneGate, one
// PhoneSession per socket), and only a press, a join, a leave and the phones' measured round
// trips reach this thread, queued. Each team's link carries its token; a phone that joins with it
// is given a device key of its own, with which it comes back. The presses go to the buzzer desk
// with their claimed time, held within what the phone's own measured trip allows, and the desk is
// told how long any joined phone's press may take to arrive.
class PhoneBuzzers final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Started, PortInUse, NoPage, Failed };
    static constexpr quint16 DEFAULT_PORT = 8765;
    // Flagged to the operator: a phone this slow makes every race wait for it.
    static constexpr double SLOW_ROUND_TRIP_MS = 40.0;

    // The tokens, device keys and the lock are kept in state_dir (none: in memory only), written
    // by writer (null: one of its own), which must outlive this object; a key's last use is told
    // by wall_clock (empty: the system's). The presses go to presses, and its desk is told how
    // long they may take.
    PhoneBuzzers(Quiz& quiz, PressRouter& presses, const QString& state_dir,
                 QObject* parent = nullptr, store::Writer* writer = nullptr,
                 PhoneRegistry::WallClock wall_clock = {});
    ~PhoneBuzzers() override;

    // All interfaces unless told otherwise: phones reach the program over the hall's network.
    void set_listen_address(const QString& address) { listen_address_ = address; }
    // The host the links name; by default this computer's address on the hall's network. From
    // this computer itself, a link may name loopback instead (127.0.0.1, localhost, [::1]).
    void set_link_host(const QString& host) { link_host_ = host; }
    // Which peers count as this computer, from the next start on; by default the loopback
    // addresses. Tests make one of loopback's addresses stand for a phone in the hall.
    void set_loopback_peer(std::function<bool(const std::string& address)> is_this_computer)
    {
        loopback_peer_ = std::move(is_this_computer);
    }
    void set_limits(const PhoneLimits& limits);
    const PhoneLimits& limits() const { return limits_; }

    // The phones: port 0 takes any free port. While the browser screen is served, the server
    // is up already and the phones join it on its port.
    Outcome start(quint16 port);
    QString error_text() const { return error_text_; }
    void stop();
    // Whether phones may join and press.
    bool running() const { return phones_on_; }
    // Whether the server listens, for the phones, the browser screen or both.
    bool serving() const { return gate_ != nullptr; }
    quint16 port() const { return port_; }
    QString link_host() const { return link_host_; }

    // The audience screen in a browser, read-only, at /layar?v=<viewer token>, on the phones'
    // server (started on port for it when the phones are off). Viewers get the snapshot when
    // they join and every change after it; they can never press.
    Outcome start_screen(quint16 port);
    void stop_screen();
    bool screen_on() const { return screen_on_; }
    // "http://host:port/layar?v=…", and its overlay form; empty while the screen is off.
    QString screen_link() const;
    QString screen_overlay_link() const;
    // A new viewer token: viewers that hold the old link are sent away.
    void renew_screen_link();
    // Made, and kept in the state folder, only once the screen is first asked for.
    const ViewerToken& viewer_token() const;
    int viewer_count() const { return viewers_; }
    // What a viewer is sent: the whole screen at its join, and each change as it comes, with the
    // whole screen after it for the viewers joining next.
    void set_screen(const QByteArray& snapshot);
    void send_screen_change(const QByteArray& change, const QByteArray& snapshot);
    // The question's picture, as a PNG at its own path (empty: none); the path dies with it.
    void set_screen_picture(const QString& path, const QByteArray& png);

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

    struct Counts {
        int presses = 0;
        int refused_joins = 0;
        int malformed = 0;
        int dropped = 0;
        int cut_off = 0;
        int idle_closed = 0;
        int refused_requests = 0;
        int refused_connections = 0;
        int evicted = 0;
        int pages = 0;
        int resnapshots = 0;
    };
    Counts counts() const;
    // The longest any joined phone's press may take to arrive, as measured: what the race
    // waits for.
    std::chrono::microseconds arrival_bound() const { return bound_; }

    // The address of this computer on the hall's network, for the links; loopback without one.
    static QString hall_address();
    static QString make_token() { return QString::fromStdString(PhoneRegistry::make_secret()); }

    // The files kept in the state folder: the teams' links with the phones' keys (phones.json),
    // and the browser screen's link (layar.token).
    enum class Kept { Links, ScreenLink };
    // Returns once both are written (or have failed).
    void flush_files();

signals:
    // The writes of a file stopped reaching the disk (kept false, with why), or reach it again.
    void keptChanged(PhoneBuzzers::Kept file, bool kept, const QString& problem);
    void runningChanged(bool running);
    void linksChanged();
    void phonesChanged();
    void lockedChanged(bool locked);
    void screenChanged(bool on);
    void screenLinkChanged();
    void viewersChanged();

private:
    Outcome serve(quint16 port);
    void unserve();
    void forget_phones();
    void push_state();
    void take_phones();
    void tell_bound(std::chrono::microseconds bound);
    // Whether a device is joined now, as the server last told.
    PhoneRegistry::IsLive joined_now() const;

    Quiz& quiz_;
    PressRouter& presses_;
    BuzzerDesk& desk_;
    PhoneLimits limits_;
    std::unique_ptr<store::Writer> own_writer_;
    store::Writer* writer_ = nullptr;
    PhoneRegistry registry_;
    QString listen_address_ = QStringLiteral("0.0.0.0");
    QString link_host_;
    std::function<bool(const std::string&)> loopback_peer_;
    QString error_text_;
    quint16 port_ = 0;
    std::unique_ptr<PhoneGate> gate_;
    // Which start a queued call belongs to: one from before a stop is dropped.
    std::shared_ptr<std::atomic<bool>> live_;
    std::atomic<bool> phones_queued_{false};
    QList<Phone> phones_;
    std::chrono::microseconds bound_{0};
    QString state_dir_;
    mutable std::unique_ptr<ViewerToken> viewer_token_;
    bool phones_on_ = false;
    bool screen_on_ = false;
    int viewers_ = 0;
    std::atomic<bool> viewers_queued_{false};
    QByteArray screen_snapshot_;
    QString picture_path_;
    QByteArray picture_png_;
};
