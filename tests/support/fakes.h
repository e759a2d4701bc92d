#pragma once

#include "app/dialogs.h"
#include "app/scheduler.h"
#include "app/velundra_app.h"
#include "sound/cue_player.h"

#include <QMainWindow>
#include <QPushButton>
#include <QQueue>
#include <QStringList>

#include <memory>
#include <variant>

// Answers every dialog from a script and remembers what was asked.
class ScriptedDialogs final : public Dialogs {
public:
    struct Cancel {};
    using Answer = std::variant<Cancel, std::int64_t, QString>;

    struct Asked {
        QString kind; // "integer", "text" or "warn"
        QString title;
        QString prompt;
        std::optional<std::int64_t> initial;
        std::optional<std::int64_t> minimum;
        std::optional<std::int64_t> maximum;
    };

    void answer(Answer a) { answers.enqueue(std::move(a)); }
    void answer_integer(std::int64_t v) { answer(v); }
    void answer_text(const QString& t) { answer(t); }
    void cancel() { answer(Cancel{}); }

    std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                            const QString& prompt,
                                            std::optional<std::int64_t> initial,
                                            std::optional<std::int64_t> minimum,
                                            std::optional<std::int64_t> maximum) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& prompt) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;

    QQueue<Answer> answers;
    QList<Asked> asked;
    // Runs while a dialog "is open", as the event loop would (countdown ticks, for example).
    std::function<void()> while_open;
};

// A clock that moves only when told to, firing the pending callback when its deadline passes.
class FakeScheduler final : public Scheduler {
public:
    TimePoint now() const override { return now_; }
    void call_at(TimePoint deadline, std::function<void()> callback) override;
    void cancel() override;
    bool pending() const override { return static_cast<bool>(callback_); }

    void advance(std::chrono::milliseconds by);
    TimePoint deadline() const { return deadline_; }
    int scheduled_count = 0;

private:
    TimePoint now_{std::chrono::hours(1)};
    TimePoint deadline_{};
    std::function<void()> callback_;
};

// Records every cue asked for; forwards to the real player when `audible` is set.
class RecordingCues final : public CuePlayer {
public:
    bool open_output() override;
    void play(const QString& filename) override;

    QStringList played;
    bool audible = false;
    bool opened = false;
};

// A running application with the given team names, started through the real constructor.
struct AppFixture {
    // A scheduler or player given here replaces the fixture's fake one.
    explicit AppFixture(const QStringList& names, Scheduler* scheduler_in_use = nullptr,
                        CuePlayer* cues_in_use = nullptr);
    ~AppFixture();

    ScriptedDialogs dialogs;
    FakeScheduler scheduler;
    RecordingCues cues;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<VelundraApp> app;
};

QStringList team_names(int count);

// The button inside root that reads text, or null.
QPushButton* button_named(const QWidget* root, const QString& text);
Q_DECLARE_METATYPE(ScriptedDialogs::Answer)
