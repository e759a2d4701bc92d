// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_buzzers.h"

#include "buzzers/phone_gate.h"
#include "buzzers/press_router.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "threads/handoff.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Compiled in (buzzers/CMakeLists.txt).
const QString PAGE_PATH = QStringLiteral(":/phone/bel.html");
const QString SCREEN_PATH = QStringLiteral(":/screen/layar");
const QString ICON_PATH = QStringLiteral(":/icon/org.velundra.Velundra.png");
const QString REGISTRY_FILE = QStringLiteral("phones.json");

bool is_private(const QHostAddress& ip)
{
    const quint32 v4 = ip.toIPv4Address();
    return (v4 >> 24) == 10 || (v4 >> 20) == (172u << 4 | 1u) || (v4 >> 16) == (192u << 8 | 168u);
}

} // namespace

PhoneBuzzers::PhoneBuzzers(Quiz& quiz, PressRouter& presses, const QString& state_dir,
                           QObject* parent, store::Writer* writer,
                           PhoneRegistry::WallClock wall_clock)
    : QObject(parent)
    , quiz_(quiz)
    , presses_(presses)
    , desk_(presses.desk())
    , own_writer_(writer ? nullptr : std::make_unique<store::Writer>())
    , writer_(writer ? writer : own_writer_.get())
    , registry_(state_dir.isEmpty() ? QString() : QDir(state_dir).filePath(REGISTRY_FILE),
                std::move(wall_clock), writer_)
    , link_host_(hall_address())
    , state_dir_(state_dir)
{
    registry_.load(quiz.team_count(), limits_);
    if (store::File* file = registry_.file())
        connect(file, &store::File::keptChanged, this, [this](bool kept, const QString& problem) {
            emit keptChanged(Kept::Links, kept, problem);
        });
    connect(&desk_, &BuzzerDesk::locked, this, &PhoneBuzzers::push_state);
    connect(&desk_, &BuzzerDesk::reopened, this, &PhoneBuzzers::push_state);
}

PhoneBuzzers::~PhoneBuzzers()
{
    // Whoever listens may be going too: the control panel deletes its children in turn. So the
    // desk is not told either: a race it closed now would be shown on windows half gone.
    blockSignals(true);
    if (!gate_) return;
    *live_ = false;
    gate_.reset();
}

void PhoneBuzzers::set_limits(const PhoneLimits& limits)
{
    limits_ = limits;
    registry_.set_limits(limits);
}

QString PhoneBuzzers::hall_address()
{
    QHostAddress best;
    int best_score = 0;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        const bool physical = interface.type() == QNetworkInterface::Ethernet ||
                              interface.type() == QNetworkInterface::Wifi;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() ||
                ip.isLinkLocal())
                continue;
            const int score = 1 + (is_private(ip) ? 2 : 0) + (physical ? 1 : 0);
            if (score > best_score) {
                best = ip;
                best_score = score;
            }
        }
    }
    return best.isNull() ? QStringLiteral("127.0.0.1") : best.toString();
}

PhoneBuzzers::Outcome PhoneBuzzers::start(quint16 port)
{
    error_text_.clear();
    // Another port: the server moves, the browser screen with it.
    if (serving() && port != 0 && port != port_) unserve();
    const bool newly = !phones_on_;
    phones_on_ = true;
    if (serving()) {
        gate_->set_phones_open(true);
    } else if (const Outcome outcome = serve(port); outcome != Outcome::Started) {
        phones_on_ = false;
        if (screen_on_) {
            screen_on_ = false;
            emit screenChanged(false);
            emit screenLinkChanged();
        }
        return outcome;
    }
    registry_.keep();
    push_state();
    if (newly) emit runningChanged(true);
    emit linksChanged();
    if (screen_on_) emit screenLinkChanged();
    return Outcome::Started;
}

PhoneBuzzers::Outcome PhoneBuzzers::start_screen(quint16 port)
{
    error_text_.clear();
    const bool was_on = screen_on_;
    if (serving() && !phones_on_ && port != 0 && port != port_) {
        // The screen alone moves to another port; with the phones on, theirs holds.
        unserve();
    }
    if (serving()) {
        if (!screen_on_) {
            screen_on_ = true;
            gate_->set_screen_snapshot(screen_snapshot_.toStdString());
            gate_->set_screen(true, viewer_token().value().toStdString());
            emit screenChanged(true);
        }
        emit screenLinkChanged();
        return Outcome::Started;
    }
    screen_on_ = true;
    const Outcome outcome = serve(port);
    if (outcome != Outcome::Started) {
        screen_on_ = false;
        if (was_on) {
            emit screenChanged(false);
            emit screenLinkChanged();
        }
        return outcome;
    }
    if (!was_on) emit screenChanged(true);
    emit screenLinkChanged();
    return Outcome::Started;
}

void PhoneBuzzers::stop_screen()
{
    if (!screen_on_) return;
    screen_on_ = false;
    if (phones_on_) {
        gate_->set_screen(false, {});
        viewers_ = 0;
        emit viewersChanged();
    } else {
        unserve();
    }
    emit screenChanged(false);
    emit screenLinkChanged();
}

PhoneBuzzers::Outcome PhoneBuzzers::serve(quint16 port)
{
    PhoneGate::Pages pages;
    for (const auto& [path, into] :
         {std::pair{PAGE_PATH, &pages.phone},
          std::pair{SCREEN_PATH + QStringLiteral(".html"), &pages.screen_html},
          std::pair{SCREEN_PATH + QStringLiteral(".js"), &pages.screen_js},
          std::pair{ICON_PATH, &pages.icon},
          std::pair{SCREEN_PATH + QStringLiteral(".css"), &pages.screen_css}}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error_text_ = file.fileName();
            return Outcome::NoPage;
        }
        *into = file.readAll().toStdString();
    }
    auto live = std::make_shared<std::atomic<bool>>(true);
    PhoneGate::Events events;
    // From the network's thread: queued to this one, and dropped once this start is over.
    events.press = [this, live](int team, PhoneGate::Clock::time_point at) {
        post_call(this, [this, live, team, at] {
            if (!*live || !phones_on_) return;
            presses_.press(team, at, PressSource::phone(quiz_.team(team).name));
        });
    };
    events.phones_changed = [this, live] {
        if (phones_queued_.exchange(true)) return;
        post_call(this, [this, live] {
            phones_queued_ = false;
            if (*live) take_phones();
        });
    };
    events.viewers_changed = [this, live] {
        if (viewers_queued_.exchange(true)) return;
        post_call(this, [this, live] {
            viewers_queued_ = false;
            if (!*live || !gate_) return;
            const int count = screen_on_ ? gate_->viewer_count() : 0;
            if (count == viewers_) return;
            viewers_ = count;
            emit viewersChanged();
        });
    };
    auto gate = std::make_unique<PhoneGate>(registry_, limits_, std::move(pages), std::move(events),
                                            loopback_peer_);
    std::vector<PhoneGate::TeamLook> looks;
    for (int i = 0; i < quiz_.team_count(); ++i)
        looks.push_back({quiz_.team(i).name.toStdString(), quiz_.team(i).orig_color.toStdString()});
    gate->set_teams(std::move(looks));
    gate->set_phones_open(phones_on_);
    gate->set_screen_snapshot(screen_snapshot_.toStdString());
    gate->set_picture(picture_path_.toStdString(), picture_png_.toStdString());
    gate->set_screen(screen_on_, screen_on_ ? viewer_token().value().toStdString() : std::string());
    std::string error;
    bool in_use = false;
    if (!gate->start(listen_address_.toStdString(), port, link_host_.toStdString(), error,
                     in_use)) {
        error_text_ = QString::fromStdString(error);
        return in_use ? Outcome::PortInUse : Outcome::Failed;
    }
    port_ = gate->port();
    gate_ = std::move(gate);
    live_ = std::move(live);
    return Outcome::Started;
}

// Every connection goes with the server: what the panel shows of them goes too.
void PhoneBuzzers::unserve()
{
    if (!gate_) return;
    *live_ = false;
    gate_.reset();
    port_ = 0;
    if (viewers_ != 0) {
        viewers_ = 0;
        emit viewersChanged();
    }
    forget_phones();
}

void PhoneBuzzers::forget_phones()
{
    std::vector<std::uint64_t> leaving;
    for (const Phone& phone : phones_)
        leaving.push_back(phone.id);
    registry_.used(leaving);
    phones_.clear();
    tell_bound(0us);
    emit phonesChanged();
}

void PhoneBuzzers::stop()
{
    if (!phones_on_) return;
    phones_on_ = false;
    if (screen_on_) {
        gate_->set_phones_open(false);
        forget_phones();
    } else {
        unserve();
    }
    emit runningChanged(false);
}

const ViewerToken& PhoneBuzzers::viewer_token() const
{
    if (viewer_token_) return *viewer_token_;
    viewer_token_ = std::make_unique<ViewerToken>(state_dir_, writer_);
    // Made on first use, from a const member; the signal is this object's all the same.
    auto* self = const_cast<PhoneBuzzers*>(this);
    if (store::File* file = viewer_token_->file())
        connect(file, &store::File::keptChanged, self, [self](bool kept, const QString& problem) {
            emit self->keptChanged(Kept::ScreenLink, kept, problem);
        });
    return *viewer_token_;
}

void PhoneBuzzers::flush_files()
{
    registry_.flush();
    if (viewer_token_) viewer_token_->flush();
}

QString PhoneBuzzers::screen_link() const
{
    if (!screen_on_ || !gate_) return {};
    return QStringLiteral("http://%1:%2/layar?v=%3")
        .arg(link_host_)
        .arg(port_)
        .arg(viewer_token().value());
}

QString PhoneBuzzers::screen_overlay_link() const
{
    const QString link = screen_link();
    return link.isEmpty() ? link : link + QStringLiteral("&tampilan=overlay");
}

void PhoneBuzzers::renew_screen_link()
{
    viewer_token();
    viewer_token_->renew();
    if (gate_) gate_->set_screen(screen_on_, viewer_token().value().toStdString());
    emit screenLinkChanged();
}

void PhoneBuzzers::set_screen(const QByteArray& snapshot)
{
    screen_snapshot_ = snapshot;
    if (gate_) gate_->set_screen_snapshot(snapshot.toStdString());
}

void PhoneBuzzers::send_screen_change(const QByteArray& change, const QByteArray& snapshot)
{
    screen_snapshot_ = snapshot;
    if (gate_ && screen_on_)
        gate_->send_screen_change(change.toStdString(), snapshot.toStdString());
}

void PhoneBuzzers::set_screen_picture(const QString& path, const QByteArray& png)
{
    picture_path_ = path;
    picture_png_ = png;
    if (gate_) gate_->set_picture(path.toStdString(), png.toStdString());
}

void PhoneBuzzers::new_links()
{
    registry_.new_links();
    if (gate_) gate_->send_away_all();
    emit linksChanged();
}

QString PhoneBuzzers::token(int team) const
{
    return QString::fromStdString(registry_.token(team));
}

QString PhoneBuzzers::link(int team) const
{
    const QString token = this->token(team);
    if (token.isEmpty()) return {};
    return QStringLiteral("http://%1:%2/?t=%3").arg(link_host_).arg(port_).arg(token);
}

void PhoneBuzzers::set_locked(bool locked)
{
    if (registry_.locked() == locked) return;
    registry_.set_locked(locked, joined_now());
    emit lockedChanged(locked);
    emit phonesChanged();
}

PhoneRegistry::IsLive PhoneBuzzers::joined_now() const
{
    std::vector<std::uint64_t> joined;
    if (gate_ && phones_on_)
        for (const PhoneGate::PhoneView& view : gate_->phones())
            joined.push_back(view.device);
    return [joined = std::move(joined)](std::uint64_t device) {
        return std::find(joined.begin(), joined.end(), device) != joined.end();
    };
}

int PhoneBuzzers::phone_count(int team) const
{
    return static_cast<int>(std::count_if(phones_.cbegin(), phones_.cend(),
                                          [team](const Phone& p) { return p.team == team; }));
}

void PhoneBuzzers::send_away(quint64 id)
{
    QString address;
    for (const Phone& phone : phones_)
        if (phone.id == id) address = phone.address;
    std::vector<std::uint64_t> gone = registry_.send_away(id, address.toStdString());
    if (std::find(gone.begin(), gone.end(), id) == gone.end()) gone.push_back(id);
    if (gate_)
        for (const std::uint64_t device : gone)
            gate_->send_away(device);
    emit phonesChanged();
}

QList<PhoneBuzzers::Key> PhoneBuzzers::idle_keys() const
{
    QList<Key> keys;
    const bool locked = registry_.locked();
    for (const PhoneRegistry::Device& device : registry_.devices()) {
        if (std::any_of(phones_.cbegin(), phones_.cend(),
                        [&device](const Phone& p) { return p.id == device.id; }))
            continue;
        keys.append({device.id, device.team, QString::fromStdString(device.address),
                     QDateTime::fromMSecsSinceEpoch(device.last_use.time_since_epoch().count()),
                     locked && !device.let_in});
    }
    return keys;
}

void PhoneBuzzers::let_in(quint64 id)
{
    if (registry_.let_in(id)) emit phonesChanged();
}

int PhoneBuzzers::erase_idle_keys()
{
    const int gone = registry_.erase_idle(joined_now());
    if (gone > 0) emit phonesChanged();
    return gone;
}

PhoneBuzzers::Counts PhoneBuzzers::counts() const
{
    if (!gate_) return {};
    const PhoneGate::Counts c = gate_->counts();
    return {c.presses, c.refused_joins, c.malformed,        c.dropped,
            c.cut_off, c.idle_closed,   c.refused_requests, c.refused_connections,
            c.evicted, c.pages,         c.resnapshots};
}

void PhoneBuzzers::take_phones()
{
    if (!gate_ || !phones_on_) return;
    QList<Phone> phones;
    // Those joined now and those that just left were in use until now: their keys do not lapse.
    std::vector<std::uint64_t> in_use;
    for (const Phone& phone : phones_)
        in_use.push_back(phone.id);
    for (const PhoneGate::PhoneView& view : gate_->phones()) {
        phones.append({view.device, view.team, QString::fromStdString(view.address),
                       view.round_trip_ms, view.jitter_ms, view.irregular});
        in_use.push_back(view.device);
    }
    registry_.used(in_use);
    phones_ = std::move(phones);
    tell_bound(gate_->arrival_bound());
    emit phonesChanged();
}

// Only a phone's press can arrive after a later one: with no phone joined, keys and controllers
// buzz at once, and with phones, a race waits only as long as their trips.
void PhoneBuzzers::tell_bound(std::chrono::microseconds bound)
{
    bound_ = std::min(bound, BuzzerDesk::MAX_ARRIVAL_BOUND);
    desk_.set_arrival_bound(bound_);
}

void PhoneBuzzers::push_state()
{
    if (!gate_ || !phones_on_) return;
    std::vector<std::string> states;
    for (int team = 0; team < quiz_.team_count(); ++team)
        states.push_back(!quiz_.buzzer_locked()        ? "ready"
                         : quiz_.buzzed_team() == team ? "won"
                                                       : "locked");
    gate_->set_states(std::move(states));
}
