// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_answers.h"
#include "buzzers/phone_limits.h"
#include "buzzers/phone_session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

class PhoneRegistry;

// The phone server's door, on a thread of its own with its own io_context: it listens, keeps
// every connection within the limits of its address and its pool, reads each request's head
// within its limit and time, serves the page (one request per connection), checks an upgrade's
// Host, Origin and form, admits the phone by its device key or its team's token, and hands the
// socket to a PhoneSession. Only what the program must act on leaves this thread, through the
// events.
//
// The same door serves the browser screen while it is open: its page, script and style, the
// question's picture, and its viewers' sockets, which join by the viewer token alone and are
// kept apart from the phones (places of their own, never a press).
//
// Whatever it does not serve gets a small page that says what to do (phone_answers), and the
// program's icon is served at /favicon.ico to every page. The links' Host and Origin are the
// only ones taken, but for a connection from this computer itself, which may also name
// loopback, so that the operator can try a link before the hall arrives.
class PhoneGate {
public:
    using Clock = std::chrono::steady_clock;

    struct Events {
        // A press, its claimed time already held within the phone's own bound.
        std::function<void(int team, Clock::time_point at)> press;
        // Phones joined or left, or their measurements moved.
        std::function<void()> phones_changed;
        // Viewers of the browser screen joined or left.
        std::function<void()> viewers_changed;
    };

    // What is served, from memory.
    struct Pages {
        std::string phone;
        std::string screen_html;
        std::string screen_js;
        std::string screen_css;
        // The program's icon, a PNG, at /favicon.ico.
        std::string icon;
    };

    // Whether a peer's address is this computer's own; by default, loopback's.
    using LoopbackPeer = std::function<bool(const std::string& address)>;

    struct TeamLook {
        std::string name;
        std::string colour;
    };

    // What became of everything that reached the server.
    struct Counts {
        int presses = 0;
        int refused_joins = 0;       // a socket without a valid token or key, or turned away
        int malformed = 0;           // not a message the server knows, or binary
        int dropped = 0;             // frames over the rate
        int cut_off = 0;             // sockets cut off for flooding, not reading or bad frames
        int idle_closed = 0;         // phones closed for saying nothing
        int refused_requests = 0;    // requests answered with an error
        int refused_connections = 0; // connections closed at once: over a limit of its address
        int evicted = 0;             // heads still arriving that gave their place to a newer one
        int pages = 0;               // pages served
        int resnapshots = 0;         // viewers behind, sent the whole screen afresh
    };

    struct PhoneView {
        std::uint64_t device = 0;
        int team = -1;
        std::string address;
        double round_trip_ms = -1;
        double jitter_ms = -1;
        bool irregular = false;
    };

    PhoneGate(PhoneRegistry& registry, const PhoneLimits& limits, Pages pages, Events events,
              LoopbackPeer loopback_peer = {});
    ~PhoneGate();
    PhoneGate(const PhoneGate&) = delete;
    PhoneGate& operator=(const PhoneGate&) = delete;

    // Binds and starts the thread; the error's text is set when it fails. link_host is the
    // address the links name: with the port, the only Host and Origin accepted from the hall.
    bool start(const std::string& address, std::uint16_t port, const std::string& link_host,
               std::string& error, bool& in_use);
    std::uint16_t port() const { return port_; }

    // From the event loop; carried out on the network's thread.
    void set_teams(std::vector<TeamLook> teams);
    void set_states(std::vector<std::string> states);
    void send_away(std::uint64_t device);
    void send_away_all();
    // Whether phones are served and may join; closing sends the joined ones away.
    void set_phones_open(bool open);
    // Whether the browser screen is served, and to which viewer token. A new token, or closing,
    // sends the joined viewers away.
    void set_screen(bool open, std::string viewer_token);
    // The whole screen, for viewers that join, and a change for those joined.
    void set_screen_snapshot(std::string snapshot);
    void send_screen_change(std::string change, std::string snapshot);
    // The question's picture, served at path while it is the one (empty: none).
    void set_picture(std::string path, std::string png);
    int viewer_count() const { return viewer_count_; }

    std::vector<PhoneView> phones() const;
    std::chrono::microseconds arrival_bound() const { return std::chrono::microseconds(bound_us_); }
    Counts counts() const;
    double server_ms(Clock::time_point at) const;
    Clock::time_point epoch() const { return epoch_; }

    // For the sessions, on the network's thread.
    const PhoneLimits& limits() const { return limits_; }
    bool frame_from(const std::string& address);
    void pressed(PhoneSession& session, std::optional<double> claimed_ms);
    void joined(PhoneSession& session);
    void left(PhoneSession& session);
    void measured();
    std::string hello(const PhoneSession& session, const std::string& key) const;
    std::string state_message(int team) const;
    void count(std::atomic<int> PhoneGate::*which) { ++(this->*which); }

    std::atomic<int> presses_{0}, refused_joins_{0}, malformed_{0}, dropped_{0}, cut_off_{0},
        idle_closed_{0}, refused_requests_{0}, refused_connections_{0}, evicted_{0}, pages_{0},
        resnapshots_{0};

private:
    class Visitor;
    friend class Visitor;
    struct Address {
        int connections = 0;
        Clock::time_point connects_began{};
        int connects = 0;
        Clock::time_point frames_began{};
        int frames = 0;
        Clock::time_point last_seen{};
    };

    void accept();
    void arrived(boost::asio::ip::tcp::socket socket);
    void upgrade(const std::shared_ptr<Visitor>& visitor, const std::string& token,
                 const std::string& key, std::string answer, std::string already_read);
    void upgrade_viewer(const std::shared_ptr<Visitor>& visitor, const std::string& token,
                        std::string answer, std::string already_read);
    bool is_viewer_token(std::string_view token) const;
    void tell_viewers();
    template <class Apply> void on_network(Apply apply);
    void visitor_done(Visitor& visitor);
    void connection_closed(const std::string& address);
    void sweep();
    void publish(bool at_once);
    void shut_down();
    Address& address(const std::string& ip, Clock::time_point now);
    void turn_away(boost::asio::ip::tcp::socket& socket);

    // A Host this server answers to, with the Origin of its pages and the browser screen's
    // policy for them.
    struct Door {
        std::string host;
        std::string origin;
        std::string screen_csp;
        bool loopback_only = false;
    };
    const Door* door_for(std::string_view host, bool loopback) const;
    const Door* door_from(std::string_view origin, bool loopback) const;

    PhoneRegistry& registry_;
    PhoneLimits limits_;
    Pages served_;
    Events events_;
    LoopbackPeer loopback_peer_;
    const Clock::time_point epoch_ = Clock::now();
    std::vector<Door> doors_;
    std::uint16_t port_ = 0;
    // Made once at the start, in the program's language: the page of each refusal, and the
    // whole answer that a connection over a limit is sent before it is closed.
    std::array<std::string, phone_answers::REFUSALS> refusal_pages_;
    std::string full_answer_;

    std::unique_ptr<boost::asio::io_context> io_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<boost::asio::steady_timer> sweeper_;
    std::thread thread_;

    // The network's thread only.
    std::list<std::shared_ptr<Visitor>> visitors_;
    std::list<std::shared_ptr<PhoneSession>> unadmitted_;
    std::unordered_map<std::uint64_t, std::shared_ptr<PhoneSession>> phones_;
    std::list<std::shared_ptr<PhoneSession>> leaving_;
    std::list<std::shared_ptr<PhoneSession>> viewers_;
    bool phones_open_ = true;
    bool screen_open_ = false;
    std::string viewer_token_;
    std::string snapshot_;
    std::string picture_path_;
    std::shared_ptr<const std::string> picture_;
    std::unordered_map<std::string, Address> addresses_;
    std::vector<TeamLook> teams_;
    std::vector<std::string> states_;
    bool dirty_ = false;
    Clock::time_point published_at_{};
    Clock::time_point pruned_at_{};

    mutable std::mutex view_mutex_;
    std::vector<PhoneView> view_;
    std::atomic<long long> bound_us_{0};
    std::atomic<int> viewer_count_{0};
};
