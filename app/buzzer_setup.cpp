// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/buzzer_setup.h"

#include "buzzers/buzzer_check.h"
#include "buzzers/controllers.h"
#include "buzzers/serial.h"
#include "quiz/quiz.h"
#include "screens/audience_window.h"
#include "screens/buzzer_check_panel.h"
#include "screens/buzzer_dialog.h"
#include "screens/control_panel.h"
#include "screens/style.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSerialPortInfo>

#include <memory>

#include <algorithm>
#include <memory>

using namespace style;

namespace {

// An unbound team gives an empty string. Otherwise the controller, the button and, if there is
// one, its label make the text, and an unplugged controller's text is wrapped once more. The
// arguments go in with one call to arg(), so a "%1" inside a controller's name or label is left as
// it is.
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

// "ttyACM0, 115200 bps, Digit", with "(tidak terhubung)" while the box is not there.
QString caption_of(const SerialBuzzers& serial)
{
    const std::optional<SerialBinding>& bound = serial.binding();
    // Tested first because the lines below read the binding, which holds nothing until a box is
    // bound.
    if (!bound) return text(TEXT_SERIAL_NONE);
    const QString shown = text(TEXT_SERIAL_BOUND)
                              .arg(SerialBuzzers::port_path(bound->port),
                                   QString::number(bound->speed), protocol_name(bound->protocol));
    return serial.connected() ? shown : text(TEXT_BUZZER_UNPLUGGED).arg(shown);
}

// Reads the system's ports anew at each call, so a box plugged in since the last call is in the
// list.
QList<SerialPortEntry> serial_ports()
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.description()});
    return ports;
}

QList<int> serial_speeds()
{
    return QList<int>(SERIAL_SPEEDS.begin(), SERIAL_SPEEDS.end());
}

QStringList protocol_names()
{
    // These names are both shown and handed back by the dialog, where protocol_from_name() turns
    // the chosen one into its protocol again.
    return {protocol_name(SerialProtocol::Digit), protocol_name(SerialProtocol::Baris)};
}

// The teams whose buzzer is a controller that is not plugged in. Until anything is bound, the
// first controller serves the first teams: served counts those it served when last seen.
QString unplugged_text(const ControllerBuzzers& controllers, const Quiz& quiz, int& served)
{
    const bool zero_setup = controllers.map().zero_setup();
    // Once anything is bound, each team's own binding tells what is lost, so the remembered number
    // is cleared.
    if (!zero_setup)
        served = 0;
    else if (!controllers.connected().isEmpty())
        served = std::min(quiz.team_count(), controllers.connected().front().info.buttons);
    // With 4 teams and a first controller of 2 buttons, served becomes 2; when it is unplugged,
    // nothing updates the number and the teams 0 and 1 are named. A controller of 10 buttons
    // serves 4, as there are no more teams.
    QStringList names;
    for (int team = 0; team < quiz.team_count(); ++team) {
        const std::optional<BuzzerView> buzzer = controllers.buzzer(team);
        // Without bindings, a team is lost only when no controller at all is connected and it was
        // among those served. With bindings, a team without a buzzer is not lost, since it had
        // none to lose.
        const bool lost = zero_setup ? controllers.connected().isEmpty() && team < served
                                     : buzzer && !buzzer->connected;
        if (lost) names << quiz.team(team).name;
    }
    return names.isEmpty()
               ? QString()
               : text(TEXT_WARNING_UNPLUGGED).arg(names.join(text(TEXT_WARNING_TEAMS_SEPARATOR)));
}

} // namespace

// Each display is a small function that reads the current state, is called once for the start and
// then runs again on the matching signals. The panel is the context of those connections, so they
// end when it is destroyed. The controllers, the serial box and the quiz are captured by reference
// and must live as long as the connections do.
void install_controller_buzzers(ControllerBuzzers& controllers, SerialBuzzers& serial,
                                const Quiz& quiz, ControlPanel& panel)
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
    // The function is copied into both connections below, and the shared integer makes all the
    // copies remember the same number of served teams. A plain captured number would be counted
    // separately in each.
    show_unplugged();
    QObject::connect(&controllers, &ControllerBuzzers::controllersChanged, &panel, show_unplugged);
    // A new binding can change which teams are lost without any controller coming or going, so
    // this warning follows both signals while the status line needs only the first.
    QObject::connect(&controllers, &ControllerBuzzers::bindingsChanged, &panel, show_unplugged);
    // Only a bound box has a line; one that is not there is a warning too, as a controller is.
    const auto show_serial = [&serial, &panel] {
        panel.show_status(ControlPanel::Status::Serial,
                          serial.binding() ? text(STATUS_SERIAL).arg(caption_of(serial))
                                           : QString());
        // The binding is read only while unplugged() is true, as without a bound box there is
        // nothing to read.
        panel.show_warning(ControlPanel::Warning::Serial,
                           serial.unplugged() ? text(TEXT_WARNING_SERIAL).arg(SerialBuzzers::port_path(
                                                    serial.binding()->port))
                                              : QString());
    };
    show_serial();
    QObject::connect(&serial, &SerialBuzzers::changed, &panel, show_serial);

    QAction* setup = panel.menu(ControlPanel::Menu::Bel)->addAction(text(MENU_BUZZER_SETUP));
    setup->setObjectName(QStringLiteral("action_buzzer_setup"));
    setup->setShortcut(Qt::Key_F2);
    QObject::connect(setup, &QAction::triggered, &controllers,
                     [&controllers, &serial, &quiz, &panel] {
                         open_buzzer_setup(controllers, serial, quiz, panel);
                     });
}

// Fills the dialog, keeps it up to date while it is open, and turns controller presses into
// bindings until it finishes. It returns as soon as the dialog is shown, so everything that
// happens later is in the connected functions.
void open_buzzer_setup(ControllerBuzzers& controllers, SerialBuzzers& serial, const Quiz& quiz,
                       ControlPanel& panel)
{
    // One at a time; a closed one is only waiting to be deleted.
    if (auto* open = panel.findChild<BuzzerDialog*>(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    QStringList captions;
    QStringList names;
    // The teams are read once, at opening; the dialog keeps these captions and names until it is
    // closed.
    for (const Team& team : quiz.teams()) {
        captions << text(TITLE_TEAM).arg(team.name, team.shortcut);
        names << team.name;
    }
    auto* dialog = new BuzzerDialog(captions, names, &panel);
    // Qt deletes the dialog after it closes, so nothing may keep a plain pointer to it past that.
    // The connections with the dialog as context end with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The number of teams is copied so that it stays equal to the rows the dialog was built with.
    const auto refresh = [&controllers, dialog, teams = quiz.team_count()] {
        for (int team = 0; team < teams; ++team)
            dialog->show_buzzer(team, caption_of(controllers.buzzer(team)));
    };
    refresh();
    QObject::connect(&controllers, &ControllerBuzzers::controllersChanged, dialog, refresh);
    QObject::connect(&controllers, &ControllerBuzzers::bindingsChanged, dialog, refresh);
    QObject::connect(dialog, &BuzzerDialog::removeRequested, &controllers,
                     [&controllers](int team) { controllers.unbind(team); });

    dialog->show_serial(serial_ports(), serial_speeds(), protocol_names());
    // Comes after show_serial(), because the port, speed and protocol can be chosen only once the
    // lists hold them. Without a bound box the choice is left to the dialog.
    if (const auto& bound = serial.binding())
        dialog->choose_serial(bound->port, bound->speed, protocol_name(bound->protocol));
    const auto show_serial = [&serial, dialog] { dialog->show_serial_binding(caption_of(serial)); };
    show_serial();
    QObject::connect(&serial, &SerialBuzzers::changed, dialog, show_serial);
    QObject::connect(dialog, &BuzzerDialog::serialRefreshRequested, dialog, [dialog] {
        dialog->show_serial(serial_ports(), serial_speeds(), protocol_names());
    });
    QObject::connect(
        dialog, &BuzzerDialog::serialBindRequested, &serial,
        [&serial](const QString& port, int speed, const QString& protocol) {
            // A name that protocol_from_name() does not know falls back to Digit, so a binding is
            // made in any case.
            serial.bind(
                {port, speed, protocol_from_name(protocol).value_or(SerialProtocol::Digit)});
        });
    QObject::connect(dialog, &BuzzerDialog::serialUnbindRequested, &serial,
                     [&serial] { serial.unbind(); });

    // While it is open, a press binds the team asked for and buzzes nobody.
    controllers.begin_capture(
        [&controllers, asking = QPointer<BuzzerDialog>(dialog)](const Binding& pressed) {
            // The capture can outlast the dialog object, so it holds a QPointer, which turns null
            // on deletion. A negative team means that none is being asked for, and the press is
            // dropped.
            if (!asking || asking->current_team() < 0) return;
            // Binding comes before next_team(), which moves current_team() on; the other way
            // round, the press would go to the following team.
            controllers.bind(asking->current_team(), pressed);
            asking->next_team();
        });
    // QDialog emits finished however it is closed, by a button, by Escape or by the window's
    // frame, so the capture does not stay on after it.
    QObject::connect(dialog, &QDialog::finished, &controllers, [&controllers, &panel] {
        controllers.end_capture();
        // The digits buzz again at once.
        panel.activateWindow();
        // The panel's window is activated first, since keyboard focus inside a window has no
        // effect until that window is the active one.
        panel.give_keys_back();
    });
    dialog->show();
}

// The check itself is the source of truth: the actions only call start() and stop(), and the
// handlers of started and stopped then set the panels, the tick and Escape. So the display is also
// right when the check is started or ended from elsewhere.
void install_buzzer_check(BuzzerCheck& check, const Quiz& quiz, ControlPanel& panel,
                          AudienceWindow& audience)
{
    QAction* toggle = panel.menu(ControlPanel::Menu::Bel)->addAction(text(MENU_BUZZER_CHECK));
    toggle->setObjectName(QStringLiteral("action_buzzer_check"));
    toggle->setShortcut(Qt::Key_F9);
    toggle->setCheckable(true);
    // Escape ends it too, from either window; it does nothing else on them while it runs.
    auto* stop = new QAction(&panel);
    stop->setObjectName(QStringLiteral("action_buzzer_check_end"));
    stop->setShortcut(Qt::Key_Escape);
    // Off until a check starts, because an enabled shortcut would take Escape from whatever else
    // uses it in these windows.
    stop->setEnabled(false);
    // By default a shortcut works only in windows that hold its action. The toggle is in the
    // panel's menu already, so it is added to the audience window alone.
    panel.addAction(stop);
    audience.addAction(stop);
    audience.addAction(toggle);

    // toggled fires only on a real change, so the setChecked(true) in the started handler does not
    // start the check again after F9. Ending with Escape does come back here: the stopped handler
    // unticks the action, which calls check.stop() a second time, so stop() has to accept that.
    QObject::connect(toggle, &QAction::toggled, &check, [&check](bool on) {
        if (on)
            check.start();
        else
            check.stop();
    });
    QObject::connect(stop, &QAction::triggered, &check, [&check] { check.stop(); });

    // The control panel's tiles are its own; the hall's are the hall view's.
    auto shown = std::make_shared<QPointer<BuzzerCheckPanel>>();
    HallView& hall = audience.hall();
    QObject::connect(&check, &BuzzerCheck::started, &panel,
                     [&quiz, &panel, &hall, toggle, stop, shown] {
                         // Names and colours are read at each start, so a check shows the teams as
                         // they are then.
                         QStringList names;
                         QList<QColor> colours;
                         for (const Team& team : quiz.teams()) {
                             names << team.name;
                             colours << QColor::fromString(team.orig_color);
                         }
                         *shown = new BuzzerCheckPanel(names, colours, &panel);
                         (*shown)->show();
                         hall.show_check(true);
                         toggle->setChecked(true);
                         stop->setEnabled(true);
                     });
    QObject::connect(&check, &BuzzerCheck::stopped, &panel, [&panel, &hall, toggle, stop, shown] {
        // Deleting the panel makes the shared QPointer null by itself, which the pressed handler
        // tests. If the panel is gone already, this deletes null, which does nothing.
        delete shown->data();
        hall.show_check(false);
        toggle->setChecked(false);
        stop->setEnabled(false);
        panel.give_keys_back();
    });
    QObject::connect(&check, &BuzzerCheck::pressed, &panel,
                     [&hall, shown](int team, const QString& source) {
                         // The check's panel may be gone while the hall's tiles still are there,
                         // so only the first needs the test.
                         if (*shown) (*shown)->light(team, source);
                         hall.light_check(team, source);
                     });
}
