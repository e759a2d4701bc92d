// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_buzzers.h"

#include "buzzers/phone_answers.h"
#include "buzzers/phone_roster.h"
#include "buzzers/press_router.h"
#include "net/hall_server.h"
#include "quiz/buzzer_desk.h"
#include "quiz/answer_text.h"
#include "quiz/marking.h"
#include "quiz/quiz.h"
#include "threads/handoff.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Compiled in (buzzers/CMakeLists.txt).
const QString PAGE_PATH = QStringLiteral(":/phone/bel.html");
// Joined to the state directory in the constructor; with no directory the registry is given an
// empty path instead.
const QString REGISTRY_FILE = QStringLiteral("phones.json");

// The icon is the one thing from elsewhere than the page itself: the browser asks for it by
// itself, and Firefox holds that request to img-src.
const char* const CSP = "default-src 'none'; script-src 'unsafe-inline'; style-src "
                        "'unsafe-inline'; img-src 'self'; connect-src 'self'; base-uri 'none'; "
                        "form-action 'none'; frame-ancestors 'none'";

// Serialised once into a shared, constant string, so the same message can cross to the network's
// thread and go to many phones without being built again.
WsSession::Message compact(const QJsonObject& object)
{
    return std::make_shared<const std::string>(
        QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

// The first characters of a text, whole code points, with "…" when cut.
QString cut(const QString& text, int characters)
{
    // The limit counts code points while QString's size counts UTF-16 units, so the two are not
    // compared directly.
    if (answer_text::code_points(text) <= characters) return text;
    qsizetype units = 0;
    // A surrogate pair is stepped over as one character. Cutting "a", an emoji and "b" to 2 gives
    // units 1, then 3: the emoji stays whole. The ellipsis comes on top of the limit.
    for (int n = 0; n < characters && units < text.size(); ++n)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units) + QChar(0x2026);
}

// An answer not given is sent with an empty text and option -1, so nothing left in the round's
// record reaches the phones.
QJsonObject answer_of(const AnswerRound& round, int team)
{
    const TeamAnswer& answer = round.answer(team);
    return {{QStringLiteral("type"), QStringLiteral("answer")},
            {QStringLiteral("q"), round.question()},
            {QStringLiteral("given"), answer.given},
            {QStringLiteral("text"), answer.given ? answer.text : QString()},
            {QStringLiteral("option"), answer.given ? answer.option : -1}};
}

bool is_private(const QHostAddress& ip)
{
    const quint32 v4 = ip.toIPv4Address();
    // The private IPv4 ranges 10/8, 172.16/12 and 192.168/16. For the second, 172.20.x.x shifted
    // by 20 is 2753, which matches; 172.32.x.x gives 2754 and does not.
    return (v4 >> 24) == 10 || (v4 >> 20) == (172u << 4 | 1u) || (v4 >> 16) == (192u << 8 | 168u);
}

} // namespace

// Members are built in the order the header declares them: the own writer, the pointer to
// whichever writer is used, then the registry that takes that pointer. They are destroyed in
// reverse, so the registry goes while its own writer still stands. Keep that order in the header.
PhoneBuzzers::PhoneBuzzers(Quiz& quiz, PressRouter& presses, HallPort& hall,
                           const QString& state_dir, QObject* parent, store::Writer* writer,
                           PhoneRegistry::WallClock wall_clock)
    : QObject(parent)
    , quiz_(quiz)
    , presses_(presses)
    , desk_(presses.desk())
    , hall_(hall)
    , own_writer_(writer ? nullptr : std::make_unique<store::Writer>())
    , writer_(writer ? writer : own_writer_.get())
    , registry_(state_dir.isEmpty() ? QString() : QDir(state_dir).filePath(REGISTRY_FILE),
                std::move(wall_clock), writer_)
{
    registry_.load(quiz.team_count(), limits_);
    hall_.add(*this);
    // The registry may have no file, and then there is no write whose success could be reported.
    if (store::File* file = registry_.file())
        connect(file, &store::File::keptChanged, this, &PhoneBuzzers::keptChanged);
    connect(&desk_, &BuzzerDesk::locked, this, &PhoneBuzzers::push_state);
    connect(&desk_, &BuzzerDesk::reopened, this, &PhoneBuzzers::push_state);
    const AnswerRound& round = quiz.round();
    connect(&round, &AnswerRound::stateChanged, this, &PhoneBuzzers::push_tasks);
    connect(&round, &AnswerRound::answersChanged, this, &PhoneBuzzers::push_tasks);
    // Only the team that answered is sent again here, and through the queue, unlike the changes
    // above that concern every team.
    connect(&round, &AnswerRound::answerTaken, this, &PhoneBuzzers::queue_answer);
    const SecretStakes& stakes = quiz.stakes();
    connect(&stakes, &SecretStakes::asked, this, [this] { push_stakes(); });
    connect(&stakes, &SecretStakes::ended, this, [this] { push_stakes(); });
    connect(&stakes, &SecretStakes::staked, this, [this](int team) { push_stakes(team); });
    // The phones get the new roster first; then the operator's list is rebuilt, because it shows
    // the holders' names, which may have changed.
    connect(&quiz, &Quiz::playersChanged, this, [this](int team) {
        push_players(team);
        take_phones();
    });
    // A substitution's newcomer takes the phones of the one who left, as they take the place.
    const auto substituted = [this](const Change& change) {
        if (change.kind != Change::Kind::Substitution || !quiz_.has_team(change.team)) return;
        const QList<Player>& list = quiz_.team(change.team).players;
        // The one who left is looked for at the end of the team's list and must be benched. If
        // that does not hold, no phone changes hands.
        if (list.isEmpty() || !list.last().benched) return;
        pass_player(change.team, list.last().id, change.player);
    };
    connect(&quiz, &Quiz::changeRecorded, this, substituted);
    connect(&quiz, &Quiz::changeRedone, this, substituted);
}

PhoneBuzzers::~PhoneBuzzers()
{
    // Whoever listens may be going too: the control panel deletes its children in turn. So the
    // desk is not told either: a race it closed now would be shown on windows half gone.
    blockSignals(true);
    hall_.remove(*this);
}

void PhoneBuzzers::set_limits(const PhoneLimits& limits)
{
    // The registry takes the limits at once. Nothing is sent to the phones from here, so a new
    // question length shows with the next round message.
    limits_ = limits;
    hall_.set_limits(limits);
    registry_.set_limits(limits);
}

// Picks one address among all interfaces by score, for links that phones on the same network can
// open.
QString PhoneBuzzers::hall_address()
{
    QHostAddress best;
    int best_score = 0;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // Adapters that are down or not running are passed over, since no phone could reach this
        // computer through them.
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
            // Being private weighs more than being physical: a private address on a virtual
            // adapter scores 3, a public one on Ethernet 2, and a private one on Wi-Fi 4.
            const int score = 1 + (is_private(ip) ? 2 : 0) + (physical ? 1 : 0);
            // Strictly greater, so the first interface listed wins a tie.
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
    // Remembered so that a start while already running, on another port for instance, does not
    // announce runningChanged again.
    const bool newly = !phones_on_;
    // Set before the hall is opened, because attach() reads it to decide whether the phones'
    // section begins open.
    phones_on_ = true;
    const Outcome outcome = hall_.open(*this, port, true);
    if (outcome != Outcome::Started) {
        phones_on_ = false;
        error_text_ = hall_.error_text();
        return outcome;
    }
    // Needed when the server was already up for the browser screen: its roster was attached with
    // the phones off and is still closed.
    on_network([](PhoneRoster& roster) { roster.set_open(true); });
    registry_.keep();
    // While the phones were off, the push methods returned without sending, so the roster knows
    // nothing of what changed since. The whole picture is sent now.
    push_players();
    push_state();
    push_tasks();
    if (newly) emit runningChanged(true);
    emit linksChanged();
    return Outcome::Started;
}

void PhoneBuzzers::stop()
{
    if (!phones_on_) return;
    // Cleared first: presses and answers already queued to this thread check it and are dropped.
    phones_on_ = false;
    // Posted before the hall is closed, since on_network() needs both a roster and a running
    // server.
    on_network([](PhoneRoster& roster) { roster.set_open(false); });
    hall_.close(*this);
    registry_.keep();
    // The server goes on for the browser screen: what the panel shows of the phones goes now.
    if (roster_) forget_phones();
    emit runningChanged(false);
}

// Puts the page, the socket and a new roster on the given server. Returns an empty string on
// success, or the name of the page's file when it cannot be read; in that case the members are
// left as they were.
QString PhoneBuzzers::attach(HallServer& server)
{
    QFile file(PAGE_PATH);
    if (!file.open(QIODevice::ReadOnly)) return file.fileName();
    // One flag for each server, shared with the callbacks below. detach() clears it, and a call
    // already queued tests it when it runs, not when it was posted, so nothing from an old server
    // acts on a new one.
    auto live = std::make_shared<std::atomic<bool>>(true);
    PhoneRoster::Events events;
    // From the network's thread: queued to this one, and dropped once this server is gone.
    events.press = [this, live](int team, std::uint64_t device,
                                PhoneRoster::Clock::time_point at) {
        post_call(this, [this, live, team, device, at] {
            if (!*live || !phones_on_ || !quiz_.has_team(team)) return;
            // The time is the one handed over with the press, so a wait in this thread's queue
            // does not cost the team its place. The holder is looked up here because the quiz
            // belongs to this thread.
            presses_.press(team, at,
                           PressSource::phone(quiz_.team(team).name)
                               .for_player(position_of(team, device)));
        });
    };
    // Both teams are passed on: the one the phone joined for and the one its message names.
    // chose() lets the quiz compare them.
    events.choose = [this, live](int phone_team, std::uint64_t device, int team, int position) {
        post_call(this, [this, live, phone_team, device, team, position] {
            if (*live && phones_on_) chose(phone_team, device, team, position);
        });
    };
    events.answer = [this, live](int team, std::uint64_t device, int question, std::string text,
                                 int option) {
        post_call(this, [this, live, team, device, question, text = std::move(text), option] {
            if (*live && phones_on_) answered(team, device, question, text, option);
        });
    };
    events.stake = [this, live](int team, std::uint64_t device, long long amount) {
        post_call(this, [this, live, team, device, amount] {
            if (*live && phones_on_) staked(team, device, amount);
        });
    };
    events.phones_changed = [this, live] {
        // Many changes make one call: while one is waiting, later ones add nothing, because
        // take_phones() reads the whole list anyway.
        if (phones_queued_.exchange(true)) return;
        post_call(this, [this, live] {
            // Cleared before the list is read, so a change during the reading queues another call.
            // It is cleared even for a server that is gone; otherwise the flag would stay set and
            // the next server's changes would never be taken.
            phones_queued_ = false;
            if (*live) take_phones();
        });
    };
    Routes& routes = server.routes();
    // The section carries its own refusals, one for an old link and one for phones switched off.
    // It begins closed when the server comes up with the phones off.
    const int section =
        routes.add_section({phone_answers::answer(phone_answers::Refusal::OldLink),
                            phone_answers::answer(phone_answers::Refusal::PhonesOff), phones_on_});
    auto roster =
        std::make_shared<PhoneRoster>(server, section, registry_, limits_, std::move(events));
    std::vector<PhoneRoster::TeamLook> looks;
    for (int i = 0; i < quiz_.team_count(); ++i)
        looks.push_back({quiz_.team(i).name.toStdString(), quiz_.team(i).orig_color.toStdString(),
                         {}});
    // Called directly, not posted: the routes that lead to this roster are not set yet.
    roster->set_teams(std::move(looks));

    Route page;
    page.path = "/";
    page.section = section;
    // The page is read into memory once, so requests do not touch the file.
    page.body = std::make_shared<const std::string>(file.readAll().toStdString());
    page.type = "text/html; charset=utf-8";
    page.csp = CSP;
    routes.set(std::move(page));
    Route socket;
    socket.path = "/buzz";
    socket.section = section;
    // A team's token, or a phone's key.
    socket.credentials = {"t", "k"};
    // The handlers hold a plain pointer; the server owns the roster through keep() below. Without
    // that, the roster would be destroyed when this method returns.
    socket.accept = [roster = roster.get()](Upgrade&& upgrade) {
        roster->accept(std::move(upgrade));
    };
    routes.set(std::move(socket));
    server.add_ticker([roster = roster.get()](auto now) { roster->tick(now); });
    server.keep(roster);
    // Set last, once everything is in place: from here on on_network() and the push methods find a
    // roster.
    roster_ = roster.get();
    live_ = std::move(live);
    return {};
}

// Every connection went with the server: what the panel shows of them goes too.
void PhoneBuzzers::detach()
{
    // First of all, so that calls still queued from this server are dropped when they run.
    if (live_) *live_ = false;
    roster_ = nullptr;
    forget_phones();
}

// With served true only the address in the links has changed. With false the phones are off
// without stop() having been called, so the flag is cleared and the change announced here.
void PhoneBuzzers::moved(bool served)
{
    if (served) {
        emit linksChanged();
        return;
    }
    if (!phones_on_) return;
    phones_on_ = false;
    emit runningChanged(false);
}

// Does nothing without a roster. The work runs later and on another thread, so what it captures
// must be held by value, not by reference to this object's state.
void PhoneBuzzers::on_network(std::function<void(PhoneRoster&)> work)
{
    if (!roster_) return;
    hall_.server()->post([roster = roster_, work = std::move(work)] { work(*roster); });
}

void PhoneBuzzers::forget_phones()
{
    std::vector<std::uint64_t> leaving;
    for (const Phone& phone : phones_)
        leaving.push_back(phone.id);
    // The phones were in use until this moment, so their keys are marked as used now, before the
    // list that names them is emptied.
    registry_.used(leaving);
    phones_.clear();
    // With no phone joined a race has nothing to wait for.
    tell_bound(0us);
    emit phonesChanged();
}

void PhoneBuzzers::flush_files()
{
    registry_.flush();
}

void PhoneBuzzers::new_links()
{
    // The registry changes first, then the roster is told, so that it finds the new tokens when it
    // looks.
    registry_.new_links();
    on_network([](PhoneRoster& roster) { roster.links_renewed(); });
    emit linksChanged();
}

QString PhoneBuzzers::token(int team) const
{
    return QString::fromStdString(registry_.token(team));
}

QString PhoneBuzzers::link(int team) const
{
    const QString token = this->token(team);
    // A team without a token has no link, rather than one that leads to a refusal.
    if (token.isEmpty()) return {};
    return QStringLiteral("http://%1:%2/?t=%3").arg(hall_.link_host()).arg(port()).arg(token);
}

void PhoneBuzzers::set_locked(bool locked)
{
    // Setting the same state again must not run the registry's locking a second time, which would
    // let in whoever is joined by then.
    if (registry_.locked() == locked) return;
    registry_.set_locked(locked, joined_now());
    emit lockedChanged(locked);
    emit phonesChanged();
}

PhoneRegistry::IsLive PhoneBuzzers::joined_now() const
{
    // The ids are copied out, so the returned test is a snapshot that does not change while the
    // registry works with it. With the phones off it answers false for every device.
    std::vector<std::uint64_t> joined;
    if (roster_ && phones_on_)
        for (const PhoneRoster::PhoneView& view : roster_->phones())
            joined.push_back(view.device);
    return [joined = std::move(joined)](std::uint64_t device) {
        return std::find(joined.begin(), joined.end(), device) != joined.end();
    };
}

int PhoneBuzzers::phone_count(int team) const
{
    // Counts the list as last taken by take_phones(), not the connections at this instant.
    return static_cast<int>(std::count_if(phones_.cbegin(), phones_.cend(),
                                          [team](const Phone& p) { return p.team == team; }));
}

void PhoneBuzzers::send_away(quint64 id)
{
    // Stays empty for a key whose phone is not joined, as only joined phones are in the list.
    QString address;
    for (const Phone& phone : phones_)
        if (phone.id == id) address = phone.address;
    std::vector<std::uint64_t> gone = registry_.send_away(id, address.toStdString());
    // The phone asked for is cut off even if the registry did not name it among the keys it
    // erased.
    if (std::find(gone.begin(), gone.end(), id) == gone.end()) gone.push_back(id);
    on_network([gone = std::move(gone)](PhoneRoster& roster) {
        for (const std::uint64_t device : gone)
            roster.send_away(device);
    });
    emit phonesChanged();
}

QList<PhoneBuzzers::Key> PhoneBuzzers::idle_keys() const
{
    QList<Key> keys;
    const bool locked = registry_.locked();
    for (const PhoneRegistry::Device& device : registry_.devices()) {
        // A joined phone is shown in phones() and must not appear here as well.
        if (std::any_of(phones_.cbegin(), phones_.cend(),
                        [&device](const Phone& p) { return p.id == device.id; }))
            continue;
        // The registry's time count is taken as milliseconds since the epoch. A key is held out
        // only while locked: with the lock off, one never let in still comes back.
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
    // Asks the roster rather than phones_, which is refreshed by a queued call: a phone that
    // joined a moment ago keeps its key.
    const int gone = registry_.erase_idle(joined_now());
    if (gone > 0) emit phonesChanged();
    return gone;
}

// Rebuilds the operator's list from the roster, with the holders' names from the quiz, and passes
// on the new arrival bound.
void PhoneBuzzers::take_phones()
{
    if (!roster_ || !phones_on_) return;
    QList<Phone> phones;
    // Those joined now and those that just left were in use until now: their keys do not lapse.
    std::vector<std::uint64_t> in_use;
    for (const Phone& phone : phones_)
        in_use.push_back(phone.id);
    for (const PhoneRoster::PhoneView& view : roster_->phones()) {
        // The holder is found by place on the roster. A phone nobody has chosen, or whose player
        // is now benched, gives -1 and is shown without a name.
        const int position = position_of(view.team, view.device);
        const Player* holder = position >= 0 && quiz_.has_team(view.team)
                                   ? players::on_roster(quiz_.team(view.team), position)
                                   : nullptr;
        phones.append({view.device, view.team, QString::fromStdString(view.address),
                       view.round_trip_ms, view.jitter_ms, view.irregular,
                       holder ? holder->name : QString()});
        in_use.push_back(view.device);
    }
    // Must come before phones_ is replaced, while the old list still names those that left. A
    // phone in both lists is simply named twice.
    registry_.used(in_use);
    phones_ = std::move(phones);
    tell_bound(roster_->arrival_bound());
    emit phonesChanged();
}

// Only a phone's press can arrive after a later one: with no phone joined, keys and controllers
// buzz at once, and with phones, a race waits only as long as their trips.
void PhoneBuzzers::tell_bound(std::chrono::microseconds bound)
{
    // The kept value is the capped one, so arrival_bound() reports what the desk was really given.
    bound_ = std::min(bound, BuzzerDesk::MAX_ARRIVAL_BOUND);
    desk_.set_arrival_bound(bound_);
}

void PhoneBuzzers::push_state()
{
    if (!roster_ || !phones_on_) return;
    // One state for each team, by index. With four teams and team 2 first, they are locked,
    // locked, won, locked; while the buzzers are open, all are ready.
    std::vector<std::string> states;
    for (int team = 0; team < quiz_.team_count(); ++team)
        states.push_back(!quiz_.buzzer_locked()        ? "ready"
                         : quiz_.buzzed_team() == team ? "won"
                                                       : "locked");
    on_network([states = std::move(states)](PhoneRoster& roster) mutable {
        roster.set_states(std::move(states));
    });
}

void PhoneBuzzers::push_tasks()
{
    // The answers are only queued here, so the round and the stakes are posted to the phones
    // before them.
    push_round();
    for (int team = 0; team < quiz_.team_count(); ++team)
        queue_answer(team);
    push_stakes();
}

void PhoneBuzzers::push_round()
{
    if (!roster_ || !phones_on_) return;
    const AnswerRound& round = quiz_.round();
    const int index = round.question();
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("round")}};
    // No question, or an index the quiz no longer has: the message says only that there is none,
    // without the other fields.
    if (index < 0 || index >= quiz_.questions().size()) {
        message.insert(QStringLiteral("kind"), QStringLiteral("none"));
    } else {
        const Question& question = quiz_.questions().at(index);
        const bool choice = question.kind == AnswerKind::Choice;
        QJsonArray options;
        // The condition on choice leaves the options empty for a written question, even if the
        // question still holds some.
        for (int i = 0; choice && i < question.pilihan.size(); ++i)
            options.append(QJsonObject{{QStringLiteral("letter"), QString(marking::option_letter(i))},
                                       {QStringLiteral("text"), question.pilihan.at(i)}});
        message.insert(QStringLiteral("kind"),
                       choice ? QStringLiteral("pilihan") : QStringLiteral("tulis"));
        message.insert(QStringLiteral("q"), index);
        message.insert(QStringLiteral("question"), cut(question.tanya, limits_.question_on_phone));
        message.insert(QStringLiteral("options"), options);
        message.insert(QStringLiteral("open"), round.is_open());
        message.insert(QStringLiteral("limit"), static_cast<int>(answer_text::ANSWER_LIMIT));
    }
    on_network([message = compact(message)](PhoneRoster& roster) { roster.set_round(message); });
}

// Answers that arrive together are taken together: each team's phones are then sent its answer
// once, not once for every phone that answered, which a team of many phones would not read in
// time.
void PhoneBuzzers::queue_answer(int team)
{
    if (!roster_ || !phones_on_ || team < 0) return;
    // Grown on demand, so a team added later needs no other preparation; the new entries start as
    // not due.
    if (answer_due_.size() <= static_cast<std::size_t>(team)) answer_due_.resize(team + 1);
    answer_due_[team] = true;
    // Only the first call posts the flush. If team 1 answers three times and team 3 once before
    // the event loop runs it, one flush sends two messages.
    if (std::exchange(answers_queued_, true)) return;
    post_call(this, [this] { flush_answers(); });
}

void PhoneBuzzers::flush_answers()
{
    // Cleared first, so an answer taken from now on posts a flush of its own.
    answers_queued_ = false;
    std::vector<std::pair<int, WsSession::Message>> messages;
    for (std::size_t team = 0; team < answer_due_.size(); ++team) {
        if (!answer_due_[team]) continue;
        answer_due_[team] = false;
        // The team may have been removed since it was marked. The answer is read only now, so the
        // phones get the latest one.
        if (quiz_.has_team(static_cast<int>(team)))
            messages.emplace_back(team, compact(answer_of(quiz_.round(), static_cast<int>(team))));
    }
    if (messages.empty()) return;
    on_network([messages = std::move(messages)](PhoneRoster& roster) mutable {
        roster.set_team_answers(std::move(messages));
    });
}

// Sends the state of the stakes to one team's phones, or to every team's when only is negative.
void PhoneBuzzers::push_stakes(int only)
{
    if (!roster_ || !phones_on_) return;
    const SecretStakes& stakes = quiz_.stakes();
    std::vector<std::pair<int, WsSession::Message>> messages;
    for (int team = 0; team < quiz_.team_count(); ++team) {
        if (only >= 0 && team != only) continue;
        const auto& given = stakes.request().stakes;
        // The order matters: the size is tested before the element is read, as the list may be
        // shorter than the number of teams.
        const bool staked = stakes.asking() && stakes.has_staked(team) && team < given.size() &&
                            given.at(team).has_value();
        // When nothing is staked the amount is 0, so a phone must go by "staked" to tell that from
        // a stake of 0.
        messages.emplace_back(
            team, compact({{QStringLiteral("type"), QStringLiteral("stake")},
                           {QStringLiteral("asking"), stakes.asking()},
                           {QStringLiteral("max"), static_cast<qint64>(stakes.highest(team))},
                           {QStringLiteral("staked"), staked},
                           {QStringLiteral("amount"),
                            staked ? static_cast<qint64>(*given.at(team)) : qint64(0)}}));
    }
    on_network([messages = std::move(messages)](PhoneRoster& roster) mutable {
        roster.set_team_stakes(std::move(messages));
    });
}

// Goes to the one phone that asked; its teammates' screens do not change.
void PhoneBuzzers::refuse(quint64 device, const char* what, const char* why)
{
    const auto message = compact({{QStringLiteral("type"), QStringLiteral("refused")},
                                  {QStringLiteral("what"), QLatin1String(what)},
                                  {QStringLiteral("why"), QLatin1String(why)}});
    on_network([device, message](PhoneRoster& roster) { roster.tell(device, message); });
}

void PhoneBuzzers::answered(int team, quint64 device, int question, const std::string& text,
                            int option)
{
    AnswerRound& round = quiz_.round();
    using Outcome = AnswerRound::Outcome;
    const int player = position_of(team, device);
    // An option of 0 or more is a choice and the text is ignored; a negative one means a written
    // answer. The question's number goes along, so the round can tell an answer to an earlier
    // question.
    const Outcome outcome =
        option >= 0 ? round.submit_option(team, option, question, player)
                    : round.submit(team, QString::fromStdString(text), question, player);
    switch (outcome) {
    case Outcome::Taken:
        break; // answerTaken tells every phone of the team
    case Outcome::Same:
        // answer_of() describes the current round. If that has moved on to another question, this
        // phone would be sent an answer to something it did not ask.
        if (round.question() == question) {
            const auto message = compact(answer_of(round, team));
            on_network([device, message](PhoneRoster& roster) { roster.tell(device, message); });
        }
        break;
    case Outcome::Late:
    case Outcome::Judged:
        refuse(device, "answer", "late");
        break;
    case Outcome::Unfit:
        refuse(device, "answer", "unfit");
        break;
    case Outcome::NoRound:
    case Outcome::NoTeam:
        refuse(device, "answer", "none");
        break;
    }
}

void PhoneBuzzers::staked(int team, quint64 device, long long amount)
{
    using Outcome = SecretStakes::Outcome;
    switch (quiz_.stakes().submit(team, Score{amount})) {
    case Outcome::Taken:
        break; // staked() tells every phone of the team
    case Outcome::Same:
        // Sends the standing stake again, so a phone that repeated it still gets a reply.
        push_stakes(team);
        break;
    case Outcome::OutOfRange:
        refuse(device, "stake", "range");
        break;
    case Outcome::NotAsked:
    case Outcome::NoTeam:
        refuse(device, "stake", "none");
        break;
    }
}

// Gives the place among the players on the roster, not the index in the team's list. If the roster
// is the indexes 0, 2 and 3, the player at index 2 has place 1.
int PhoneBuzzers::position_of(int team, quint64 device) const
{
    const int id = registry_.player(device);
    // A negative id means no player has been chosen for this phone.
    if (id < 0 || !quiz_.has_team(team)) return -1;
    const QList<int> on = players::roster(quiz_.team(team));
    for (int place = 0; place < on.size(); ++place)
        if (quiz_.team(team).players.at(on[place]).id == id) return place;
    return -1;
}

void PhoneBuzzers::pass_player(int team, int from, int to)
{
    // Player ids are never negative here; without two real ones there is nothing to hand over.
    if (from < 0 || to < 0) return;
    // The registry moves the keys and names the devices concerned. Only those are told, and with
    // none the list of phones need not be rebuilt.
    const std::vector<std::uint64_t> passed = registry_.pass_player(team, from, to);
    if (passed.empty()) return;
    on_network([passed, to](PhoneRoster& roster) {
        for (const std::uint64_t device : passed)
            roster.chosen(device, to);
    });
    take_phones();
}

void PhoneBuzzers::push_players(int only)
{
    if (!roster_ || !phones_on_) return;
    for (int team = 0; team < quiz_.team_count(); ++team) {
        if (only >= 0 && team != only) continue;
        std::vector<PhoneRoster::PlayerLook> looks;
        const Team& each = quiz_.team(team);
        // Only players on the roster are sent, each with the id that chosen() later uses to tell a
        // phone whose it is.
        for (const int i : players::roster(each))
            looks.push_back({each.players.at(i).id, each.players.at(i).name.toStdString()});
        on_network([team, looks = std::move(looks)](PhoneRoster& roster) mutable {
            roster.set_players(team, std::move(looks));
        });
    }
}

// The quiz judges the choice: only a player on the roster of the team the phone joined for.
void PhoneBuzzers::chose(int phone_team, quint64 device, int team, int position)
{
    // Any fault leaves the phone with the player it had: the registry is touched only after the
    // switch.
    switch (quiz_.choose_player(phone_team, team, position)) {
    case players::Fault::None:
        break;
    case players::Fault::OtherTeam:
    case players::Fault::NoTeam: // a team the message named that is not there
        refuse(device, "player", "team");
        return;
    case players::Fault::NoPlayer:
        refuse(device, "player", "range");
        return;
    default:
        refuse(device, "player", "none");
        return;
    }
    // The id is stored, not the place, because places shift when the roster changes. position_of()
    // turns it back into a place when a press or an answer comes.
    const int id = quiz_.player_id(team, position);
    registry_.set_player(device, id);
    on_network([device, id](PhoneRoster& roster) { roster.chosen(device, id); });
    // Comes after the registry is set, since the names in the list are looked up through it.
    take_phones();
}
