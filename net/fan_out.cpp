// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/fan_out.h"

#include "net/hall_server.h"

#include <algorithm>

// Passes one shared state on to many sockets and deals with those that cannot keep up. A state
// must be set before a viewer can join: accept checks the secret and the room, then sends that
// state, and change sends what comes after. A send that fails leads to fell_behind, which either
// starts the viewer afresh or cuts it. Viewer ties a socket to the list: a message closes the
// socket, and its leaving takes it off the list.
class FanOut::Viewer final : public WsSession::Owner {
public:
    Viewer(FanOut& fan, std::shared_ptr<WsSession> socket)
        : fan(fan)
        , socket(std::move(socket))
    {
    }

    void message(std::string_view, bool) override
    {
        fan.server_.tally().add(&Counts::malformed);
        socket->close(WsSession::POLICY);
    }
    void left() override { fan.left(*this); }

    FanOut& fan;
    std::shared_ptr<WsSession> socket;
    bool resnapshotted = false;
    Clock::time_point resnapshot_at{};
    // Due from the start, so the first tick after joining pings at once.
    Clock::time_point next_ping = Clock::now();
};

FanOut::FanOut(HallServer& server, Codes codes, std::function<void()> changed)
    : server_(server)
    , codes_(codes)
    , changed_(std::move(changed))
{
}

// Its viewers' sockets may outlive it on their way out: they are told of no owner then.
FanOut::~FanOut() = default;

void FanOut::set(bool open, std::string secret)
{
    // Asked before secret_ is replaced, since admits compares with the current one. Setting the
    // same secret again while open keeps the viewers; an empty one never counts as the same.
    const bool same = open && open_ && admits(secret);
    open_ = open;
    secret_ = std::move(secret);
    if (!same) close_all(open ? codes_.wrong_secret : std::uint16_t{WsSession::GOING_AWAY});
}

bool FanOut::admits(std::string_view secret) const
{
    // An empty secret admits nobody, even when the current one is empty too.
    if (!open_ || secret.size() != secret_.size() || secret.empty()) return false;
    unsigned char differ = 0;
    // Differences are gathered over the whole length instead of stopping at the first: 'a' against
    // 'c' leaves 0x02, which no later byte can clear.
    for (std::size_t i = 0; i < secret.size(); ++i)
        differ |= static_cast<unsigned char>(secret[i] ^ secret_[i]);
    return differ == 0;
}

void FanOut::accept(Upgrade&& upgrade)
{
    const NetLimits& limits = server_.limits();
    auto socket = std::make_shared<WsSession>(server_, std::move(upgrade),
                                              WsSession::Cap{limits.viewer_queue_messages,
                                                             limits.viewer_queue_bytes,
                                                             limits.viewer_catch_up});
    // The query is read from the socket, as the upgrade has been moved into it.
    const bool admitted = admits(Query(socket->query())["v"]);
    const auto from = std::count_if(viewers_.begin(), viewers_.end(), [&](const auto& viewer) {
        return viewer->socket->address() == socket->address();
    });
    // The newcomer is not yet in the list, hence the strict comparisons: with 2 viewers allowed
    // per address, the third is refused. A missing, empty or oversized state also counts as no
    // room.
    const bool fits = static_cast<int>(viewers_.size()) < limits.viewer_slots &&
                      from < limits.viewers_per_address && state_ && !state_->empty() &&
                      state_->size() <= limits.max_snapshot_bytes;
    if (!admitted || !fits) {
        server_.tally().add(&Counts::refused_joins);
        socket->refuse(admitted ? codes_.full : codes_.wrong_secret);
        return;
    }
    auto viewer = std::make_shared<Viewer>(*this, socket);
    viewers_.push_back(viewer);
    socket->set_send_buffer(limits.viewer_socket_buffer);
    socket->accept(viewer);
    // Sent before a later change can run on this thread, so the viewer has a whole state to apply
    // changes to.
    socket->send_anyway(state_);
    tell();
}

void FanOut::set_state(Message state)
{
    state_ = std::move(state);
}

void FanOut::change(Message change, Message state)
{
    // Stored before anything is sent, because fell_behind sends state_, which must already hold
    // this change.
    state_ = std::move(state);
    if (state_->size() > server_.limits().max_snapshot_bytes) {
        close_all(WsSession::TOO_BIG);
        return;
    }
    // A copy of the list is walked, so that a viewer leaving meanwhile cannot invalidate the
    // iteration.
    for (const auto& viewer : std::list(viewers_))
        if (!viewer->socket->send(change)) fell_behind(*viewer);
}

void FanOut::fell_behind(Viewer& viewer)
{
    const auto now = Clock::now();
    // With a catch-up time of 5 seconds, a viewer sent the state at 0 is cut if behind again at 3,
    // but sent it afresh at 6.
    if (viewer.resnapshotted && now - viewer.resnapshot_at < server_.limits().viewer_catch_up) {
        server_.tally().add(&Counts::cut_off);
        viewer.socket->cut();
        return;
    }
    viewer.resnapshotted = true;
    viewer.resnapshot_at = now;
    server_.tally().add(&Counts::resnapshots);
    // The waiting changes are already part of the whole state, so they go before it is queued.
    viewer.socket->drop_waiting();
    viewer.socket->send_anyway(state_);
}

void FanOut::tick(Clock::time_point now)
{
    for (const auto& viewer : viewers_) {
        if (now < viewer->next_ping) continue;
        viewer->next_ping = now + server_.limits().viewer_ping_interval;
        // Behind already: the next change puts it right, or cuts it off.
        viewer->socket->ping();
    }
}

void FanOut::left(Viewer& viewer)
{
    const auto found = std::find_if(viewers_.begin(), viewers_.end(),
                                    [&](const auto& held) { return held.get() == &viewer; });
    if (found == viewers_.end()) return;
    // The list's hold on the viewer ends here, so the reference is not used afterwards.
    viewers_.erase(found);
    tell();
}

void FanOut::close_all(std::uint16_t code)
{
    for (const auto& viewer : std::list(viewers_))
        viewer->socket->close(code);
}

void FanOut::tell()
{
    // Updated before the callback, so that count() read from it gives the new number.
    count_ = static_cast<int>(viewers_.size());
    if (changed_) changed_();
}
