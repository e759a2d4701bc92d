// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/controller_reader.h"

#include "buzzers/controller_worker.h"

#include "sdl/sdl_subsystem.h"
#include "threads/handoff.h"

#define SDL_MAIN_HANDLED
#include <QSocketNotifier>
#include <QTimer>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <map>
#include <set>
#include <unistd.h>
#include <utility>

namespace {

struct JoystickCloser {
    void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
};
using JoystickHandle = std::unique_ptr<SDL_Joystick, JoystickCloser>;

struct GameControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};
using GameControllerHandle = std::unique_ptr<SDL_GameController, GameControllerCloser>;

// A file descriptor, closed on destruction.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd)
        : fd_(fd)
    {
    }
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A notifier may be the one whose signal is being handled when its controller goes: it is
// switched off at once and deleted once the signal is done.
struct NotifierDeleter {
    void operator()(QSocketNotifier* notifier) const
    {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
};
using NotifierHandle = std::unique_ptr<QSocketNotifier, NotifierDeleter>;

// The names an operator knows a game pad's buttons by.
QString label_of(SDL_GameControllerButton button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return QStringLiteral("A");
    case SDL_CONTROLLER_BUTTON_B:
        return QStringLiteral("B");
    case SDL_CONTROLLER_BUTTON_X:
        return QStringLiteral("X");
    case SDL_CONTROLLER_BUTTON_Y:
        return QStringLiteral("Y");
    case SDL_CONTROLLER_BUTTON_BACK:
        return QStringLiteral("Back");
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return QStringLiteral("Guide");
    case SDL_CONTROLLER_BUTTON_START:
        return QStringLiteral("Start");
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return QStringLiteral("L3");
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return QStringLiteral("R3");
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return QStringLiteral("LB");
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return QStringLiteral("RB");
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return QStringLiteral("D-pad atas");
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return QStringLiteral("D-pad bawah");
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return QStringLiteral("D-pad kiri");
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return QStringLiteral("D-pad kanan");
    default:
        break;
    }
    const char* name = SDL_GameControllerGetStringForButton(button);
    return name ? QString::fromUtf8(name) : QString();
}

// One controller the thread has open: its handle, the device it watches for input (none for a
// virtual joystick or where SDL gives no path), and the buttons that were already down when it
// was plugged in. SDL reports a change of a button only, so every other button-down is a press;
// but a button held at plug-in comes as a button-down too, and must not buzz.
struct OpenController {
    JoystickHandle joystick;
    FileHandle watch;
    NotifierHandle notifier; // declared after watch: switched off before the file closes
    bool is_virtual = false;
    std::set<int> held_at_plug_in;
};

// Opens the device node SDL reads, for this thread to sleep on: each file of an input device
// gets every event, so SDL's own reads are not disturbed.
FileHandle watch_device(SDL_Joystick* joystick)
{
#if SDL_VERSION_ATLEAST(2, 24, 0)
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 24, 0))
        return {};
    const char* path = SDL_JoystickPath(joystick);
    if (!path || path[0] != '/') return {};
    return FileHandle(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
#else
    (void)joystick;
    return {};
#endif
}

// False once the device is gone or unreadable.
bool drain(int fd)
{
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) continue;
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

} // namespace

PressTime press_time_of(std::uint32_t event_ms, std::uint32_t now_ms, PressTime now)
{
    const std::uint32_t age = now_ms - event_ms;
    // An event "from the future" (a stamp a tick ahead of the count) is a press of now.
    if (age > 0x7fffffffu) return now;
    return now - std::chrono::milliseconds(age);
}

// The controllers open now, by SDL's id of their connection.
struct ControllerWorker::Devices : std::map<SDL_JoystickID, OpenController> {};

ControllerWorker::ControllerWorker(ControllerReader::Options options)
    : options_(std::move(options))
    , open_(std::make_unique<Devices>())
{
}

QString ControllerWorker::start()
{
    started_ = true;
    // The game-controller subsystem brings the joystick and event subsystems with it. There is
    // no SDL window: without the first hint SDL would drop a controller's events as if the
    // program were in the background.
    subsystem_ = std::make_unique<SdlSubsystem>(
        SDL_INIT_GAMECONTROLLER,
        std::vector<SdlSubsystem::Hint>{{SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"},
                                        {SDL_HINT_NO_SIGNAL_HANDLERS, "1"}},
        options_.start_subsystem);
    if (!*subsystem_) return QString::fromStdString(subsystem_->error());
    // Only buttons and plugging matter: a stick that drifts must not keep the queue busy.
    for (Uint32 type :
         {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_CONTROLLERAXISMOTION,
          SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLERDEVICEADDED,
          SDL_CONTROLLERDEVICEREMOVED, SDL_CONTROLLERDEVICEREMAPPED})
        SDL_EventState(type, SDL_IGNORE);
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &ControllerWorker::update);
    // The first look comes once the caller has gone on.
    QMetaObject::invokeMethod(this, &ControllerWorker::update, Qt::QueuedConnection);
    return {};
}

// Deleted on the thread as it ends. No signal is being handled now: the notifiers go at once, not
// later on a loop that has ended.
ControllerWorker::~ControllerWorker()
{
    for (auto& entry : *open_)
        delete entry.second.notifier.release();
    open_.reset();
    subsystem_.reset();
    // SDL keeps per-thread data (its error text, for one) for a thread it did not start until
    // told to let go of it.
#if SDL_VERSION_ATLEAST(2, 0, 16)
    if (started_) SDL_TLSCleanup();
#endif
    // Last: the reader's wait() for the thread follows SDL's stop, which the cue player's own
    // stop and start may not run alongside.
    thread_ending(this);
}

void ControllerWorker::look_for(std::uint64_t mark)
{
    requested_ = std::max(requested_, mark);
    update();
}

void ControllerWorker::update()
{
    if (!timer_) return;
    wake_pending_.store(false);
    // Taken before the update, so that everything done before the mark was asked for is in the
    // events that the update brings.
    const std::uint64_t mark = requested_;
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        handle(event);
    if (mark != reported_) {
        reported_ = mark;
        emit caughtUp(mark);
    }
    rearm();
}

void ControllerWorker::rearm()
{
    const bool unwatched = std::any_of(open_->begin(), open_->end(), [](const auto& entry) {
        return !entry.second.notifier && !entry.second.is_virtual;
    });
    // Counted from now, as a poll's timeout would be.
    timer_->start(unwatched ? ControllerReader::POLL_WAIT_MS : ControllerReader::IDLE_WAIT_MS);
}

void ControllerWorker::watched_device_ready(SDL_JoystickID instance)
{
    const auto found = open_->find(instance);
    if (found == open_->end()) return;
    OpenController& controller = found->second;
    // Gone or broken: SDL notices the removal itself; until then it is asked like the unwatched
    // ones, and never spins on a dead file.
    if (!drain(controller.watch.get())) {
        controller.notifier.reset();
        controller.watch.reset();
    }
    update();
}

void ControllerWorker::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        connect_device(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        if (open_->erase(event.jdevice.which)) emit disconnected(event.jdevice.which);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const auto found = open_->find(event.jbutton.which);
        if (found == open_->end()) break;
        // A held button's first change, either way, ends its being held from the plug-in.
        if (found->second.held_at_plug_in.erase(event.jbutton.button)) break;
        if (event.type == SDL_JOYBUTTONDOWN)
            emit pressed(
                event.jbutton.which, event.jbutton.button,
                press_time_of(event.jbutton.timestamp, SDL_GetTicks(), PressTime::clock::now()));
        break;
    }
    default:
        break;
    }
}

void ControllerWorker::connect_device(int device_index)
{
    if (!options_.hardware && !SDL_JoystickIsVirtual(device_index)) return;
    JoystickHandle joystick(SDL_JoystickOpen(device_index));
    if (!joystick) {
        std::fprintf(stderr, "velundra: cannot open controller %s: %s\n",
                     SDL_JoystickNameForIndex(device_index) ? SDL_JoystickNameForIndex(device_index)
                                                            : "?",
                     SDL_GetError());
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick.get());
    if (instance < 0 || open_->count(instance)) return;

    ControllerInfo info;
    info.instance = instance;
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick.get()), guid, sizeof guid);
    info.guid = QString::fromLatin1(guid).toLower();
    info.buttons = std::max(0, SDL_JoystickNumButtons(joystick.get()));
    const char* name = SDL_JoystickName(joystick.get());
    info.name = name && *name ? QString::fromUtf8(name) : QStringLiteral("Pengontrol");
    for (int b = 0; b < info.buttons; ++b)
        info.button_labels << QString();
    // A pad that SDL knows the layout of names its buttons as printed on it.
    if (SDL_IsGameController(device_index)) {
        if (GameControllerHandle pad{SDL_GameControllerOpen(device_index)}) {
            if (const char* pad_name = SDL_GameControllerName(pad.get()); pad_name && *pad_name)
                info.name = QString::fromUtf8(pad_name);
            for (int c = 0; c < SDL_CONTROLLER_BUTTON_MAX; ++c) {
                const auto button = static_cast<SDL_GameControllerButton>(c);
                const SDL_GameControllerButtonBind bind =
                    SDL_GameControllerGetBindForButton(pad.get(), button);
                if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON && bind.value.button >= 0 &&
                    bind.value.button < info.buttons)
                    info.button_labels[bind.value.button] = label_of(button);
            }
        }
    }

    OpenController held;
    held.is_virtual = SDL_JoystickIsVirtual(device_index);
    // SDL's open reads the device's buttons, and queues a button-down for each one held.
    for (int b = 0; b < info.buttons; ++b)
        if (SDL_JoystickGetButton(joystick.get(), b)) held.held_at_plug_in.insert(b);
    if (!held.is_virtual) held.watch = watch_device(joystick.get());
    if (held.watch) {
        held.notifier.reset(new QSocketNotifier(held.watch.get(), QSocketNotifier::Read));
        connect(held.notifier.get(), &QSocketNotifier::activated, this,
                [this, instance] { watched_device_ready(instance); });
    }
    held.joystick = std::move(joystick);
    open_->emplace(instance, std::move(held));
    emit connected(info);
}

ControllerReader::ControllerReader(Options options, QObject* parent)
    : QObject(parent)
    , worker_(new ControllerWorker(std::move(options)))
{
    thread_.setObjectName(QStringLiteral("velundra-pads"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Queued to this object: whatever of them is still waiting goes with it.
    connect_across(worker_, &ControllerWorker::connected, this, &ControllerReader::connected);
    connect_across(worker_, &ControllerWorker::disconnected, this, &ControllerReader::disconnected);
    connect_across(worker_, &ControllerWorker::pressed, this, &ControllerReader::pressed);
    connect_across(worker_, &ControllerWorker::caughtUp, this, &ControllerReader::caughtUp);
}

ControllerReader::~ControllerReader()
{
    if (!thread_.isRunning()) {
        // Never started, or its thread is over (and the worker deleted as it ended).
        if (!thread_.isFinished()) delete worker_;
        return;
    }
    thread_.quit();
    thread_.wait();
    thread_ended(&thread_);
}

bool ControllerReader::start(QString* error)
{
    if (thread_.isRunning()) return true;
    if (thread_.isFinished()) return false;
    // The caller waits for the subsystems: SDL's start and stop are not safe to run alongside
    // another thread's, such as the cue player's. The call waits for the thread's loop, and is
    // handed over with the thread's start.
    std::promise<QString> started;
    std::future<QString> outcome = started.get_future();
    post_call(worker_, [worker = worker_, &started] { started.set_value(worker->start()); });
    thread_.start();
    const QString problem = outcome.get();
    if (problem.isEmpty()) return true;
    thread_.quit();
    thread_.wait();
    thread_ended(&thread_);
    if (error) *error = problem;
    return false;
}

bool ControllerReader::running() const
{
    return thread_.isRunning();
}

void ControllerReader::wake()
{
    // One queued look is enough for any number of wakes before it runs.
    if (!running() || worker_->ask_to_wake()) return;
    post_call(worker_, [worker = worker_] { worker->update(); });
}

std::uint64_t ControllerReader::request_mark()
{
    const std::uint64_t mark = ++marks_;
    if (running()) post_call(worker_, [worker = worker_, mark] { worker->look_for(mark); });
    return mark;
}
