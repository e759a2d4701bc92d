// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"
#include "buzzers/phone_session.h"
#include "net/ws_session.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class HallServer;
class PhoneRegistry;
struct Upgrade;

// The joined phones, on the hall server's thread: a phone's upgrade admitted by its device key or
// its team's token (PhoneRegistry) or refused with the code its page shows, one PhoneSession per
// phone, what each team is told of the buzzers, and the presses with their claimed times held
// within each phone's own bound. Only what the program must act on leaves this thread, through
// the events; what the panel shows of the phones is read from any thread.
class PhoneRoster {
public:
    using Clock = std::chrono::steady_clock;

    struct Events {
        // A press, its claimed time already held within the phone's own bound.
        std::function<void(int team, std::uint64_t device, Clock::time_point at)> press;
        // Phones joined or left, or their measurements moved.
        std::function<void()> phones_changed;
        // A team's answer from one of its phones, to the question (from 0) the phone showed:
        // written (text) or an option of a choice (from 0; text empty).
        std::function<void(int team, std::uint64_t device, int question, std::string text,
                           int option)>
            answer;
        // A team's secret stake from one of its phones.
        std::function<void(int team, std::uint64_t device, long long amount)> stake;
        // A phone of phone_team says which player holds it: team as its message named it, the
        // place on that team's roster as its page showed it. Judged by the quiz.
        std::function<void(int phone_team, std::uint64_t device, int team, int position)> choose;
    };
    struct PlayerLook {
        int id = -1;
        std::string name;
    };
    struct TeamLook {
        std::string name;
        std::string colour;
        // The roster in order; empty for a team without players.
        std::vector<PlayerLook> players;
    };
    struct PhoneView {
        std::uint64_t device = 0;
        int team = -1;
        std::string address;
        double round_trip_ms = -1;
        double jitter_ms = -1;
        bool irregular = false;
    };

    // section: the phones' part of the site, opened and closed with them.
    PhoneRoster(HallServer& server, int section, PhoneRegistry& registry, const PhoneLimits& limits,
                Events events);

    // On the network's thread, or before the server runs.
    void accept(Upgrade&& upgrade);
    void set_teams(std::vector<TeamLook> teams) { teams_ = std::move(teams); }
    void set_states(std::vector<std::string> states);
    // A team's roster changed: its phones' buttons with it.
    void set_players(int team, std::vector<PlayerLook> players);
    // The quiz took a phone's choice (a player's id), or its player left the roster (-1).
    void chosen(std::uint64_t device, int player);
    // Closed, the phones' pages say so and the joined ones are sent away.
    void set_open(bool open);
    // What every phone shows of the answer round (the question, its options, open or closed), of
    // each team's answer and of its secret stake; each is kept and sent again to a phone that
    // (re)joins. Null: nothing (yet).
    void set_round(WsSession::Message round);
    void set_team_answers(std::vector<std::pair<int, WsSession::Message>> answers);
    void set_team_stakes(std::vector<std::pair<int, WsSession::Message>> stakes);
    // To one phone only: why its answer or stake was refused.
    void tell(std::uint64_t device, WsSession::Message message);
    void send_away(std::uint64_t device);
    // Every team's link has changed: every phone joined with an old one goes.
    void links_renewed();
    void tick(Clock::time_point now);

    // Any thread.
    std::vector<PhoneView> phones() const;
    std::chrono::microseconds arrival_bound() const { return std::chrono::microseconds(bound_us_); }

    // For its phones.
    HallServer& server() { return server_; }
    const PhoneLimits& limits() const { return limits_; }
    double server_ms(Clock::time_point at) const;
    void pressed(PhoneSession& phone, std::optional<double> claimed_ms);
    void answered(PhoneSession& phone, int question, std::string text, int option);
    void staked(PhoneSession& phone, long long amount);
    void chose(PhoneSession& phone, int team, int position);
    void measured();
    void left(PhoneSession& phone);

private:
    WsSession::Message hello(const PhoneSession& phone, const std::string& key) const;
    const std::string& state(int team) const;
    // Its team's players and the place on the roster of the one holding it (-1: nobody yet).
    WsSession::Message players_message(const PhoneSession& phone) const;
    void publish();
    void to_team(int team, const WsSession::Message& message);

    HallServer& server_;
    int section_;
    PhoneRegistry& registry_;
    PhoneLimits limits_;
    Events events_;
    const Clock::time_point epoch_ = Clock::now();
    std::unordered_map<std::uint64_t, std::shared_ptr<PhoneSession>> phones_;
    std::vector<TeamLook> teams_;
    std::vector<std::string> states_;
    WsSession::Message round_;
    std::unordered_map<int, WsSession::Message> answers_;
    std::unordered_map<int, WsSession::Message> stakes_;
    bool dirty_ = false;
    Clock::time_point published_at_{};

    mutable std::mutex view_mutex_;
    std::vector<PhoneView> view_;
    std::atomic<long long> bound_us_{0};
};
