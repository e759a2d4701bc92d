// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_roster.h"

#include "buzzers/phone_registry.h"
#include "net/hall_server.h"
#include "quiz/buzzer_desk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A race waits for no phone longer than this, so no claim may reach further back.
constexpr std::chrono::microseconds CLAIM_CAP = BuzzerDesk::MAX_ARRIVAL_BOUND;
// Measurements that move the bound by less are told at the next second.
constexpr std::chrono::microseconds BOUND_STEP{500};
// Handed out by reference from state(), so it has to live as long as the program rather than be
// made on the spot.
const std::string READY = "ready";

// The text sits behind a shared pointer to const, so a message is serialised once and can then go
// to any number of phones.
WsSession::Message compact(const QJsonObject& object)
{
    return std::make_shared<const std::string>(
        QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

WsSession::Message state_message(const std::string& state)
{
    return compact({{QStringLiteral("type"), QStringLiteral("state")},
                    {QStringLiteral("state"), QString::fromStdString(state)}});
}

} // namespace

PhoneRoster::PhoneRoster(HallServer& server, int section, PhoneRegistry& registry,
                         const PhoneLimits& limits, Events events)
    : server_(server)
    , section_(section)
    , registry_(registry)
    , limits_(limits)
    , events_(std::move(events))
{
}

void PhoneRoster::accept(Upgrade&& upgrade)
{
    // The socket is made before the phone is judged, because a refusal also travels over it, as a
    // close code the page can show.
    auto socket = std::make_shared<WsSession>(
        server_, std::move(upgrade),
        WsSession::Cap{limits_.send_queue_messages, limits_.send_queue_bytes, limits_.stall});
    const Query query(socket->query());
    // The callback lets the registry ask which devices have an entry in phones_ at this moment.
    const PhoneRegistry::Admission admission =
        registry_.admit(query["t"], query["k"], socket->address(),
                        [this](std::uint64_t device) { return phones_.count(device) > 0; });
    if (admission.refusal != PhoneRegistry::Refusal::None) {
        server_.tally().add(&Counts::refused_joins);
        using Refusal = PhoneRegistry::Refusal;
        // Any refusal other than the three named here goes out as FULL, so a new kind of refusal
        // needs its own branch.
        socket->refuse(admission.refusal == Refusal::Token         ? PhoneSession::OLD_LINK
                       : admission.refusal == Refusal::Locked      ? PhoneSession::LOCKED
                       : admission.refusal == Refusal::AddressFull ? PhoneSession::ADDRESS_FULL
                                                                   : PhoneSession::FULL);
        return;
    }
    const std::uint64_t device = admission.device.id;
    // The same phone again (a reload): the old socket goes.
    if (const auto old = phones_.find(device); old != phones_.end()) {
        // The copied pointer keeps the old session alive through close(), even if closing leads to
        // left(), which erases the map entry.
        const auto previous = old->second;
        previous->close(PhoneSession::REPLACED);
    }
    auto phone = std::make_shared<PhoneSession>(*this, socket, device, admission.device.team);
    phone->set_player(admission.device.player);
    // From here the entry belongs to the new session: a later left() from the old one fails its
    // pointer check and erases nothing.
    phones_[device] = phone;
    // This comes before the first send, since PhoneSession::send() drops whatever it is given
    // while the socket is not open.
    socket->accept(phone);
    phone->send(hello(*phone, admission.device.key));
    const int own = phone->team();
    if (own >= 0 && own < static_cast<int>(teams_.size()) && !teams_[own].players.empty())
        phone->send(players_message(*phone));
    // A phone that comes back shows what its team has given so far.
    const int team = phone->team();
    // The count() checks keep operator[] from adding empty entries for teams that have given
    // nothing. Null messages are skipped.
    for (const WsSession::Message& kept : {round_, answers_.count(team) ? answers_[team] : nullptr,
                                           stakes_.count(team) ? stakes_[team] : nullptr})
        if (kept) phone->send(kept);
    publish();
}

// A negative team, or one beyond the states set so far, counts as ready.
const std::string& PhoneRoster::state(int team) const
{
    return team >= 0 && team < static_cast<int>(states_.size()) ? states_[team] : READY;
}

WsSession::Message PhoneRoster::hello(const PhoneSession& phone, const std::string& key) const
{
    const int team = phone.team();
    const TeamLook look = team < static_cast<int>(teams_.size()) ? teams_[team] : TeamLook{};
    // Teams count from 0 in the program and from 1 on the wire: team 0 goes out as 1, and
    // PhoneSession::message() subtracts the one again.
    return compact({{QStringLiteral("type"), QStringLiteral("hello")},
                    {QStringLiteral("team"), team + 1},
                    {QStringLiteral("name"), QString::fromStdString(look.name)},
                    {QStringLiteral("color"), QString::fromStdString(look.colour)},
                    {QStringLiteral("state"), QString::fromStdString(state(team))},
                    {QStringLiteral("key"), QString::fromStdString(key)},
                    {QStringLiteral("s"), server_ms(Clock::now())}});
}

// The page gets a place on the roster, not an id: with players 7, 9 and 12 and a phone held by 9,
// chosen is 1. It stays -1 when no player matches, and the names are empty for a team without a
// roster.
WsSession::Message PhoneRoster::players_message(const PhoneSession& phone) const
{
    const int team = phone.team();
    QJsonArray names;
    int chosen = -1;
    if (team >= 0 && team < static_cast<int>(teams_.size())) {
        const std::vector<PlayerLook>& players = teams_[team].players;
        for (std::size_t i = 0; i < players.size(); ++i) {
            names.append(QString::fromStdString(players[i].name));
            if (players[i].id == phone.player()) chosen = static_cast<int>(i);
        }
    }
    return compact({{QStringLiteral("type"), QStringLiteral("players")},
                    {QStringLiteral("players"), names},
                    {QStringLiteral("chosen"), chosen}});
}

void PhoneRoster::set_players(int team, std::vector<PlayerLook> players)
{
    if (team < 0) return;
    // A roster may come for a team not yet in teams_; the slots added in between stay blank.
    if (team >= static_cast<int>(teams_.size())) teams_.resize(team + 1);
    teams_[team].players = std::move(players);
    // The loop walks a copy of the map, because a send can cut a phone off and left() erases from
    // phones_, which would break an iteration over the map itself. The copy also keeps each
    // session alive until the loop ends. The other loops that send or close do the same.
    for (const auto& [device, phone] : std::unordered_map(phones_))
        if (phone->joined() && phone->team() == team) phone->send(players_message(*phone));
}

// The phone gets its player list again with the new place marked, which is how its page learns
// that the choice was taken or cleared.
void PhoneRoster::chosen(std::uint64_t device, int player)
{
    const auto found = phones_.find(device);
    if (found == phones_.end()) return;
    const auto phone = found->second;
    phone->set_player(player);
    if (phone->joined()) phone->send(players_message(*phone));
}

void PhoneRoster::set_states(std::vector<std::string> states)
{
    const std::vector<std::string> before = std::exchange(states_, std::move(states));
    // One message a team, whatever its number of phones.
    std::vector<WsSession::Message> messages(states_.size());
    // Only a changed state gets a message; the others stay null and are skipped below. A team
    // beyond the old list counts as changed: going from two states to three, with the first two
    // equal, tells the third team only.
    for (std::size_t team = 0; team < states_.size(); ++team)
        if (team >= before.size() || before[team] != states_[team])
            messages[team] = state_message(states_[team]);
    for (const auto& [device, phone] : std::unordered_map(phones_)) {
        // A team of -1 becomes a huge number here and so fails the range check below.
        const auto team = static_cast<std::size_t>(phone->team());
        if (phone->joined() && team < messages.size() && messages[team])
            phone->send(messages[team]);
    }
}

void PhoneRoster::set_open(bool open)
{
    // The section is switched before the phones are closed, so a phone that comes straight back
    // already meets the new setting.
    server_.routes().open(section_, open);
    if (open) return;
    for (const auto& [device, phone] : std::unordered_map(phones_))
        phone->close(WsSession::GOING_AWAY);
}

void PhoneRoster::set_round(WsSession::Message round)
{
    // A null round clears what accept() would replay, but phones already joined are sent nothing.
    round_ = std::move(round);
    if (!round_) return;
    for (const auto& [device, phone] : std::unordered_map(phones_))
        if (phone->joined()) phone->send(round_);
}

void PhoneRoster::to_team(int team, const WsSession::Message& message)
{
    for (const auto& [device, phone] : std::unordered_map(phones_))
        if (phone->joined() && phone->team() == team) phone->send(message);
}

void PhoneRoster::set_team_answers(std::vector<std::pair<int, WsSession::Message>> answers)
{
    // Teams not in the list keep the message they had.
    for (auto& [team, message] : answers) {
        answers_[team] = message;
        to_team(team, message);
    }
}

void PhoneRoster::set_team_stakes(std::vector<std::pair<int, WsSession::Message>> stakes)
{
    for (auto& [team, message] : stakes) {
        stakes_[team] = message;
        to_team(team, message);
    }
}

// Unlike the round, the answers and the stakes, this message is not kept: a phone that is away
// misses it.
void PhoneRoster::tell(std::uint64_t device, WsSession::Message message)
{
    const auto found = phones_.find(device);
    if (found == phones_.end()) return;
    const auto phone = found->second;
    if (phone->joined()) phone->send(std::move(message));
}

void PhoneRoster::send_away(std::uint64_t device)
{
    const auto found = phones_.find(device);
    if (found == phones_.end()) return;
    const auto phone = found->second;
    // The map entry stays for now; left() removes it.
    phone->close(PhoneSession::SENT_AWAY);
}

void PhoneRoster::links_renewed()
{
    for (const auto& [device, phone] : std::unordered_map(phones_))
        phone->close(PhoneSession::OLD_LINK);
}

void PhoneRoster::tick(Clock::time_point now)
{
    for (const auto& [device, phone] : std::unordered_map(phones_))
        phone->tick(now);
    // Small movements marked by measured() are gathered here, so they cause at most one
    // publication a second.
    if (dirty_ && now - published_at_ >= 1s) publish();
}

// Milliseconds since the roster was made, with fractions: 1.5 seconds after epoch_ gives 1500.0.
// Claimed press times are read on this same scale.
double PhoneRoster::server_ms(Clock::time_point at) const
{
    return std::chrono::duration<double, std::milli>(at - epoch_).count();
}

// Without a claim the press counts from its arrival. With one, an arrival at 10000 ms and a bound
// of 30 ms allow 9970 to 10000: a claim of 9985 stands, 9950 becomes 9970 and 10020 becomes 10000.
// A phone not yet measured has a bound of zero, so its claim has no effect.
void PhoneRoster::pressed(PhoneSession& phone, std::optional<double> claimed_ms)
{
    const auto arrival = Clock::now();
    Clock::time_point at = arrival;
    if (claimed_ms) {
        // Never after its arrival, and never earlier than this phone's own trip could explain.
        const auto earliest = arrival - phone.arrival_bound(CLAIM_CAP);
        // The claim is held in range while still a double, because converting a huge one to clock
        // ticks would overflow.
        const double ms = std::clamp(*claimed_ms, server_ms(earliest), server_ms(arrival));
        at = epoch_ + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double, std::milli>(ms));
        // The trip through floating point can land a few ticks outside the range, so the limits
        // are applied again in exact clock time.
        at = std::clamp(at, earliest, arrival);
    }
    server_.tally().add(&Counts::presses);
    if (events_.press) events_.press(phone.team(), phone.device(), at);
}

// The team is the one the phone was admitted for, whatever its message says.
void PhoneRoster::answered(PhoneSession& phone, int question, std::string text, int option)
{
    server_.tally().add(&Counts::answers);
    if (events_.answer)
        events_.answer(phone.team(), phone.device(), question, std::move(text), option);
}

void PhoneRoster::staked(PhoneSession& phone, long long amount)
{
    server_.tally().add(&Counts::answers);
    if (events_.stake) events_.stake(phone.team(), phone.device(), amount);
}

void PhoneRoster::chose(PhoneSession& phone, int team, int position)
{
    // Both teams are passed on, the admitted one first and then the one the message named, so the
    // receiver can compare them.
    if (events_.choose) events_.choose(phone.team(), phone.device(), team, position);
}

// The bound is the largest of all joined phones. With 12000 microseconds published, a new bound of
// 12500 is published at once, while 12400 only sets dirty_ and waits for tick().
void PhoneRoster::measured()
{
    std::chrono::microseconds bound{0};
    for (const auto& [device, phone] : phones_)
        if (phone->joined()) bound = std::max(bound, phone->arrival_bound(CLAIM_CAP));
    const auto published = std::chrono::microseconds(bound_us_.load());
    if (bound - published >= BOUND_STEP || published - bound >= BOUND_STEP)
        publish();
    else
        dirty_ = true;
}

void PhoneRoster::left(PhoneSession& phone)
{
    const auto found = phones_.find(phone.device());
    // The entry may already hold a newer session of the same device, so it is erased only if it is
    // this one. The erase can release the last reference, so phone must not be used after it.
    if (found != phones_.end() && found->second.get() == &phone) phones_.erase(found);
    publish();
}

void PhoneRoster::publish()
{
    std::vector<PhoneView> view;
    std::chrono::microseconds bound{0};
    for (const auto& [device, phone] : phones_) {
        if (!phone->joined()) continue;
        view.push_back({device, phone->team(), phone->address(), phone->round_trip_ms(),
                        phone->jitter_ms(), phone->irregular()});
        bound = std::max(bound, phone->arrival_bound(CLAIM_CAP));
    }
    // The map has no fixed order; sorting by team and then device keeps the list steady between
    // publications.
    std::sort(view.begin(), view.end(), [](const PhoneView& a, const PhoneView& b) {
        return a.team != b.team ? a.team < b.team : a.device < b.device;
    });
    {
        // The list is built before the lock is taken, so readers on other threads wait only for
        // the move.
        const std::lock_guard lock(view_mutex_);
        view_ = std::move(view);
    }
    // The bound is stored apart from the list, so another thread may briefly see the new list with
    // the old bound.
    bound_us_ = bound.count();
    dirty_ = false;
    published_at_ = Clock::now();
    // Called last and outside the lock, so a handler may call phones() and finds the new list.
    if (events_.phones_changed) events_.phones_changed();
}

std::vector<PhoneRoster::PhoneView> PhoneRoster::phones() const
{
    // The caller gets a copy made under the lock, which later publications do not touch.
    const std::lock_guard lock(view_mutex_);
    return view_;
}
