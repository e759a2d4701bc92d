#include "app/velundra_app.h"

#include "buzzers/keyboard.h"
#include "quiz/question_bank.h"
#include "quiz/scheduler.h"
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "sound/cue_player.h"

#include <QApplication>
#include <QDir>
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
}

VelundraApp::VelundraApp(AppServices services)
    : dialogs_(services.dialogs)
    , scheduler_(&or_own(services.scheduler, own_scheduler_))
    , cues_(services.cues)
    , countdown_(*scheduler_)
{
    if (!dialogs_) dialogs_ = (own_dialogs_ = std::make_unique<QtDialogs>()).get();
    if (!cues_) cues_ = (own_cues_ = std::make_unique<CuePlayer>()).get();
}

VelundraApp::~VelundraApp() = default;

bool VelundraApp::start()
{
    const bool sound = cues_->open_output();
    load_questions();
    if (!setup_teams_data()) return false;

    control_panel_ = std::make_unique<ControlPanel>(quiz_, countdown_, *dialogs_);
    report_sound(sound);
    control_panel_->show();
    audience_window_ = new AudienceWindow(quiz_, countdown_, control_panel_.get());
    audience_window_->show();

    // After the windows: a buzz lights its panel first, then loads its cue.
    connect_cues();
    keys_ = new KeyboardBuzzers(quiz_, control_panel_.get());
    // The audience window was shown last; the keys must start on the control panel.
    control_panel_->raise();
    control_panel_->activateWindow();
    control_panel_->give_keys_back();
    return true;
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

void VelundraApp::load_questions()
{
    quiz_.set_questions(read_questions(QDir::current().filePath(QStringLiteral("soal.json"))));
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
