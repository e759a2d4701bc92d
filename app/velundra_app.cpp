// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/velundra_app.h"

#include "app/answer_menu.h"
#include "app/buzzer_setup.h"
#include "app/contest_menu.h"
#include "app/editor_menu.h"
#include "app/hall_cues.h"
#include "app/load_check.h"
#include "app/media_menu.h"
#include "app/projector_menu.h"
#include "app/question_source.h"
#include "app/recovery_prompts.h"
#include "app/team_setup.h"
#include "app/termination.h"
#include "buzzers/buzzer_check.h"
#include "buzzers/keyboard.h"
#include "buzzers/settings.h"
#if VELUNDRA_PHONES
#include "app/browser_screen.h"
#include "app/phone_menu.h"
#include "app/screen_menu.h"
#include "buzzers/phone_answers.h"
#include "buzzers/phone_buzzers.h"
#include "net/hall_port.h"
#endif
#include "quiz/recovery.h"
#include "quiz/scheduler.h"
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/hall_view.h"
#include "screens/question_group.h"
#include "screens/question_media.h"
#include "screens/style.h"
#include "screens/system_group.h"
#include "screens/widgets.h"
#include "sound/clip_player.h"
#include "sound/cue_player.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

void VelundraApp::prepare_toolkit()
{
    ::prepare_toolkit();
}

AppServices VelundraApp::resolved(AppServices given, OwnServices& own)
{
    if (!given.dialogs) given.dialogs = (own.dialogs = std::make_unique<QtDialogs>()).get();
    if (!given.scheduler) given.scheduler = (own.scheduler = std::make_unique<QtScheduler>()).get();
    if (!given.cues) given.cues = (own.cues = std::make_unique<CuePlayer>()).get();
    if (!given.clips) given.clips = (own.clips = std::make_unique<ClipPlayer>()).get();
    // One settings file for the controllers' buttons, the serial box and the contest's rules.
    if (!given.controllers.settings)
        given.controllers.settings = (own.settings = buzzer_settings()).get();
    if (given.state_dir.isEmpty()) given.state_dir = RecoveryFile::user_directory();
    if (given.documents_dir.isEmpty())
        given.documents_dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return given;
}

VelundraApp::VelundraApp(AppServices services, QString question_file)
    : services_(resolved(std::move(services), own_))
    , writer_(services_.disk)
    , countdown_(*services_.scheduler)
    , history_(std::make_unique<History>(quiz_, countdown_, services_.wall_clock))
    , questions_(
          std::make_unique<QuestionSource>(quiz_, *services_.dialogs, std::move(question_file)))
    , desk_(quiz_, press_clock_)
    , router_(desk_)
{
    // An answer's time is on the history's clock; the round's countdown is the contest's.
    quiz_.round().set_wall_clock(services_.wall_clock);
    quiz_.round().use_countdown(countdown_);
}

VelundraApp::~VelundraApp() = default;

bool VelundraApp::start()
{
    Dialogs& dialogs = *services_.dialogs;
    const bool sound = services_.cues->open_output();
    recovery_ = std::make_unique<RecoveryFile>(services_.state_dir, &writer_);
    report_recovery_unkept(*recovery_, dialogs);
    // "Pemulihan" comes before any question file is read or chosen: a resumed quiz goes on with
    // the questions it ran on, whatever the command line names.
    const std::optional<recovery::Record> resumed = ask_to_resume(*recovery_, dialogs);
    if (resumed && !resumed->question_file.isEmpty())
        questions_->load_for_resume(resumed->question_file);
    else
        questions_->load_at_start();
    const bool restored = resumed && quiz_.restore(resumed->quiz);
    if (resumed && !restored) recovery_->start_afresh();
    if (!restored) {
        // A new contest is played by the rules the last one was set up with.
        quiz_.set_rules(ContestMenu::saved_rules(*services_.controllers.settings));
        if (!ask_teams(quiz_, dialogs)) return false;
    }
    keep_history(restored);
    // From the teams on, every change the operator makes is on disk, with the file that its
    // questions come from.
    recovery_->set_question_file(questions_->question_file());
    recovery_->save(quiz_.snapshot());
    QObject::connect(&quiz_, &Quiz::snapshotChanged, &quiz_,
                     [this] { recovery_->save(quiz_.snapshot()); });
    questions_->on_file_changed([this](const QString& path) {
        recovery_->set_question_file(path);
        recovery_->save(quiz_.snapshot());
    });

    control_panel_ = std::make_unique<ControlPanel>(quiz_, countdown_, dialogs);
    ControlPanel& panel = *control_panel_;
    questions_->add_to(panel);
    QObject::connect(&panel.system_group(), &SystemGroup::resetAsked, &desk_, &BuzzerDesk::reset);
    QObject::connect(&panel, &ControlPanel::endedByOperator, &quiz_, [this] {
        recovery_->remove();
        if (journal_) {
            journal_->clear();
            journal_->flush();
        }
    });
    // An end asked from outside (SIGTERM) is a close from inside: with points in play the quiz
    // stays on disk to be resumed, and with none there is nothing to keep, as when the operator
    // closes the window.
    auto* ending = new TerminationRequests(&panel);
    QObject::connect(ending, &TerminationRequests::requested, &panel, [this] {
        if (quiz_.all_at_zero()) recovery_->remove();
        QCoreApplication::quit();
    });
    new RecoveryStatus(*recovery_, panel, dialogs);
    show_files_state();
    report_sound(sound);
    panel.show();
    hall_view_ = std::make_unique<HallView>(quiz_, countdown_);
    audience_window_ = new AudienceWindow(*hall_view_, &panel);
    audience_window_->show();
    new ProjectorMenu(panel, *audience_window_);
    QSettings* settings = services_.controllers.settings;
    new ContestMenu(quiz_, *history_, panel, *hall_view_, dialogs,
                    {services_.documents_dir, services_.disk, services_.wall_clock},
                    [settings] { return settings; });
    connect_rules();
    add_media();
    new AnswerMenu(quiz_, panel);

    // After the windows: a buzz lights its panel first, then loads its cue.
    new HallCues(quiz_, countdown_, *services_.cues, &panel);
    new KeyboardBuzzers(quiz_, router_, &panel);
    controllers_ = std::make_unique<ControllerBuzzers>(quiz_, router_, services_.controllers);
    if (!serial_options_.settings) serial_options_.settings = settings;
    serial_ = std::make_unique<SerialBuzzers>(quiz_, router_, serial_options_);
    // When the rules open the buzzers only while the countdown runs, the box hears when they open;
    // an answer round's countdown opens none.
    QObject::connect(&countdown_, &Countdown::runningChanged, serial_.get(), [this](bool running) {
        if (running && quiz_.rules().buzz_only_while_running && desk_.is_open())
            serial_->announce_open();
    });
    install_controller_buzzers(*controllers_, *serial_, quiz_, panel);
    add_phones(add_buzzer_check());
    // The audience window was shown last; the keys must start on the control panel.
    panel.raise();
    panel.activateWindow();
    panel.give_keys_back();
    return true;
}

// The history is kept beside the recovery file, by whichever Velundra keeps that; a resumed
// contest goes on with its own, a new one starts with none.
void VelundraApp::keep_history(bool resumed)
{
    if (!recovery_->in_use()) return;
    const QString path =
        QDir(QFileInfo(recovery_->path()).absolutePath()).filePath(QStringLiteral("history.jsonl"));
    journal_ = std::make_unique<HistoryJournal>(path, &writer_);
    if (resumed)
        history_->restore(history::from_journal(journal_->read(), quiz_.team_count()));
    else
        journal_->clear();
    HistoryJournal* journal = journal_.get();
    QObject::connect(history_.get(), &History::added, history_.get(),
                     [journal](const HistoryEvent& event) { journal->append(event); });
}

// "Bel hanya saat waktu berjalan" opens the desk while the countdown runs; "Waktu jawab": a buzz
// starts the countdown with the answer's time.
void VelundraApp::connect_rules()
{
    desk_.set_open(countdown_.running());
    QObject::connect(&countdown_, &Countdown::runningChanged, &desk_, &BuzzerDesk::set_open);
    QObject::connect(&quiz_, &Quiz::buzzedIn, &countdown_, [this] {
        const int seconds = quiz_.rules().answer_seconds;
        if (seconds <= 0) return;
        countdown_.stop_timer();
        countdown_.set_timer(seconds);
        countdown_.start_timer();
    });
}

// The pictures follow the bank on both windows; the clip plays on the cues' output.
void VelundraApp::add_media()
{
    auto* media = new QuestionMedia(quiz_, control_panel_.get());
    hall_view_->show_pictures_from(*media);
    control_panel_->question_group().show_media_from(*media, *services_.dialogs);
    auto* menu =
        new MediaMenu(quiz_, *media, *services_.clips, *control_panel_, *services_.dialogs);
    auto* check = new LoadCheck(quiz_, *media, *control_panel_);
    // The whole check starts first: it runs while the operator reads the load's warning.
    const auto loaded = [this, check, menu] {
        check->bank_loaded();
        menu->bank_loaded(questions_->warnings());
    };
    questions_->on_bank_replaced(loaded);
    loaded();
    new EditorMenu(quiz_, *questions_, *control_panel_, *services_.dialogs, *services_.clips,
                   services_.disk, [this] { return audience_window_->size(); });
}

// "Uji Bel": while it runs, every source's presses go to it, and the box's lamps step through.
BuzzerCheck& VelundraApp::add_buzzer_check()
{
    auto* check = new BuzzerCheck(control_panel_.get());
    router_.set_check(check);
    serial_->set_check(check);
    install_buzzer_check(*check, quiz_, *control_panel_, *audience_window_);
    return *check;
}

// The history is shown as the recovery file is, at the foot and in the strip, for as long as its
// writes fail; without a dialog, since a disk that fails one fails the other, whose dialog says
// it.
void VelundraApp::show_files_state()
{
    if (!journal_) return;
    ControlPanel* panel = control_panel_.get();
    const auto show = [panel](bool kept, const QString& problem) {
        using namespace style;
        panel->show_status(ControlPanel::Status::History,
                           kept ? QString() : text(TEXT_HISTORY_NOT_KEPT));
        panel->show_warning(ControlPanel::Warning::History,
                            kept ? QString() : text(TEXT_WARNING_HISTORY_WHY).arg(problem));
    };
    store::File& file = journal_->file();
    QObject::connect(&file, &store::File::keptChanged, panel, show);
    if (!file.kept()) show(false, file.problem());
}

HallPort* VelundraApp::hall_port() const
{
#if VELUNDRA_PHONES
    return hall_port_.get();
#else
    return nullptr;
#endif
}

void VelundraApp::add_phones([[maybe_unused]] BuzzerCheck& check)
{
#if VELUNDRA_PHONES
    hall_port_ = std::make_unique<HallPort>();
    HallPort& hall = *hall_port_;
    hall.set_link_host(PhoneBuzzers::hall_address());
    // Made at every start, in the program's language then.
    hall.set_answers([] {
        using phone_answers::answer;
        using phone_answers::Refusal;
        return HallServer::Answers{answer(Refusal::NoPage), answer(Refusal::OldLink),
                                   answer(Refusal::Full), answer(Refusal::BadRequest),
                                   answer(Refusal::TooLarge)};
    });
    QFile icon(QStringLiteral(":/icon/org.velundra.Velundra.png"));
    if (icon.open(QIODevice::ReadOnly)) hall.set_icon(icon.readAll().toStdString());
    auto* phones = new PhoneBuzzers(quiz_, router_, hall, services_.state_dir, control_panel_.get(),
                                    &writer_, services_.wall_clock);
    // On the phones' server and port.
    auto* screen = new BrowserScreen(hall, services_.state_dir, control_panel_.get(), &writer_);
    ControlPanel* panel = control_panel_.get();
    const auto show_kept = [panel](bool links, bool kept, const QString& problem) {
        panel->show_warning(links ? ControlPanel::Warning::PhoneLinks
                                  : ControlPanel::Warning::ScreenLink,
                            kept ? QString()
                                 : style::text(links ? style::TEXT_WARNING_PHONE_LINKS_WHY
                                                     : style::TEXT_WARNING_SCREEN_LINK_WHY)
                                       .arg(problem));
    };
    QObject::connect(
        phones, &PhoneBuzzers::keptChanged, panel,
        [show_kept](bool kept, const QString& problem) { show_kept(true, kept, problem); });
    QObject::connect(
        screen, &BrowserScreen::keptChanged, panel,
        [show_kept](bool kept, const QString& problem) { show_kept(false, kept, problem); });
    new PhoneMenu(quiz_, *phones, *screen, desk_, check, *control_panel_, *audience_window_,
                  *services_.dialogs);
    new ScreenMenu(*hall_view_, *screen, *control_panel_, *services_.dialogs);
#else
    QMenu* bel = control_panel_->menu(ControlPanel::Menu::Bel);
    if (!bel->isEmpty()) bel->addSeparator();
    QAction* missing = bel->addAction(style::text(style::TEXT_PHONES_MISSING));
    missing->setEnabled(false);
    QMenu* view = control_panel_->menu(ControlPanel::Menu::Tampilan);
    if (!view->isEmpty()) view->addSeparator();
    QAction* no_screen = view->addAction(style::text(style::TEXT_SCREEN_MISSING));
    no_screen->setEnabled(false);
#endif
}

// Said once, at the start: the quiz runs the same without sound, but the operator should know
// before the first buzz is silent.
void VelundraApp::report_sound(bool output_open)
{
    const QStringList missing = output_open ? services_.cues->missing_cues() : QStringList();
    if (!output_open)
        control_panel_->show_status(ControlPanel::Status::Sound,
                                    style::text(style::TEXT_NO_SOUND_DEVICE));
    else if (!missing.isEmpty())
        control_panel_->show_status(
            ControlPanel::Status::Sound,
            style::text(style::TEXT_CUES_MISSING).arg(missing.join(QStringLiteral(", "))));
}
