// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/velundra_app.h"

#include "app/buzzer_setup.h"
#include "buzzers/keyboard.h"
#if VELUNDRA_PHONES
#include "app/phone_menu.h"
#include "buzzers/phones.h"
#endif
#include "quiz/question_bank.h"
#include "quiz/recovery.h"
#include "quiz/scheduler.h"
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/language.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "sound/cue_player.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QStyleFactory>

#include <cstdio>
#include <exception>

namespace {

Scheduler& or_own(Scheduler* given, std::unique_ptr<Scheduler>& own)
{
    if (given) return *given;
    own = std::make_unique<QtScheduler>();
    return *own;
}

} // namespace

void VelundraApp::prepare_toolkit()
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The dialogs and the text fields use the application's font: emoji typed there show too.
    QApplication::setFont(with_emoji_fallback(QApplication::font()));
    if (!use_indonesian())
        std::fprintf(stderr, "velundra: the Indonesian translation could not be loaded\n");
}

VelundraApp::VelundraApp(AppServices services, QString question_file)
    : dialogs_(services.dialogs)
    , scheduler_(&or_own(services.scheduler, own_scheduler_))
    , cues_(services.cues)
    , question_file_(std::move(question_file))
    , controller_options_(std::move(services.controllers))
    , state_dir_(services.state_dir)
    , countdown_(*scheduler_)
    , presses_(quiz_, press_clock_)
{
    if (!dialogs_) dialogs_ = (own_dialogs_ = std::make_unique<QtDialogs>()).get();
    if (!cues_) cues_ = (own_cues_ = std::make_unique<CuePlayer>()).get();
}

// The recovery writer may still be telling the control panel how it fares: that ends first.
VelundraApp::~VelundraApp()
{
    if (recovery_) recovery_->on_kept_changed({});
}

bool VelundraApp::start()
{
    const bool sound = cues_->open_output();
    load_questions();
    recovery_ = std::make_unique<RecoveryFile>(state_dir_.isEmpty() ? RecoveryFile::user_directory()
                                                                    : state_dir_);
    if (!resume_left_over() && !setup_teams_data()) return false;
    // From the teams on, every change the operator makes is on disk.
    recovery_->save(quiz_.snapshot());
    QObject::connect(&quiz_, &Quiz::snapshotChanged, &quiz_,
                     [this] { recovery_->save(quiz_.snapshot()); });

    control_panel_ = std::make_unique<ControlPanel>(quiz_, countdown_, *dialogs_);
    control_panel_->set_question_file(question_file_);
    QObject::connect(control_panel_.get(), &ControlPanel::endedByOperator, &quiz_,
                     [this] { recovery_->remove(); });
    show_recovery_state();
    report_sound(sound);
    control_panel_->show();
    audience_window_ = new AudienceWindow(quiz_, countdown_, control_panel_.get());
    audience_window_->show();
    connect_view_menu();

    // After the windows: a buzz lights its panel first, then loads its cue.
    connect_cues();
    keys_ = new KeyboardBuzzers(quiz_, presses_, control_panel_.get());
    controllers_ = std::make_unique<ControllerBuzzers>(quiz_, presses_, controller_options_);
    install_controller_buzzers(*controllers_, quiz_, *control_panel_);
    add_phones();
    // The audience window was shown last; the keys must start on the control panel.
    control_panel_->raise();
    control_panel_->activateWindow();
    control_panel_->give_keys_back();
    return true;
}

void VelundraApp::add_phones()
{
#if VELUNDRA_PHONES
    phones_ = new PhoneBuzzers(quiz_, presses_, control_panel_.get());
    new PhoneMenu(quiz_, *phones_, *control_panel_, *audience_window_, *dialogs_);
#else
    QMenu* bel = control_panel_->menu(ControlPanel::Menu::Bel);
    if (!bel->isEmpty()) bel->addSeparator();
    QAction* missing = bel->addAction(style::text(style::TEXT_PHONES_MISSING));
    missing->setEnabled(false);
#endif
}

// The writer tells from its own thread; the panel shows it on the event loop.
void VelundraApp::show_recovery_state()
{
    ControlPanel* panel = control_panel_.get();
    recovery_->on_kept_changed([panel](bool kept) {
        QMetaObject::invokeMethod(
            panel,
            [panel, kept] {
                panel->show_status(ControlPanel::Status::Recovery,
                                   kept ? QString() : style::text(style::TEXT_RECOVERY_NOT_KEPT));
            },
            Qt::QueuedConnection);
    });
}

// Said once, at the start: the quiz runs the same without sound, but the operator should know
// before the first buzz is silent.
void VelundraApp::report_sound(bool output_open)
{
    const QStringList missing = output_open ? cues_->missing_cues() : QStringList();
    if (!output_open)
        control_panel_->show_status(ControlPanel::Status::Sound,
                                    style::text(style::TEXT_NO_SOUND_DEVICE));
    else if (!missing.isEmpty())
        control_panel_->show_status(
            ControlPanel::Status::Sound,
            style::text(style::TEXT_CUES_MISSING).arg(missing.join(QStringLiteral(", "))));
}

// The file named on the command line, else soal.json in the working directory, else one the
// operator chooses. Cancelling the choice leaves soal.json, whose notice says it is missing.
void VelundraApp::load_questions()
{
    QString path = question_file_;
    if (path.isEmpty()) {
        path = QDir::current().filePath(QStringLiteral("soal.json"));
        if (!QFileInfo::exists(path)) {
            const auto chosen =
                dialogs_->choose_file(nullptr, style::text(style::TITLE_CHOOSE_FILE),
                                      QDir::homePath(), style::text(style::FILTER_QUESTION_FILES));
            if (chosen) path = *chosen;
        }
    }
    question_file_ = QFileInfo(path).absoluteFilePath();
    quiz_.set_questions(load_question_file(question_file_).bank());
}

bool VelundraApp::resume_left_over()
{
    std::optional<QuizSnapshot> left = recovery_->take_left_over();
    if (!left) return false;
    using namespace style;
    // Going on is the default and what closing the question does: nothing is lost by a slip.
    const int chosen =
        dialogs_->ask_choice(nullptr, text(TITLE_RESUME), text(TEXT_RESUME).arg(left->names.size()),
                             QString(), {text(TEXT_RESUME_YES), text(TEXT_RESUME_NO)}, 0, 0);
    if (chosen == 0 && quiz_.restore(*left)) return true;
    recovery_->remove();
    return false;
}

bool VelundraApp::setup_teams_data()
{
    try {
        const auto count = dialogs_->ask_integer(
            nullptr, QStringLiteral("Setup Awal"),
            QStringLiteral("Berapa jumlah Tim yang bertanding?"), 3, MIN_TEAMS, MAX_TEAMS);
        if (!count || *count < MIN_TEAMS || *count > MAX_TEAMS) return false;
        QList<Team> teams;
        for (int n = 1; n <= *count; ++n) {
            const auto entered =
                dialogs_->ask_text(nullptr, QStringLiteral("Nama Tim"),
                                   QStringLiteral("Masukkan Nama Tim %1 (Misal: SMA 1):").arg(n));
            teams.append(make_team(n, entered.value_or(QString())));
        }
        quiz_.set_teams(std::move(teams));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velundra: team setup failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "velundra: team setup failed\n");
    }
    return false;
}

// The projector's actions: the control panel holds the menu, the audience window does the work.
void VelundraApp::connect_view_menu()
{
    QMenu* view = control_panel_->menu(ControlPanel::Menu::Tampilan);
    QAction* full = view->addAction(style::text(style::TEXT_FULL_SCREEN));
    full->setCheckable(true);
    full->setShortcut(QKeySequence(Qt::Key_F11));
    QObject::connect(full, &QAction::toggled, audience_window_, &AudienceWindow::set_full_screen);
    QObject::connect(audience_window_, &AudienceWindow::fullScreenChanged, full,
                     &QAction::setChecked);
    QAction* next = view->addAction(style::text(style::TEXT_NEXT_SCREEN));
    next->setShortcut(QKeySequence(Qt::Key_F10));
    QObject::connect(next, &QAction::triggered, audience_window_,
                     &AudienceWindow::move_to_next_screen);
    ControlPanel* panel = control_panel_.get();
    QObject::connect(audience_window_, &AudienceWindow::onlyOneScreen, panel, [panel](bool only) {
        panel->show_status(ControlPanel::Status::Projector,
                           only ? style::text(style::TEXT_ONLY_ONE_SCREEN) : QString());
    });
}

void VelundraApp::connect_cues()
{
    CuePlayer* cues = cues_;
    auto play = [cues](Cue cue) { return [cues, cue] { cues->play(cue); }; };
    QObject::connect(&quiz_, &Quiz::buzzedIn, &quiz_, play(Cue::Buzzer));
    QObject::connect(&quiz_, &Quiz::answerJudged, &quiz_, [cues](int, bool is_correct) {
        cues->play(is_correct ? Cue::Correct : Cue::Wrong);
    });
    QObject::connect(&quiz_, &Quiz::modeToggled, &quiz_, play(Cue::Switch));
    QObject::connect(&quiz_, &Quiz::questionShown, &quiz_, play(Cue::Switch));
    QObject::connect(&quiz_, &Quiz::answerShown, &quiz_, play(Cue::Switch));
    QObject::connect(&countdown_, &Countdown::expired, &countdown_, play(Cue::Buzzer));
}
