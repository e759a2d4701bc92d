// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/serial.h"

#include "buzzers/buzzer_check.h"
#include "buzzers/press_router.h"
#include "buzzers/settings.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"

#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

const QString KEY_PORT = QStringLiteral("serial/port");
const QString KEY_SPEED = QStringLiteral("serial/speed");
const QString KEY_PROTOCOL = QStringLiteral("serial/protocol");

std::optional<SerialBinding> load(QSettings& settings)
{
    const QString port = settings.value(KEY_PORT).toString();
    // Without a port nothing is bound, whatever speed or protocol is stored.
    if (port.isEmpty()) return std::nullopt;
    SerialBinding binding{port};
    const int speed = settings.value(KEY_SPEED, DEFAULT_SERIAL_SPEED).toInt();
    // A stored speed outside SERIAL_SPEEDS, or text that toInt turns into 0, leaves the default of
    // 115200.
    if (is_serial_speed(speed)) binding.speed = speed;
    binding.protocol =
        protocol_from_name(settings.value(KEY_PROTOCOL).toString()).value_or(SerialProtocol::Digit);
    return binding;
}

} // namespace

SerialBuzzers::SerialBuzzers(Quiz& quiz, PressRouter& presses, SerialOptions options,
                             QObject* parent)
    : QObject(parent)
    , quiz_(quiz)
    , presses_(presses)
    , desk_(presses.desk())
    , settings_(options.settings)
    , retry_ms_(options.retry_ms)
{
    // A caller's settings object is only borrowed, so it must outlive this one; otherwise
    // own_settings_ holds the object that settings_ points to.
    if (!settings_) {
        own_settings_ = buzzer_settings();
        settings_ = own_settings_.get();
    }
    // A binding for this run hides the stored one without overwriting it; only bind and unbind
    // write to the settings.
    binding_ = options.this_run ? options.this_run : load(*settings_);

    lamp_steps_ = new QTimer(this);
    lamp_steps_->setInterval(LAMP_STEP_MS);
    connect(lamp_steps_, &QTimer::timeout, this, &SerialBuzzers::step_lamps);
    // A lock during the lamp steps is not sent to the box; show_lock catches up from the desk once
    // the check stops.
    connect(&desk_, &BuzzerDesk::locked, this, [this](int team) {
        if (!lamp_steps_->isActive()) send(lamp_message(team));
    });
    connect(&desk_, &BuzzerDesk::reopened, this, [this] {
        if (!lamp_steps_->isActive()) send(reset_message());
    });
    open();
}

SerialBuzzers::~SerialBuzzers()
{
    reader_.reset();
}

QString SerialBuzzers::port_path(const QString& port)
{
    return port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
}

void SerialBuzzers::bind(const SerialBinding& binding)
{
    binding_ = binding;
    settings_->setValue(KEY_PORT, binding.port);
    settings_->setValue(KEY_SPEED, binding.speed);
    settings_->setValue(KEY_PROTOCOL, protocol_name(binding.protocol).toLower());
    settings_->sync();
    // A failed save is only reported: the new binding still holds for this run, and the box is
    // opened below.
    if (settings_->status() != QSettings::NoError)
        std::fprintf(stderr, "velundra: cannot save the serial port in %s\n",
                     qPrintable(settings_->fileName()));
    open();
}

void SerialBuzzers::unbind()
{
    binding_.reset();
    for (const QString& key : {KEY_PORT, KEY_SPEED, KEY_PROTOCOL})
        settings_->remove(key);
    settings_->sync();
    open();
}

void SerialBuzzers::set_check(BuzzerCheck* check)
{
    if (!check) return;
    connect(check, &BuzzerCheck::started, this, [this] {
        lamp_ = 0;
        // Lights the first lamp now, as the timer's first timeout comes only after LAMP_STEP_MS.
        step_lamps();
        lamp_steps_->start();
    });
    connect(check, &BuzzerCheck::stopped, this, [this] {
        // The timer must stop first: show_lock does nothing while it is active, and the box would
        // keep the last stepped lamp.
        lamp_steps_->stop();
        show_lock();
    });
}

void SerialBuzzers::announce_open()
{
    send(open_message());
}

void SerialBuzzers::open()
{
    // What the old reader read and this object has not yet handled goes with it.
    reader_.reset();
    // The old reader is gone and cannot report its own closing, so its connection is cleared here
    // and announced below. With a binding but no earlier connection, the first changed comes from
    // the new reader's report.
    const bool was_connected = std::exchange(connected_, false);
    tried_ = false;
    if (binding_) {
        reader_ = std::make_unique<SerialReader>(
            SerialReader::Options{binding_->port, binding_->speed, binding_->protocol, retry_ms_});
        // Both signals are connected before start, so the first report finds its handler.
        connect(reader_.get(), &SerialReader::changed, this, &SerialBuzzers::on_changed);
        connect(reader_.get(), &SerialReader::pressed, this, &SerialBuzzers::on_pressed);
        reader_->start();
    }
    if (was_connected || !binding_) emit changed();
}

void SerialBuzzers::on_changed(bool open)
{
    // Set before show_lock, because send drops messages while connected_ is false.
    const bool was = std::exchange(connected_, open);
    tried_ = true;
    // A box plugged in again shows what the hall sees.
    if (open) show_lock();
    // A first failed try leaves connected_ at false but turns unplugged() true, so it is announced
    // too. The worker reports only differences, so later failed retries do not repeat it.
    if (was != open || !open) emit changed();
}

void SerialBuzzers::on_pressed(int team, int player, PressTime at)
{
    // A box can name ten teams whatever the quiz has: with 4 teams, "B5" arrives as team 4 and is
    // dropped.
    if (team < 0 || team >= quiz_.team_count() || !binding_) return;
    presses_.press(team, at, PressSource::serial(port_path(binding_->port)).for_player(player));
}

void SerialBuzzers::send(const QByteArray& message)
{
    if (reader_ && connected_) reader_->send(message);
}

void SerialBuzzers::show_lock()
{
    if (lamp_steps_->isActive()) return;
    send(desk_.is_locked() ? lamp_message(desk_.winner()) : reset_message());
}

void SerialBuzzers::step_lamps()
{
    // Also keeps the remainders below from dividing by zero.
    if (quiz_.team_count() <= 0) return;
    // The team count may shrink between steps: with lamp_ at 7 and 4 teams left, this lights team
    // 7 % 4 = 3, and the next step starts again at 0.
    send(lamp_message(lamp_ % quiz_.team_count()));
    lamp_ = (lamp_ + 1) % quiz_.team_count();
}
