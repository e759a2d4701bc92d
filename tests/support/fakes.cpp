// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/fakes.h"

#if VELUNDRA_PHONES
#include "net/hall_port.h"
#endif
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/fit_label.h"

#include "quiz/recovery.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWindow>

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

void ScriptedDialogs::show_picture(QWidget*, const QString& title, const QImage& image)
{
    asked.append({QStringLiteral("picture"),
                  title,
                  QStringLiteral("%1x%2").arg(image.width()).arg(image.height()),
                  {},
                  {},
                  {}});
    if (while_open) while_open();
}

int ScriptedDialogs::ask_choice(QWidget*, const QString& title, const QString& text,
                                const QString& detail, const QStringList& buttons,
                                int default_button, int escape_button)
{
    asked.append({QStringLiteral("choice"), title, text, default_button, {}, {}, buttons, detail});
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

std::optional<QString> ScriptedDialogs::choose_save_file(QWidget*, const QString& title,
                                                         const QString& suggested,
                                                         const QString& filter)
{
    asked.append({QStringLiteral("save"), title, suggested, {}, {}, {}, {filter}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* t = std::get_if<QString>(&a)) return *t;
    return std::nullopt;
}

std::optional<ContestRules> ScriptedDialogs::ask_rules(QWidget*, const ContestRules& current)
{
    asked.append({QStringLiteral("rules"), current.name, {}, {}, {}, {}, {}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* r = std::get_if<ContestRules>(&a)) return *r;
    return std::nullopt;
}

void ScriptedDialogs::answer_teams(const QStringList& names)
{
    answer_integer(names.size());
    for (const QString& name : names)
        answer_text(name);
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

ClipPlayer::Outcome RecordingClips::play(const QString& path)
{
    played.append(path);
    playing_ = true;
    return Outcome::Playing;
}

void RecordingClips::stop()
{
    ++stops;
    playing_ = false;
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
    lbl_buzz_control = named<QLabel>(root, "lbl_buzz_control");
    lbl_late_control = named<QLabel>(root, "lbl_late_control");
    lbl_last_control = named<QLabel>(root, "lbl_last_control");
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

QString Ui::status(ControlPanel::Status slot) const
{
    auto* label = root->findChild<QLabel*>(QStringLiteral("status_%1").arg(int(slot)));
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

QString Ui::warning(ControlPanel::Warning slot) const
{
    static const char* const names[] = {"warning_recovery", "warning_controllers", "warning_phones",
                                        "warning_serial"};
    auto* line = root->findChild<FitLabel*>(QString::fromLatin1(names[int(slot)]));
    return line && line->isVisibleTo(root) ? line->full_text() : QString();
}

QAction* Ui::action(const char* name) const
{
    auto* found = root->findChild<QAction*>(QString::fromLatin1(name));
    if (!found) qFatal("no action %s", name);
    return found;
}

AppFixture::AppFixture(const QStringList& names, Scheduler* scheduler_in_use,
                       CuePlayer* cues_in_use, const QString& question_file,
                       const QString& settings_file, ControllerOptions controllers,
                       ClipPlayer* clips_in_use)
{
    cancel_chooser_if_asked(question_file);
    dialogs.answer_teams(names);
    start(scheduler_in_use, cues_in_use, question_file, settings_file, std::move(controllers),
          clips_in_use);
}

AppFixture::AppFixture(const Restart& restart, const QStringList& names)
    : given_state(restart.state_dir)
    , disk(restart.disk)
{
    // "Pemulihan" comes first when it comes at all: for a file that can be used, or for the
    // one that "Mulai Baru" moved aside when no new quiz took its place.
    const QDir dir(given_state);
    QFileInfo kept(dir.filePath(QStringLiteral("recovery.json")));
    if (!kept.exists() && !kept.isSymLink())
        kept = QFileInfo(dir.filePath(QStringLiteral("recovery-previous.json")));
    QFile file(kept.filePath());
    std::optional<recovery::Record> left;
    if (kept.isFile() && !kept.isSymLink() && file.open(QIODevice::ReadOnly))
        left = recovery::from_json(file.readAll()).record;
    if (left) dialogs.answer_integer(restart.choice);
    const bool resumed = left && restart.choice == 0;
    // A resumed quiz reads the file it ran on; when that is gone, the chooser is cancelled.
    if (resumed && !left->question_file.isEmpty()) {
        if (!QFileInfo(left->question_file).isFile()) dialogs.cancel();
    } else {
        cancel_chooser_if_asked(restart.question_file);
    }
    if (!resumed) dialogs.answer_teams(names);
    start(nullptr, nullptr, restart.question_file, {}, {});
}

void AppFixture::cancel_chooser_if_asked(const QString& question_file)
{
    if (question_file.isEmpty() && !QFileInfo::exists(QStringLiteral("soal.json")))
        dialogs.cancel();
}

void AppFixture::start(Scheduler* scheduler_in_use, CuePlayer* cues_in_use,
                       const QString& question_file, const QString& settings_file,
                       ControllerOptions controllers, ClipPlayer* clips_in_use)
{
    if (given_state.isEmpty() && !own_state.isValid()) qFatal("no temporary state directory");
    settings = std::make_unique<QSettings>(
        settings_file.isEmpty() ? settings_dir.filePath(QStringLiteral("velundra.conf"))
                                : settings_file,
        QSettings::IniFormat);
    controllers.settings = settings.get();
    controllers.hardware = false;
    AppServices services{&dialogs, scheduler_in_use ? scheduler_in_use : &scheduler,
                         cues_in_use ? cues_in_use : &cues, std::move(controllers)};
    services.state_dir = state_dir();
    services.documents_dir = documents.path();
    services.clips = clips_in_use ? clips_in_use : &clips;
    services.disk = disk;
    services.wall_clock = [this] {
        return wall_time ? *wall_time : QDateTime::currentMSecsSinceEpoch();
    };
    app = std::make_unique<VelundraApp>(std::move(services), question_file);
    started = app->start();
    if (started) ui = Ui(*app);
#if VELUNDRA_PHONES
    // A test's phones are on this machine alone.
    if (HallPort* hall = app->hall_port()) {
        hall->set_listen_address(QStringLiteral("127.0.0.1"));
        hall->set_link_host(QStringLiteral("127.0.0.1"));
    }
#endif
}

QString AppFixture::state_dir() const
{
    return given_state.isEmpty() ? own_state.path() : given_state;
}

AppFixture::~AppFixture() = default;

namespace {

// Every settings file that a test program opens by default lies in a directory of its own, made
// before anything can read the user's.
struct PrivateSettings {
    PrivateSettings()
    {
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, dir.path());
    }
    QTemporaryDir dir;
};
const PrivateSettings private_settings;

} // namespace

ControllerOptions virtual_controllers()
{
    ControllerOptions options;
    options.hardware = false;
    return options;
}

QStringList team_names(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Team %1").arg(i);
    return names;
}

void settle_layout(QWidget* window)
{
    const auto places = [window] {
        QList<QRect> all;
        for (const QWidget* widget : window->findChildren<QWidget*>())
            all << QRect(widget->mapTo(window, QPoint()), widget->size());
        return all;
    };
    // A turn in which a request only climbs one level moves nothing: the layout is at rest
    // once nothing moved for more turns than a window has levels.
    constexpr int still_turns = 10;
    QList<QRect> before = places();
    for (int turn = 0, still = 0; turn < 200; ++turn) {
        QCoreApplication::processEvents();
        QList<QRect> now = places();
        still = now == before ? still + 1 : 0;
        if (still == still_turns) return;
        before = std::move(now);
    }
    qFatal("the layout of %s does not come to rest", qPrintable(window->objectName()));
}

QPushButton* button_named(const QWidget* root, const QString& text)
{
    if (!root) return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

QStringList out_of_view(const QMainWindow* panel)
{
    QStringList hidden;
    for (const QScrollArea* scroll : panel->findChildren<QScrollArea*>())
        for (const QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
            if (bar->isVisibleTo(panel))
                hidden << QStringLiteral("a scroll bar of %1").arg(scroll->objectName());
    const QWidget* body = panel->centralWidget();
    for (const QWidget* control : body->findChildren<QWidget*>()) {
        const bool operated = qobject_cast<const QAbstractButton*>(control) ||
                              qobject_cast<const QLineEdit*>(control) ||
                              qobject_cast<const QPlainTextEdit*>(control);
        if (!operated || control->window() != panel || !control->isVisibleTo(panel)) continue;
        const QRect at(control->mapTo(panel, QPoint()), control->size());
        const QRect in_body(body->mapTo(panel, QPoint()), body->size());
        if (in_body.contains(at) && control->visibleRegion().boundingRect() == control->rect())
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        const auto* line = qobject_cast<const QLineEdit*>(control);
        const QString name = button ? button->text() : line ? line->text() : control->objectName();
        hidden << QStringLiteral("\"%1\" at %2,%3 %4x%5")
                      .arg(name.left(40))
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height());
    }
    return hidden;
}

bool close_from_window_manager(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify() keeps the event spontaneous; sendEvent() would clear the mark.
    QCoreApplication::instance()->notify(handle, &event);
    return event.isAccepted();
}

QString whole_text(const QLabel* label)
{
    if (const auto* fitted = dynamic_cast<const FitLabel*>(label)) return fitted->full_text();
    return label->text();
}
