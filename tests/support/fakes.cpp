#include "support/fakes.h"

std::optional<std::int64_t> ScriptedDialogs::ask_integer(QWidget*, const QString& title,
                                                         const QString& prompt,
                                                         std::optional<std::int64_t> initial,
                                                         std::optional<std::int64_t> minimum,
                                                         std::optional<std::int64_t> maximum)
{
    asked.append({QStringLiteral("integer"), title, prompt, initial, minimum, maximum});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* v = std::get_if<std::int64_t>(&a)) return *v;
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::ask_text(QWidget*, const QString& title,
                                                 const QString& prompt)
{
    asked.append({QStringLiteral("text"), title, prompt, {}, {}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* t = std::get_if<QString>(&a)) return *t;
    return std::nullopt;
}

void ScriptedDialogs::warn(QWidget*, const QString& title, const QString& text)
{
    asked.append({QStringLiteral("warn"), title, text, {}, {}, {}});
    if (while_open) while_open();
}

void FakeScheduler::call_at(TimePoint deadline, std::function<void()> callback)
{
    deadline_ = deadline;
    callback_ = std::move(callback);
    ++scheduled_count;
}

void FakeScheduler::cancel()
{
    callback_ = nullptr;
}

void FakeScheduler::advance(std::chrono::milliseconds by)
{
    const TimePoint target = now_ + by;
    while (callback_ && deadline_ <= target) {
        now_ = deadline_;
        auto callback = std::move(callback_);
        callback_ = nullptr;
        callback();
    }
    now_ = target;
}

bool RecordingCues::open_output()
{
    opened = true;
    return audible ? CuePlayer::open_output() : false;
}

void RecordingCues::play(const QString& filename)
{
    played.append(filename);
    if (audible) CuePlayer::play(filename);
}

AppFixture::AppFixture(const QStringList& names, Scheduler* scheduler_in_use,
                       CuePlayer* cues_in_use)
{
    dialogs.answer_integer(names.size());
    for (const QString& name : names)
        dialogs.answer_text(name);
    window = std::make_unique<QMainWindow>();
    app = std::make_unique<VelundraApp>(
        window.get(), AppServices{&dialogs, scheduler_in_use ? scheduler_in_use : &scheduler,
                                  cues_in_use ? cues_in_use : &cues});
}

AppFixture::~AppFixture()
{
    app.reset();
    window.reset();
}

QStringList team_names(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Team %1").arg(i);
    return names;
}

QPushButton* button_named(const QWidget* root, const QString& text)
{
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}
