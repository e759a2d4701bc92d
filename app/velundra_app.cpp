// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/velundra_app.h"

#include "app/buzzer_setup.h"
#include "app/contest_menu.h"
#include "app/media_menu.h"
#include "app/question_source.h"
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
#include "screens/language.h"
#include "screens/panel_text.h"
#include "screens/question_group.h"
#include "screens/question_media.h"
#include "screens/style.h"
#include "screens/system_group.h"
#include "screens/widgets.h"
#include "sound/clip_player.h"
#include "sound/cue_player.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>

#include <cstdio>
#include <exception>

namespace {

// The scheduler given, or, when none was, one of its own on Qt's timers.
Scheduler& own_unless_given(Scheduler* given, std::unique_ptr<Scheduler>& own)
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
    , scheduler_(&own_unless_given(services.scheduler, own_scheduler_))
    , cues_(services.cues)
    , clips_(services.clips)
    , controller_options_(std::move(services.controllers))
    , state_dir_(services.state_dir)
    , documents_dir_(services.documents_dir)
    , disk_(services.disk)
    , wall_clock_(std::move(services.wall_clock))
    , countdown_(*scheduler_)
    , history_(std::make_unique<History>(quiz_, countdown_, wall_clock_))
    , desk_(quiz_, press_clock_)
{
    if (!dialogs_) dialogs_ = (own_dialogs_ = std::make_unique<QtDialogs>()).get();
    if (!cues_) cues_ = (own_cues_ = std::make_unique<CuePlayer>()).get();
    if (!clips_) clips_ = (own_clips_ = std::make_unique<ClipPlayer>()).get();
    questions_ = std::make_unique<QuestionSource>(quiz_, *dialogs_, std::move(question_file));
}

VelundraApp::~VelundraApp() = default;

bool VelundraApp::start()
{
    const bool sound = cues_->open_output();
    recovery_ = std::make_unique<RecoveryFile>(
        state_dir_.isEmpty() ? RecoveryFile::user_directory() : state_dir_, disk_);
    report_recovery_unkept();
    // "Pemulihan" comes before any question file is read or chosen: a resumed quiz goes on with
    // the questions it ran on, whatever the command line names.
    const std::optional<recovery::Record> resumed = left_over_to_resume();
    if (resumed && !resumed->question_file.isEmpty())
        questions_->load_for_resume(resumed->question_file);
    else
        questions_->load_at_start();
    const bool restored = resumed && quiz_.restore(resumed->quiz);
    if (resumed && !restored) recovery_->start_afresh();
    if (!restored) {
        // A new contest is played by the rules the last one was set up with.
        if (QSettings* kept = settings()) quiz_.set_rules(ContestMenu::saved_rules(*kept));
        if (!setup_teams_data()) return false;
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

    control_panel_ = std::make_unique<ControlPanel>(quiz_, countdown_, *dialogs_);
    questions_->add_to(*control_panel_);
    QObject::connect(&control_panel_->system_group(), &SystemGroup::resetAsked, &desk_,
                     &BuzzerDesk::reset);
    QObject::connect(control_panel_.get(), &ControlPanel::endedByOperator, &quiz_, [this] {
        recovery_->remove();
        if (journal_) {
            journal_->clear();
            journal_->flush();
        }
    });
    // An end asked from outside (SIGTERM) is a close from inside: with points in play the quiz
    // stays on disk to be resumed, and with none there is nothing to keep, as when the operator
    // closes the window.
    auto* ending = new TerminationRequests(control_panel_.get());
    QObject::connect(ending, &TerminationRequests::requested, control_panel_.get(), [this] {
        if (quiz_.all_at_zero()) recovery_->remove();
        QCoreApplication::quit();
    });
    show_recovery_state();
    report_sound(sound);
    control_panel_->show();
    audience_window_ = new AudienceWindow(quiz_, countdown_, control_panel_.get());
    audience_window_->show();
    connect_view_menu();
    if (documents_dir_.isEmpty())
        documents_dir_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    contest_menu_ =
        new ContestMenu(quiz_, *history_, *control_panel_, *audience_window_, *dialogs_,
                        {documents_dir_, disk_, wall_clock_}, [this] { return settings(); });
    connect_rules();
    add_media();

    // After the windows: a buzz lights its panel first, then loads its cue.
    connect_cues();
    keys_ = new KeyboardBuzzers(quiz_, desk_, control_panel_.get());
    controllers_ = std::make_unique<ControllerBuzzers>(quiz_, desk_, controller_options_);
    if (!serial_options_.settings) serial_options_.settings = controller_options_.settings;
    serial_ = std::make_unique<SerialBuzzers>(quiz_, desk_, serial_options_);
    // When the rules open the buzzers only while the countdown runs, the box hears when they open.
    QObject::connect(&countdown_, &Countdown::runningChanged, serial_.get(), [this](bool running) {
        if (running && quiz_.rules().buzz_only_while_running) serial_->announce_open();
    });
    install_controller_buzzers(*controllers_, *serial_, quiz_, *control_panel_);
    add_buzzer_check();
    add_phones();
    // The audience window was shown last; the keys must start on the control panel.
    control_panel_->raise();
    control_panel_->activateWindow();
    control_panel_->give_keys_back();
    return true;
}

QSettings* VelundraApp::settings()
{
    if (controller_options_.settings) return controller_options_.settings;
    if (!own_settings_) own_settings_ = buzzer_settings();
    return own_settings_.get();
}

// The history is kept beside the recovery file, by whichever Velundra keeps that; a resumed
// contest goes on with its own, a new one starts with none.
void VelundraApp::keep_history(bool resumed)
{
    if (!recovery_->in_use()) return;
    const QString path =
        QDir(QFileInfo(recovery_->path()).absolutePath()).filePath(QStringLiteral("history.jsonl"));
    journal_ = std::make_unique<HistoryJournal>(path);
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
    media_ = new QuestionMedia(quiz_, control_panel_.get());
    audience_window_->show_pictures_from(*media_);
    control_panel_->question_group().show_media_from(*media_, *dialogs_);
    media_menu_ = new MediaMenu(quiz_, *media_, *clips_, *control_panel_, *dialogs_);
    questions_->on_bank_replaced([this] { media_menu_->bank_loaded(); });
    media_menu_->bank_loaded();
}

void VelundraApp::add_buzzer_check()
{
    check_ = new BuzzerCheck(control_panel_.get());
    keys_->set_check(check_);
    controllers_->set_check(check_);
    serial_->set_check(check_);
    install_buzzer_check(*check_, quiz_, *control_panel_, *audience_window_);
}

ScreenFeed* VelundraApp::screen_feed() const
{
#if VELUNDRA_PHONES
    return screen_menu_ ? &screen_menu_->feed() : nullptr;
#else
    return nullptr;
#endif
}

void VelundraApp::add_phones()
{
#if VELUNDRA_PHONES
    hall_port_ = std::make_unique<HallPort>();
    hall_port_->set_link_host(PhoneBuzzers::hall_address());
    // Made at every start, in the program's language then.
    hall_port_->set_answers([] {
        using phone_answers::answer;
        using phone_answers::Refusal;
        return HallServer::Answers{answer(Refusal::NoPage), answer(Refusal::OldLink),
                                   answer(Refusal::Full), answer(Refusal::BadRequest),
                                   answer(Refusal::TooLarge)};
    });
    QFile icon(QStringLiteral(":/icon/org.velundra.Velundra.png"));
    if (icon.open(QIODevice::ReadOnly)) hall_port_->set_icon(icon.readAll().toStdString());
    const QString state_dir = state_dir_.isEmpty() ? RecoveryFile::user_directory() : state_dir_;
    phones_ = new PhoneBuzzers(quiz_, desk_, *hall_port_, state_dir, control_panel_.get());
    phones_->set_check(check_);
    // On the phones' server and port.
    screen_ = new BrowserScreen(*hall_port_, state_dir, control_panel_.get());
    new PhoneMenu(quiz_, *phones_, *screen_, desk_, *check_, *control_panel_, *audience_window_,
                  *dialogs_);
    screen_menu_ =
        new ScreenMenu(quiz_, countdown_, *audience_window_, *screen_, *control_panel_, *dialogs_);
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

void VelundraApp::show_recovery_state()
{
    QObject::connect(
        recovery_.get(), &RecoveryFile::keptChanged, control_panel_.get(),
        [this](bool kept, const QString& problem) { recovery_kept_changed(kept, problem); });
    if (!recovery_->kept())
        control_panel_->show_status(ControlPanel::Status::Recovery,
                                    style::text(style::TEXT_RECOVERY_NOT_KEPT));
}

// The foot says it for as long as it lasts; the warning says it once, as it begins, since from
// then on a crash would lose what the operator does.
void VelundraApp::recovery_kept_changed(bool kept, const QString& problem)
{
    using namespace style;
    control_panel_->show_status(ControlPanel::Status::Recovery,
                                kept ? QString() : text(TEXT_RECOVERY_NOT_KEPT));
    control_panel_->show_warning(ControlPanel::Warning::Recovery,
                                 kept ? QString()
                                 : problem.isEmpty()
                                     ? text(TEXT_WARNING_RECOVERY)
                                     : text(TEXT_WARNING_RECOVERY_WHY).arg(problem));
    if (kept) return;
    dialogs_->warn(control_panel_.get(), text(TITLE_RESUME),
                   text(TEXT_RECOVERY_WRITE_FAILED).arg(problem));
    control_panel_->give_keys_back();
}

void VelundraApp::report_recovery_unkept()
{
    using namespace style;
    switch (recovery_->held()) {
    case RecoveryFile::Held::Here:
        return;
    case RecoveryFile::Held::ByAnother:
        dialogs_->warn(nullptr, text(TITLE_RESUME), text(TEXT_RECOVERY_HELD));
        return;
    case RecoveryFile::Held::NoDirectory:
        dialogs_->warn(nullptr, text(TITLE_RESUME),
                       text(TEXT_RECOVERY_NO_FOLDER)
                           .arg(QDir::toNativeSeparators(QFileInfo(recovery_->path()).path())));
        return;
    case RecoveryFile::Held::NoLock:
        dialogs_->warn(
            nullptr, text(TITLE_RESUME),
            text(TEXT_RECOVERY_NO_LOCK).arg(QDir::toNativeSeparators(recovery_->lock_path())));
        return;
    }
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

namespace {

// "Alfa 300 · Beta 150 · Gamma 0 — disimpan 14:32", the question file it ran on, and its rules
// where they differ from the defaults.
QString resume_summary(const recovery::Record& record)
{
    using namespace style;
    QStringList teams;
    for (qsizetype i = 0; i < record.quiz.names.size(); ++i)
        teams << text(TEXT_RESUME_TEAM)
                     .arg(record.quiz.names[i])
                     .arg(record.quiz.standings.teams.value(i).score);
    const QDateTime saved = record.saved.toLocalTime();
    const bool today = saved.date() == QDate::currentDate();
    QString summary =
        text(TEXT_RESUME_SAVED)
            .arg(teams.join(text(TEXT_RESUME_TEAMS_SEPARATOR)),
                 saved.toString(text(today ? FORMAT_RESUME_TIME_TODAY : FORMAT_RESUME_TIME)));
    if (!record.question_file.isEmpty())
        summary += QLatin1Char('\n') +
                   text(TEXT_RESUME_QUESTION_FILE).arg(QFileInfo(record.question_file).fileName());
    if (const QString rules = panel_text::rules_line(record.quiz.rules); !rules.isEmpty())
        summary += QLatin1Char('\n') + rules;
    return summary;
}

} // namespace

std::optional<recovery::Record> VelundraApp::left_over_to_resume()
{
    using namespace style;
    RecoveryFile::LeftOver left = recovery_->take_left_over();
    if (!left.problem.isEmpty()) {
        const QString where = QDir::toNativeSeparators(recovery_->path());
        dialogs_->warn(
            nullptr, text(TITLE_RESUME),
            left.set_aside_to.isEmpty()
                ? text(TEXT_RECOVERY_NOT_MOVED).arg(where, left.problem)
                : text(TEXT_RECOVERY_SET_ASIDE)
                      .arg(where, left.problem, QDir::toNativeSeparators(left.set_aside_to)));
    }
    if (!left.record) return std::nullopt;
    // Going on is the default and what closing the question does: nothing is lost by a slip.
    const int chosen = dialogs_->ask_choice(nullptr, text(TITLE_RESUME), text(TEXT_RESUME),
                                            resume_summary(*left.record),
                                            {text(TEXT_RESUME_YES), text(TEXT_RESUME_NO)}, 0, 0);
    if (chosen == 0) return std::move(left.record);
    recovery_->start_afresh();
    return std::nullopt;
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
