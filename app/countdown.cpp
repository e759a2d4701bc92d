#include "app/dialogs.h"
#include "app/scheduler.h"
#include "app/velundra_app.h"

#include <QLabel>
#include <QLineEdit>

void VelundraApp::set_timer()
{
    // The count is 64-bit like the scores; anything the entry holds that is not a whole number
    // within that range is ignored.
    const auto seconds = parse_whole_number(entry_timer->text());
    if (!seconds) return;
    timer_seconds = *seconds;
    update_timer_label();
}

void VelundraApp::start_timer()
{
    if (timer_running || timer_seconds <= 0) return;
    timer_running = true;
    next_tick_due_ = scheduler_->now();
    run_timer();
}

void VelundraApp::stop_timer()
{
    timer_running = false;
    scheduler_->cancel();
}

void VelundraApp::run_timer()
{
    if (!timer_running) return;
    if (timer_seconds > 0) {
        --timer_seconds;
        update_timer_label();
        schedule_next_tick();
        return;
    }
    // A count that "Set" made negative ends the countdown quietly: the labels keep what the
    // operator typed and no buzzer sounds. Only a count that ran down to 0 sounds.
    timer_running = false;
    if (timer_seconds == 0) play_sound(QStringLiteral("buzzer.wav"));
}

void VelundraApp::update_timer_label()
{
    const QString text = QString::number(timer_seconds);
    lbl_timer_control->setText(text);
    lbl_timer_display->setText(text);
}

// Each tick is due a whole second after the previous one was due, not after it actually ran, so
// that late ticks never add up. A tick that comes more than a second late makes the next one due
// at once.
void VelundraApp::schedule_next_tick()
{
    next_tick_due_ += std::chrono::seconds{1};
    scheduler_->call_at(next_tick_due_, [this] { run_timer(); });
}
