#include "support/fakes.h"

#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/fit_label.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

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

int ScriptedDialogs::ask_choice(QWidget*, const QString& title, const QString& text,
                                const QString& detail, const QStringList& buttons, int,
                                int escape_button)
{
    asked.append({QStringLiteral("choice"), title, text, {}, {}, {}, buttons, detail});
    if (while_open) while_open();
    if (answers.isEmpty()) return escape_button;
    const Answer a = answers.dequeue();
    if (const auto* v = std::get_if<std::int64_t>(&a)) return static_cast<int>(*v);
    return escape_button;
}

std::optional<QString> ScriptedDialogs::choose_file(QWidget*, const QString& title,
                                                    const QString& directory, const QString& filter)
{
    asked.append({QStringLiteral("file"), title, directory, {}, {}, {}, {filter}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* t = std::get_if<QString>(&a)) return *t;
    return std::nullopt;
}

QList<ScriptedDialogs::Asked> ScriptedDialogs::warnings() const
{
    QList<Asked> found;
    for (const Asked& a : asked)
        if (a.kind == QLatin1String("warn")) found.append(a);
    return found;
}

bool RecordingCues::open_output()
{
    opened = true;
    return audible ? CuePlayer::open_output() : true;
}

QStringList RecordingCues::missing_cues() const
{
    return audible ? CuePlayer::missing_cues() : QStringList();
}

void RecordingCues::play(Cue cue)
{
    played.append(cue_file_name(cue));
    if (audible) CuePlayer::play(cue);
}

namespace {

template <class W> W* named(const QObject* root, const char* name)
{
    W* found = root->findChild<W*>(QString::fromLatin1(name));
    if (!found) qFatal("no widget named %s", name);
    return found;
}

} // namespace

Ui::Ui(const VelundraApp& app)
    : root(app.control_panel())
    , display_window(app.audience_window())
{
    lbl_info_display = named<QLabel>(display_window, "lbl_info_display");
    lbl_question_display = named<QLabel>(display_window, "lbl_question_display");
    lbl_answer_display = named<QLabel>(display_window, "lbl_answer_display");
    lbl_timer_display = named<QLabel>(display_window, "lbl_timer_display");
    btn_mode = named<QPushButton>(root, "btn_mode");
    lbl_q_counter = named<QLabel>(root, "lbl_q_counter");
    txt_q_operator = named<QPlainTextEdit>(root, "txt_q_operator");
    lbl_a_operator = named<QLabel>(root, "lbl_a_operator");
    entry_timer = named<QLineEdit>(root, "entry_timer");
    lbl_timer_control = named<QLabel>(root, "lbl_timer_control");
    score_frame = named<QWidget>(root, "score_frame");
    entry_info = named<QLineEdit>(root, "entry_info");
    for (int n = 1; n <= MAX_TEAMS; ++n) {
        auto* panel =
            display_window->findChild<QWidget*>(QStringLiteral("display_frame_%1").arg(n));
        auto* group = root->findChild<QGroupBox*>(QStringLiteral("team_frame_control_%1").arg(n));
        if (!panel || !group) break;
        display_frames << panel;
        display_labels_score << named<QLabel>(panel, "display_labels_score");
        display_labels_wager << named<QLabel>(panel, "display_labels_wager");
        team_frames_control << group;
        score_labels_control << named<QLabel>(group, "score_label_control");
        btn_wagers << named<QPushButton>(group, "btn_wager");
    }
}

QPushButton* Ui::button(const QString& caption) const
{
    return button_named(root, caption);
}

QPushButton* Ui::team_button(int team, const QString& caption) const
{
    return button_named(team_frames_control.value(team), caption);
}

QLabel* Ui::display_name(int team) const
{
    return display_frames.value(team)->findChild<QLabel*>(QStringLiteral("name"));
}

AppFixture::AppFixture(const QStringList& names, Scheduler* scheduler_in_use,
                       CuePlayer* cues_in_use)
{
    dialogs.answer_integer(names.size());
    for (const QString& name : names)
        dialogs.answer_text(name);
    app = std::make_unique<VelundraApp>(
        AppServices{&dialogs, scheduler_in_use ? scheduler_in_use : &scheduler,
                    cues_in_use ? cues_in_use : &cues});
    started = app->start();
    if (started) ui = Ui(*app);
}

AppFixture::~AppFixture() = default;

QStringList team_names(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Team %1").arg(i);
    return names;
}

QPushButton* button_named(const QWidget* root, const QString& text)
{
    if (!root) return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

QString whole_text(const QLabel* label)
{
    if (const auto* fitted = dynamic_cast<const FitLabel*>(label)) return fitted->full_text();
    return label->text();
}
