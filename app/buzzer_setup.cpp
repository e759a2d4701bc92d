// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/buzzer_setup.h"

#include "buzzers/controllers.h"
#include "quiz/quiz.h"
#include "screens/buzzer_dialog.h"
#include "screens/control_panel.h"
#include "screens/style.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <memory>

using namespace style;

namespace {

QString caption_of(const std::optional<BuzzerView>& buzzer)
{
    if (!buzzer) return QString();
    const QString button = QString::number(buzzer->button);
    const QString shown =
        buzzer->label.isEmpty()
            ? text(TEXT_BUZZER).arg(buzzer->controller, button)
            : text(TEXT_BUZZER_LABELLED).arg(buzzer->controller, button, buzzer->label);
    return buzzer->connected ? shown : text(TEXT_BUZZER_UNPLUGGED).arg(shown);
}

QString status_of(const ControllerBuzzers& controllers)
{
    const auto count = controllers.connected().size();
    return count ? text(STATUS_CONTROLLERS).arg(count) : text(STATUS_NO_CONTROLLERS);
}

// The teams whose buzzer is a controller that is not plugged in. Until anything is bound, the
// first controller serves the first teams: served counts those it served when last seen.
QString unplugged_text(const ControllerBuzzers& controllers, const Quiz& quiz, int& served)
{
    const bool zero_setup = controllers.map().zero_setup();
    if (!zero_setup)
        served = 0;
    else if (!controllers.connected().isEmpty())
        served = std::min(quiz.team_count(), controllers.connected().front().info.buttons);
    QStringList names;
    for (int team = 0; team < quiz.team_count(); ++team) {
        const std::optional<BuzzerView> buzzer = controllers.buzzer(team);
        const bool lost = zero_setup ? controllers.connected().isEmpty() && team < served
                                     : buzzer && !buzzer->connected;
        if (lost) names << quiz.team(team).name;
    }
    return names.isEmpty()
               ? QString()
               : text(TEXT_WARNING_UNPLUGGED).arg(names.join(text(TEXT_WARNING_TEAMS_SEPARATOR)));
}

} // namespace

void install_controller_buzzers(ControllerBuzzers& controllers, const Quiz& quiz,
                                ControlPanel& panel)
{
    const auto show_status = [&controllers, &panel] {
        panel.show_status(ControlPanel::Status::Controllers, status_of(controllers));
    };
    show_status();
    QObject::connect(&controllers, &ControllerBuzzers::controllersChanged, &panel, show_status);
    // A team whose buzzer was unplugged buzzes no more: the strip says which, until it is back.
    const auto show_unplugged = [&controllers, &quiz, &panel, served = std::make_shared<int>(0)] {
        panel.show_warning(ControlPanel::Warning::Controllers,
                           unplugged_text(controllers, quiz, *served));
    };
    show_unplugged();
    QObject::connect(&controllers, &ControllerBuzzers::controllersChanged, &panel, show_unplugged);
    QObject::connect(&controllers, &ControllerBuzzers::bindingsChanged, &panel, show_unplugged);

    QAction* setup = panel.menu(ControlPanel::Menu::Bel)->addAction(text(MENU_BUZZER_SETUP));
    setup->setObjectName(QStringLiteral("action_buzzer_setup"));
    setup->setShortcut(Qt::Key_F2);
    QObject::connect(setup, &QAction::triggered, &controllers, [&controllers, &quiz, &panel] {
        open_buzzer_setup(controllers, quiz, panel);
    });
}

void open_buzzer_setup(ControllerBuzzers& controllers, const Quiz& quiz, ControlPanel& panel)
{
    // One at a time; a closed one is only waiting to be deleted.
    if (auto* open = panel.findChild<BuzzerDialog*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    QStringList captions;
    QStringList names;
    for (const Team& team : quiz.teams()) {
        captions << text(TITLE_TEAM).arg(team.name, team.shortcut);
        names << team.name;
    }
    auto* dialog = new BuzzerDialog(captions, names, &panel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    const auto refresh = [&controllers, dialog, teams = quiz.team_count()] {
        for (int team = 0; team < teams; ++team)
            dialog->show_buzzer(team, caption_of(controllers.buzzer(team)));
    };
    refresh();
    QObject::connect(&controllers, &ControllerBuzzers::controllersChanged, dialog, refresh);
    QObject::connect(&controllers, &ControllerBuzzers::bindingsChanged, dialog, refresh);
    QObject::connect(dialog, &BuzzerDialog::removeRequested, &controllers,
                     [&controllers](int team) { controllers.unbind(team); });

    // While it is open, a press binds the team asked for and buzzes nobody.
    controllers.begin_capture(
        [&controllers, asking = QPointer<BuzzerDialog>(dialog)](const Binding& pressed) {
            if (!asking || asking->current_team() < 0) return;
            controllers.bind(asking->current_team(), pressed);
            asking->next_team();
        });
    QObject::connect(dialog, &QDialog::finished, &controllers, [&controllers, &panel] {
        controllers.end_capture();
        // The digits buzz again at once.
        panel.activateWindow();
        panel.give_keys_back();
    });
    dialog->show();
}
