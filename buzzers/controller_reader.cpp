// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/controller_reader.h"

#include "sdl/sdl_subsystem.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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
// virtual joystick or where SDL gives no path), and which buttons are down.
struct OpenController {
    JoystickHandle joystick;
    FileHandle watch;
    bool is_virtual = false;
    std::vector<bool> down;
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

struct ControllerReader::Thread {
    Events events;
    Options options;
    FileHandle wake_read;
    FileHandle wake_write;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> requested{0};
    std::thread thread;

    void run(std::promise<QString>& started);
    void handle(const SDL_Event& event, std::map<SDL_JoystickID, OpenController>& open);
    void connect_device(int device_index, std::map<SDL_JoystickID, OpenController>& open);
    void wait(std::map<SDL_JoystickID, OpenController>& open);
};

// SDL keeps per-thread data (its error text, for one) for a thread it did not start until told
// to let go of it.
struct ThreadDataRelease {
    ~ThreadDataRelease()
    {
#if SDL_VERSION_ATLEAST(2, 0, 16)
        SDL_TLSCleanup();
#endif
    }
};

void ControllerReader::Thread::run(std::promise<QString>& started)
{
    pthread_setname_np(pthread_self(), "velundra-pads");
    const ThreadDataRelease release_last;
    // The game-controller subsystem brings the joystick and event subsystems with it. There is
    // no SDL window: without the first hint SDL would drop a controller's events as if the
    // program were in the background.
    const SdlSubsystem subsystem(
        SDL_INIT_GAMECONTROLLER,
        {{SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"}, {SDL_HINT_NO_SIGNAL_HANDLERS, "1"}},
        options.start_subsystem);
    if (!subsystem) {
        started.set_value(QString::fromStdString(subsystem.error()));
        return;
    }
    // Only buttons and plugging matter: a stick that drifts must not keep the queue busy.
    for (Uint32 type :
         {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_CONTROLLERAXISMOTION,
          SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLERDEVICEADDED,
          SDL_CONTROLLERDEVICEREMOVED, SDL_CONTROLLERDEVICEREMAPPED})
        SDL_EventState(type, SDL_IGNORE);
    started.set_value(QString());

    // Closed before the subsystem goes.
    std::map<SDL_JoystickID, OpenController> open;
    std::uint64_t reported = 0;
    for (;;) {
        // Read before the update, so that everything done before the mark was asked for is
        // in the events that the update brings.
        const std::uint64_t mark = requested.load();
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            handle(event, open);
        if (mark != reported) {
            reported = mark;
            if (events.caught_up) events.caught_up(mark);
        }
        if (stop.load()) break;
        wait(open);
    }
}

void ControllerReader::Thread::handle(const SDL_Event& event,
                                      std::map<SDL_JoystickID, OpenController>& open)
{
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        connect_device(event.jdevice.which, open);
        break;
    case SDL_JOYDEVICEREMOVED:
        if (open.erase(event.jdevice.which) && events.disconnected)
            events.disconnected(event.jdevice.which);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const auto found = open.find(event.jbutton.which);
        if (found == open.end()) break;
        std::vector<bool>& down = found->second.down;
        const int button = event.jbutton.button;
        if (button >= static_cast<int>(down.size())) down.resize(button + 1, false);
        const bool pressed = event.type == SDL_JOYBUTTONDOWN;
        const bool was_down = down[button];
        down[button] = pressed;
        if (pressed && !was_down && events.pressed)
            events.pressed(
                event.jbutton.which, button,
                press_time_of(event.jbutton.timestamp, SDL_GetTicks(), PressTime::clock::now()));
        break;
    }
    default:
        break;
    }
}

void ControllerReader::Thread::connect_device(int device_index,
                                              std::map<SDL_JoystickID, OpenController>& open)
{
    if (!options.hardware && !SDL_JoystickIsVirtual(device_index)) return;
    JoystickHandle joystick(SDL_JoystickOpen(device_index));
    if (!joystick) {
        std::fprintf(stderr, "velundra: cannot open controller %s: %s\n",
                     SDL_JoystickNameForIndex(device_index) ? SDL_JoystickNameForIndex(device_index)
                                                            : "?",
                     SDL_GetError());
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick.get());
    if (instance < 0 || open.count(instance)) return;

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
    // A button held while the controller was plugged in is not a press.
    held.down.resize(info.buttons);
    for (int b = 0; b < info.buttons; ++b)
        held.down[b] = SDL_JoystickGetButton(joystick.get(), b) != 0;
    if (!held.is_virtual) held.watch = watch_device(joystick.get());
    held.joystick = std::move(joystick);
    open.emplace(instance, std::move(held));
    if (events.connected) events.connected(info);
}

void ControllerReader::Thread::wait(std::map<SDL_JoystickID, OpenController>& open)
{
    std::vector<pollfd> fds{{wake_read.get(), POLLIN, 0}};
    std::vector<OpenController*> watched;
    bool unwatched = false;
    for (auto& [instance, controller] : open) {
        if (controller.watch) {
            fds.push_back({controller.watch.get(), POLLIN, 0});
            watched.push_back(&controller);
        } else if (!controller.is_virtual) {
            unwatched = true;
        }
    }
    // A controller whose device cannot be watched is asked every millisecond, as SDL's own
    // wait would; the others are asked when their device has input.
    const int ready = ::poll(fds.data(), fds.size(), unwatched ? POLL_WAIT_MS : IDLE_WAIT_MS);
    if (ready <= 0) return;
    if (fds[0].revents & POLLIN) drain(wake_read.get());
    for (std::size_t i = 1; i < fds.size(); ++i) {
        const short got = fds[i].revents;
        if (!got) continue;
        // Gone or broken: SDL notices the removal itself; until then it is asked like the
        // unwatched ones, and never spins on a dead file.
        if ((got & (POLLERR | POLLHUP | POLLNVAL)) || !drain(fds[i].fd))
            watched[i - 1]->watch.reset();
    }
}

ControllerReader::ControllerReader(Events events, Options options)
    : thread_(std::make_unique<Thread>())
{
    thread_->events = std::move(events);
    thread_->options = std::move(options);
}

ControllerReader::~ControllerReader()
{
    if (!thread_->thread.joinable()) return;
    thread_->stop.store(true);
    wake();
    thread_->thread.join();
}

bool ControllerReader::start(QString* error)
{
    if (thread_->thread.joinable()) return true;
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    thread_->wake_read = FileHandle(pipe_ends[0]);
    thread_->wake_write = FileHandle(pipe_ends[1]);
    std::promise<QString> started;
    std::future<QString> outcome = started.get_future();
    // The caller waits for the subsystems: SDL's start and stop are not safe to run alongside
    // another thread's, such as the cue player's.
    thread_->thread = std::thread(
        [thread = thread_.get(), started = std::move(started)]() mutable { thread->run(started); });
    const QString problem = outcome.get();
    if (problem.isEmpty()) return true;
    thread_->thread.join();
    if (error) *error = problem;
    return false;
}

bool ControllerReader::running() const
{
    return thread_->thread.joinable();
}

void ControllerReader::wake()
{
    if (!thread_->wake_write) return;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(thread_->wake_write.get(), &byte, 1);
}

std::uint64_t ControllerReader::request_mark()
{
    return thread_->requested.fetch_add(1) + 1;
}
