// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/controllers.h"

#include "buzzers/press_router.h"
#include "buzzers/settings.h"
#include "quiz/quiz.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <cstdio>

// Keeps the list of connected controllers and turns their button presses into team buzzes. Reports
// from the reader arrive on this object's thread: a connection or disconnection changes the list,
// and a press is looked up there by its instance, then goes either to a capture in progress or
// through the button map to the press router. The binding calls change the map, write it to the
// settings and announce the change. When the reader does not start it is dropped, and the methods
// that use it treat a null reader as having nothing to do.
ControllerBuzzers::ControllerBuzzers(Quiz& quiz, PressRouter& presses, ControllerOptions options,
                                     QObject* parent)
    : QObject(parent)
    , quiz_(quiz)
    , presses_(presses)
    , settings_(options.settings)
{
    // With no settings given, the object opens its own and keeps them in own_settings_; settings_
    // is then only a pointer to them, so the rest of the code need not care who owns them.
    if (!settings_) {
        own_settings_ = buzzer_settings();
        settings_ = own_settings_.get();
    }
    map_.load(*settings_);

    // The signals are connected before start(), so controllers found during start-up are not
    // missed.
    reader_ = std::make_unique<ControllerReader>(
        ControllerReader::Options{options.hardware, options.start_subsystem});
    // Each report crosses to this thread as a queued signal of its own, in the order made.
    connect(reader_.get(), &ControllerReader::connected, this, &ControllerBuzzers::on_connected);
    connect(reader_.get(), &ControllerReader::disconnected, this,
            &ControllerBuzzers::on_disconnected);
    connect(reader_.get(), &ControllerReader::pressed, this, &ControllerBuzzers::on_pressed);
    // Taking the larger value keeps caught_up_ from going back, which the loop in catch_up relies
    // on.
    connect(reader_.get(), &ControllerReader::caughtUp, this,
            [this](std::uint64_t mark) { caught_up_ = std::max(caught_up_, mark); });
    QString problem;
    if (!reader_->start(&problem)) {
        std::fprintf(stderr,
                     "velundra: game controllers unavailable, only the keyboard buzzes: %s\n",
                     qPrintable(problem));
        reader_.reset();
    }
}

ControllerBuzzers::~ControllerBuzzers()
{
    // The reader's thread ends before anything it reports to goes.
    reader_.reset();
}

bool ControllerBuzzers::running() const
{
    return reader_ && reader_->running();
}

// Ordinals count from 0 and the shown number from 1: ordinal 0 gives the bare name, ordinal 1
// gives "Name (2)".
QString ControllerBuzzers::display_name(const QString& name, int ordinal)
{
    // One pass: a "%1" in a device's name stays as it is.
    return ordinal > 0 ? QStringLiteral("%1 (%2)").arg(name, QString::number(ordinal + 1)) : name;
}

std::optional<BuzzerView> ControllerBuzzers::buzzer(int team) const
{
    if (team < 0 || team >= quiz_.team_count()) return std::nullopt;
    Binding held;
    // In the zero set-up the team number is the button number on the first controller: team 3 has
    // button 3, shown as 4. A team beyond that controller's buttons has no buzzer.
    if (map_.zero_setup()) {
        if (connected_.isEmpty() || team >= connected_.front().info.buttons) return std::nullopt;
        const Controller& first = connected_.front();
        held = {{first.info.guid, first.ordinal, team}, first.info.name};
    } else if (const std::optional<Binding>& bound = map_.binding(team)) {
        held = *bound;
    } else {
        return std::nullopt;
    }
    const Controller* controller = find(held.button.guid, held.button.ordinal);
    BuzzerView view;
    // A bound controller that is unplugged is still shown, by the name saved with its binding,
    // with connected false and no label.
    view.controller = display_name(controller ? controller->info.name : held.controller_name,
                                   held.button.ordinal);
    view.button = held.button.button + 1;
    view.connected = controller != nullptr;
    if (controller) view.label = controller->info.button_labels.value(held.button.button);
    return view;
}

void ControllerBuzzers::begin_capture(std::function<void(const Binding&)> take)
{
    capture_ = std::move(take);
}

void ControllerBuzzers::end_capture()
{
    capture_ = nullptr;
}

void ControllerBuzzers::bind(int team, const Binding& binding)
{
    // This must come before the map changes: settle does nothing once the map has left the zero
    // set-up.
    settle();
    map_.bind(team, binding);
    save();
}

void ControllerBuzzers::unbind(int team)
{
    settle();
    map_.remove(team);
    save();
}

void ControllerBuzzers::settle()
{
    // With no controller plugged in there is no button layout to turn into bindings, so the change
    // is made to the map as it is.
    if (!map_.zero_setup() || connected_.isEmpty()) return;
    const Controller& first = connected_.front();
    map_.settle_zero_setup({{first.info.guid, first.ordinal, 0}, first.info.name},
                           quiz_.team_count(), first.info.buttons);
}

void ControllerBuzzers::save()
{
    map_.save(*settings_);
    // The bindings hold for this run whatever happens to the file.
    if (settings_->status() != QSettings::NoError)
        std::fprintf(stderr, "velundra: cannot save the buzzer bindings in %s\n",
                     qPrintable(settings_->fileName()));
    emit bindingsChanged();
}

void ControllerBuzzers::wake()
{
    if (reader_) reader_->wake();
}

bool ControllerBuzzers::catch_up(int timeout_ms)
{
    if (!reader_) return true;
    // The reader's reports are handled in the order made, so once this mark arrives, every report
    // queued before it has been handled too.
    const std::uint64_t mark = reader_->request_mark();
    QElapsedTimer waited;
    waited.start();
    while (caught_up_ < mark) {
        const qint64 left = timeout_ms - waited.elapsed();
        if (left <= 0) return false;
        // Other events run in here as well, so callers must expect state outside this class to
        // change during the call. Each slice is 50 ms at most, so that the time left is looked at
        // again.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(std::min<qint64>(left, 50)));
    }
    return true;
}

const Controller* ControllerBuzzers::find(std::int32_t instance) const
{
    for (const Controller& c : connected_)
        if (c.info.instance == instance) return &c;
    return nullptr;
}

const Controller* ControllerBuzzers::find(const QString& guid, int ordinal) const
{
    for (const Controller& c : connected_)
        if (c.info.guid == guid && c.ordinal == ordinal) return &c;
    return nullptr;
}

void ControllerBuzzers::on_connected(const ControllerInfo& info)
{
    if (find(info.instance)) return;
    // Identical controllers are told apart by the order they came in: the lowest free number.
    int ordinal = 0;
    // With ordinals 0 and 1 connected and 0 unplugged, the next identical controller takes 0 again
    // but goes to the end of the list. Ordinal and list position can therefore differ.
    while (find(info.guid, ordinal))
        ++ordinal;
    connected_.append({info, ordinal});
    emit controllersChanged();
}

void ControllerBuzzers::on_disconnected(std::int32_t instance)
{
    const auto gone = std::find_if(connected_.begin(), connected_.end(), [instance](const auto& c) {
        return c.info.instance == instance;
    });
    if (gone == connected_.end()) return;
    // The others keep their ordinals, so their bindings still match. If the first one went, the
    // next in the list takes over the zero set-up.
    connected_.erase(gone);
    emit controllersChanged();
}

void ControllerBuzzers::on_pressed(std::int32_t instance, int button, PressTime pressed_at)
{
    const Controller* controller = find(instance);
    // A press from an instance that is not in the list has no GUID or ordinal to look up, so it is
    // dropped.
    if (!controller) return;
    const ButtonRef pressed{controller->info.guid, controller->ordinal, button};
    if (capture_) {
        // Copied: the capture may end itself, and with it this function object.
        const auto take = capture_;
        take({pressed, controller->info.name});
        return;
    }
    std::optional<ButtonRef> first;
    if (!connected_.isEmpty())
        first = ButtonRef{connected_.front().info.guid, connected_.front().ordinal, 0};
    const int team = map_.team_for(pressed, first, quiz_.team_count());
    if (team < 0) return;
    // Numbered as the operator sees them plugged in, from 1.
    const auto number = static_cast<int>(controller - connected_.constData());
    presses_.press(team, pressed_at, PressSource::controller(number, button));
}
