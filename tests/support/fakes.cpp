// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/fakes.h"

#include "app/editor_menu.h"
#include "app/load_check.h"
#include "buzzers/buzzer_check.h"
#if VELUNDRA_PHONES
#include "buzzers/phone_buzzers.h"
#endif
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/question_media.h"
#include "screens/screen_feed.h"

#include "quiz/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Starts the real program around substitutes for its dialogs, clock, sounds and folders. Both
// constructors first queue the answers that the start will ask for, then call start(), which fills
// in the services, creates the app and runs it. The queue must match the dialogs one for one, in
// order: recovery, file chooser, team count, team names. One answer too many or too few would
// shift those after it. Once the app runs, the accessors find its parts by type under the control
// panel.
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

// Reads the recovery file itself before the program does, to know which dialogs will come. With a
// usable record and choice 1, a given question file and two names, the queue is 1, 2 and the
// names; with choice 0 and the record's question file in place it is just 0.
AppFixture::AppFixture(const Restart& restart, const QStringList& names)
    : given_state(restart.state_dir)
    , disk(restart.disk)
{
    // "Pemulihan" comes first when it comes at all: for a file that can be used, or for the
    // one that "Mulai Baru" moved aside when no new quiz took its place.
    const QDir dir(given_state);
    QFileInfo kept(dir.filePath(QStringLiteral("recovery.json")));
    // A dangling link does not exist for Qt but is still a link, so it too keeps the previous file
    // from being considered.
    if (!kept.exists() && !kept.isSymLink())
        kept = QFileInfo(dir.filePath(QStringLiteral("recovery-previous.json")));
    QFile file(kept.filePath());
    std::optional<recovery::Record> left;
    // Links and unreadable content leave no record, and then no answer is queued for "Pemulihan".
    if (kept.isFile() && !kept.isSymLink() && file.open(QIODevice::ReadOnly))
        left = recovery::from_json(file.readAll()).record;
    if (left) dialogs.answer_integer(restart.choice);
    const bool resumed = left && restart.choice == 0;
    // A resumed quiz reads the file it ran on; when that is gone, the chooser is cancelled.
    if (resumed && !left->question_file.isEmpty()) {
        // A record that names no question file takes the other branch, where the file given for
        // this start decides.
        if (!QFileInfo(left->question_file).isFile()) dialogs.cancel();
    } else {
        cancel_chooser_if_asked(restart.question_file);
    }
    if (!resumed) dialogs.answer_teams(names);
    start(nullptr, nullptr, restart.question_file, {}, {});
}

void AppFixture::cancel_chooser_if_asked(const QString& question_file)
{
    // The name is relative, so the result depends on the working directory at the time of this
    // call.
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
    // The app gets a plain pointer. The fixture declares settings before app, so the app is
    // destroyed first and the pointer stays valid for it.
    controllers.settings = settings.get();
    controllers.hardware = false;
    AppServices services{&dialogs, scheduler_in_use ? scheduler_in_use : &scheduler,
                         cues_in_use ? cues_in_use : &cues, std::move(controllers)};
    services.state_dir = state_dir();
    services.documents_dir = documents.path();
    services.clips = clips_in_use ? clips_in_use : &clips;
    services.disk = disk;
    // Looks at wall_time at every call, so a test can set or change it while the program runs.
    services.wall_clock = [this] {
        return wall_time ? *wall_time : QDateTime::currentMSecsSinceEpoch();
    };
    app = std::make_unique<VelundraApp>(std::move(services), question_file);
    started = app->start();
    // After a failed start ui stays as it was made, so check started before using it.
    if (started) ui = Ui(app->control_panel(), app->audience_window());
#if VELUNDRA_PHONES
    // A test's phones are on this machine alone.
    if (PhoneBuzzers* phones = this->phones()) {
        phones->set_listen_address(QStringLiteral("127.0.0.1"));
        phones->set_link_host(QStringLiteral("127.0.0.1"));
    }
#endif
}

QString AppFixture::state_dir() const
{
    return given_state.isEmpty() ? own_state.path() : given_state;
}

AppFixture::~AppFixture() = default;

namespace {

// Searches the panel's whole tree of children and gives null when there is no app, no panel or no
// such object.
template <class T> T* on_panel(const std::unique_ptr<VelundraApp>& app)
{
    const ControlPanel* panel = app ? app->control_panel() : nullptr;
    return panel ? panel->findChild<T*>() : nullptr;
}

} // namespace

PhoneBuzzers* AppFixture::phones() const
{
#if VELUNDRA_PHONES
    // The header of this type is included only in a build with phones, so the search is compiled
    // only there.
    return on_panel<PhoneBuzzers>(app);
#else
    return nullptr;
#endif
}

QuestionMedia* AppFixture::media() const
{
    return on_panel<QuestionMedia>(app);
}

BuzzerCheck* AppFixture::buzzer_check() const
{
    return on_panel<BuzzerCheck>(app);
}

ScreenFeed* AppFixture::screen_feed() const
{
    return on_panel<ScreenFeed>(app);
}

EditorMenu* AppFixture::editor_menu() const
{
    return on_panel<EditorMenu>(app);
}

LoadCheck* AppFixture::load_check() const
{
    return on_panel<LoadCheck>(app);
}

// Counts in the fixture's own recorder, so it stays at 0 when the fixture was given another cue
// player.
int buzzes(const AppFixture& f)
{
    return f.cues.played.count(QStringLiteral("buzzer.wav"));
}
