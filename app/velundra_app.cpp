#include "app/velundra_app.h"

#include "app/dialogs.h"
#include "app/scheduler.h"
#include "screens/styling.h"
#include "sound/cue_player.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStyleFactory>

void VelundraApp::prepare_toolkit()
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
}

VelundraApp::VelundraApp(QMainWindow* main_window, AppServices services)
    : QObject(main_window)
    , dialogs_(services.dialogs)
    , scheduler_(services.scheduler)
    , cues_(services.cues)
{
    if (!dialogs_) dialogs_ = (own_dialogs_ = std::make_unique<QtDialogs>()).get();
    if (!scheduler_) scheduler_ = (own_scheduler_ = std::make_unique<QtScheduler>()).get();
    if (!cues_) cues_ = (own_cues_ = std::make_unique<CuePlayer>()).get();

    root = main_window;
    root->hide();

    cues_->open_output();

    buzzer_locked = false;
    timer_running = false;
    timer_seconds = 0;
    default_time = 10;
    wagering_mode = false;
    questions.clear();
    current_q_index = 0;

    load_questions();

    teams.clear();
    if (!setup_teams_data()) return;

    const auto count = static_cast<int>(teams.size());
    root->show();
    root->setWindowTitle(QStringLiteral("Control Panel - %1 Tim Aktif").arg(count));
    root->resize(300 * count, 800);
    set_background(root, QColor(COLOR_DEFAULT_BG));

    keypad_ = new QWidget(root);
    keypad_->setFocusPolicy(Qt::StrongFocus);
    root->setCentralWidget(keypad_);

    display_window = nullptr;
    setup_display_window();
    setup_control_panel();
    bind_keys();
    started_ = true;
}

VelundraApp::~VelundraApp()
{
    if (scheduler_) scheduler_->cancel();
}

bool VelundraApp::setup_teams_data()
{
    try {
        const auto count = dialogs_->ask_integer(
            root, QStringLiteral("Setup Awal"),
            QStringLiteral("Berapa jumlah Tim yang bertanding?"), 3, MIN_TEAMS, MAX_TEAMS);
        if (!count || *count < MIN_TEAMS || *count > MAX_TEAMS) return false;
        for (int n = 1; n <= *count; ++n) {
            const auto entered =
                dialogs_->ask_text(root, QStringLiteral("Nama Tim"),
                                   QStringLiteral("Masukkan Nama Tim %1 (Misal: SMA 1):").arg(n));
            Team team;
            team.name = entered && !entered->isEmpty() ? *entered : QStringLiteral("Tim %1").arg(n);
            team.score = 0;
            team.wager = 0;
            team.orig_color = QString::fromLatin1(TEAM_COLORS[(n - 1) % TEAM_COLORS.size()]);
            // No key carries "10": the tenth team buzzes in on 0.
            team.shortcut = QString::number(n % 10);
            teams.append(team);
        }
        return true;
    } catch (...) {
        teams.clear();
        return false;
    }
}

void VelundraApp::bind_keys()
{
    root->installEventFilter(this);
    // The audience window was shown after the control panel; the keys must start on the panel.
    root->raise();
    root->activateWindow();
    keypad_->setFocus(Qt::OtherFocusReason);
}

int VelundraApp::team_for_key(int qt_key) const
{
    int idx = -1;
    if (qt_key >= Qt::Key_1 && qt_key <= Qt::Key_9)
        idx = qt_key - Qt::Key_1;
    else if (qt_key == Qt::Key_0)
        idx = 9;
    return idx >= 0 && idx < teams.size() ? idx : -1;
}

bool VelundraApp::is_text_field(const QObject* object) const
{
    return object && (object == entry_timer || object == entry_info || object == txt_q_operator);
}

void VelundraApp::give_keys_back()
{
    if (keypad_) keypad_->setFocus(Qt::OtherFocusReason);
}

bool VelundraApp::handle_buzzer_key(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is allowed: some layouts (AZERTY) need it for the digits of the top row.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Space) {
        if (!key->isAutoRepeat()) reset_buzzer();
        return true;
    }
    const bool digit = key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9;
    if (!digit) return false;
    // A held key repeats; only the first press is a buzz.
    if (!key->isAutoRepeat()) {
        const int idx = team_for_key(key->key());
        if (idx >= 0) activate_buzzer(idx);
    }
    return true;
}

bool VelundraApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Quitting the application (a logout, say) closes every window; it must not be refused.
    if (watched == QCoreApplication::instance() && type == QEvent::Quit) {
        closing_ = true;
        return false;
    }
    if (watched == display_window && type == QEvent::Close && !closing_) {
        event->ignore();
        return true;
    }
    if (watched == root && type == QEvent::Close) {
        closing_ = true;
        if (display_window) display_window->close();
        return false;
    }
    if (type == QEvent::KeyPress && is_text_field(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool newline_in_box =
            enter && watched == txt_q_operator && (key->modifiers() & Qt::ShiftModifier);
        if ((enter && !newline_in_box) || key->key() == Qt::Key_Escape) {
            give_keys_back();
            return true;
        }
        return false;
    }
    if (watched == root && type == QEvent::KeyPress) return handle_buzzer_key(event);
    return QObject::eventFilter(watched, event);
}

void VelundraApp::play_sound(const QString& filename)
{
    cues_->play(filename);
}
