// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/phone_menu.h"

#include "app/browser_screen.h"

#include "buzzers/buzzer_check.h"
#include "buzzers/phone_buzzers.h"
#include "buzzers/settings.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/join_screen.h"
#include "screens/phone_links.h"
#include "screens/phone_list.h"
#include "screens/style.h"
#include "screens/team_groups.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTimer>

using namespace style;

namespace {

// Runs the phone buzzer service from the "Bel" menu and mirrors its state on the operator's and
// the audience's windows. The menu actions call the service, and its signals come back through
// show_running, show_links and show_phones, which redraw from what the service reports at that
// moment. show_running must have seen the service running before show_phones may fill the links
// section, as it creates that section. Beside this, hear collects which teams have buzzed at all,
// and show_missing_phones joins that with the phone counts for the warning strip.
const QString PORT_KEY = QStringLiteral("phones/port");

} // namespace

// The panel owns this object as its QObject parent. heard_ gets one entry for each team present
// now, all false, and hear ignores team numbers beyond that size.
PhoneMenu::PhoneMenu(Quiz& quiz, PhoneBuzzers& phones, BrowserScreen& screen,
                     const BuzzerDesk& desk, const BuzzerCheck& check, ControlPanel& panel,
                     AudienceWindow& audience, Dialogs& dialogs)
    : QObject(&panel)
    , quiz_(quiz)
    , phones_(phones)
    , screen_(screen)
    , panel_(panel)
    , audience_(audience)
    , dialogs_(dialogs)
    , heard_(quiz.team_count(), false)
{
    connect(&desk, &BuzzerDesk::heard, this, &PhoneMenu::hear);
    // Presses in the buzzer check count as heard just like those in play; the signal's second
    // argument is not needed.
    connect(&check, &BuzzerCheck::pressed, this, [this](int team, const QString&) { hear(team); });
    QMenu* bel = panel.menu(ControlPanel::Menu::Bel);
    // Apart from the controllers' entry above them.
    if (!bel->isEmpty()) bel->addSeparator();
    toggle_ = bel->addAction(text(TEXT_PHONES));
    toggle_->setObjectName(QStringLiteral("action_phones"));
    toggle_->setCheckable(true);
    toggle_->setShortcut(Qt::Key_F3);
    qr_ = bel->addAction(text(TEXT_SHOW_QR));
    qr_->setObjectName(QStringLiteral("action_show_qr"));
    qr_->setCheckable(true);
    qr_->setShortcut(Qt::Key_F4);
    // Left and Right, which no buzzer uses, step through the teams' codes while they are up.
    previous_qr_ = bel->addAction(text(TEXT_QR_PREVIOUS));
    previous_qr_->setObjectName(QStringLiteral("action_qr_previous"));
    previous_qr_->setShortcut(Qt::Key_Left);
    next_qr_ = bel->addAction(text(TEXT_QR_NEXT));
    next_qr_->setObjectName(QStringLiteral("action_qr_next"));
    next_qr_->setShortcut(Qt::Key_Right);
    lock_ = bel->addAction(text(TEXT_LOCK_JOINING));
    lock_->setObjectName(QStringLiteral("action_lock_joining"));
    lock_->setCheckable(true);
    // Set before the toggled connection below is made, so taking over the present state does not
    // call set_locked.
    lock_->setChecked(phones_.locked());
    list_ = bel->addAction(text(TEXT_CONNECTED_PHONES));
    list_->setObjectName(QStringLiteral("action_connected_phones"));
    bel->addAction(panel.links_action());
    new_links_ = bel->addAction(text(TEXT_NEW_LINKS));
    new_links_->setObjectName(QStringLiteral("action_new_links"));
    QAction* port = bel->addAction(text(TEXT_PHONE_PORT));
    port->setObjectName(QStringLiteral("action_phone_port"));

    // triggered comes only from the operator's act, not from setChecked. show_running can
    // therefore set the mark to match the service without starting or stopping it again.
    connect(toggle_, &QAction::triggered, this, [this](bool on) {
        if (on)
            start();
        else
            phones_.stop();
    });
    // toggled also comes from setChecked, so unchecking this action anywhere in the code takes the
    // codes off the audience window.
    connect(qr_, &QAction::toggled, this, &PhoneMenu::show_join_screen);
    connect(new_links_, &QAction::triggered, this, &PhoneMenu::ask_new_links);
    connect(lock_, &QAction::toggled, &phones_, &PhoneBuzzers::set_locked);
    // The lock can change from either side. setChecked with the value already set emits no
    // toggled, so the two connections do not chase each other.
    connect(&phones_, &PhoneBuzzers::lockedChanged, lock_, &QAction::setChecked);
    connect(lock_, &QAction::triggered, &panel_, &ControlPanel::give_keys_back);
    connect(list_, &QAction::triggered, this, &PhoneMenu::list_phones);
    connect(previous_qr_, &QAction::triggered, this, [this] {
        // The join screen is made when the codes are first shown; until then there is nothing to
        // step through.
        if (join_) join_->previous_team();
    });
    connect(next_qr_, &QAction::triggered, this, [this] {
        if (join_) join_->next_team();
    });
    connect(port, &QAction::triggered, this, &PhoneMenu::ask_port);
    connect(&phones_, &PhoneBuzzers::runningChanged, this, &PhoneMenu::show_running);
    connect(&phones_, &PhoneBuzzers::linksChanged, this, &PhoneMenu::show_links);
    connect(&phones_, &PhoneBuzzers::phonesChanged, this, &PhoneMenu::show_phones);
    // A picture shown takes the codes' place: "Tampilkan QR" is off again.
    connect(&audience_, &AudienceWindow::coverDropped, this, [this](QWidget* dropped) {
        // Other widgets can cover the teams too, so only the join screen being dropped unchecks
        // the action.
        if (join_ && dropped == join_) qr_->setChecked(false);
    });
    // Brings the actions in line with a service that may already be running. The QR action starts
    // unchecked, so unchecking it emits nothing; the call after this one is what disables Left and
    // Right at the start.
    show_running(phones_.running());
    show_join_screen(false);
}

quint16 PhoneMenu::saved_port()
{
    // Read wider than a port so that a stored number out of range is noticed: 70000 gives the
    // default port, where a plain cast to quint16 would make it 4464.
    const uint port = buzzer_settings()->value(PORT_KEY, PhoneBuzzers::DEFAULT_PORT).toUInt();
    return port <= 65535 ? static_cast<quint16>(port) : PhoneBuzzers::DEFAULT_PORT;
}

void PhoneMenu::save_port(quint16 port)
{
    buzzer_settings()->setValue(PORT_KEY, port);
}

void PhoneMenu::start()
{
    const quint16 port = saved_port();
    const PhoneBuzzers::Outcome outcome = phones_.start(port);
    // The operator's click has already checked the action. A failed start must uncheck it here,
    // before the warning opens.
    if (outcome != PhoneBuzzers::Outcome::Started) show_running(false);
    warn_unless_started(outcome, port, phones_.error_text());
    panel_.give_keys_back();
}

// Turns a failed start of the phones or of the browser screen into one warning, and does nothing
// after a start that worked. The port is passed in so that the text names the one that was tried.
void PhoneMenu::warn_unless_started(PhoneBuzzers::Outcome outcome, quint16 port,
                                    const QString& error)
{
    if (outcome == PhoneBuzzers::Outcome::Started) return;
    QString why;
    switch (outcome) {
    case PhoneBuzzers::Outcome::PortInUse:
        why = text(TEXT_PORT_IN_USE).arg(port);
        break;
    case PhoneBuzzers::Outcome::NoPage:
        why = text(TEXT_PAGE_MISSING).arg(error);
        break;
    // Any other failure names both the port and the error reported.
    default:
        why = text(TEXT_PHONES_FAILED).arg(port).arg(error);
        break;
    }
    dialogs_.warn(&panel_, text(TITLE_PHONES), why);
}

void PhoneMenu::ask_port()
{
    // The range offered, 1024 to 65535, fits a quint16, so the casts below lose nothing. A
    // cancelled dialog gives no value and changes nothing.
    const auto entered = dialogs_.ask_integer(&panel_, text(TITLE_PHONES), text(PROMPT_PHONE_PORT),
                                              saved_port(), 1024, 65535);
    if (entered) {
        // Saved before the restart because start() reads the port from the settings. The new port
        // stays saved even if starting on it fails, and with the service off it waits for the next
        // start.
        save_port(static_cast<quint16>(*entered));
        if (phones_.running()) {
            // The links change with the port; the codes are shown again if they were.
            const bool codes_shown = qr_->isChecked();
            start();
            // The codes come back only if the service runs on the new port; after a failed start
            // they stay off.
            if (phones_.running()) qr_->setChecked(codes_shown);
        } else if (screen_.served()) {
            // The browser screen alone on the server: it moves to the new port.
            const auto port = static_cast<quint16>(*entered);
            warn_unless_started(screen_.start(port), port, screen_.error_text());
        }
    }
    panel_.give_keys_back();
}

// Sets everything that depends on whether the service runs. It is called for the service's signal,
// once by the constructor, and by start() after a failure, so it must bear being called again with
// the same state.
void PhoneMenu::show_running(bool running)
{
    toggle_->setChecked(running);
    qr_->setEnabled(running);
    new_links_->setEnabled(running);
    list_->setEnabled(running);
    // -1 stands for a service that is off, which the team's group must tell apart from 0, a
    // running service without a phone for that team.
    for (int i = 0; i < quiz_.team_count(); ++i)
        panel_.team_groups().show_phones(i, running ? phones_.phone_count(i) : -1);
    if (running) {
        // Made once, at the first start, and only hidden when the service stops, so a later start
        // shows the same section again. It must exist before show_links, which fills it through
        // show_phones.
        if (!links_) {
            links_ = new PhoneLinks(&panel_);
            panel_.add_link_section(links_);
        }
        links_->show();
        show_links();
        return;
    }
    // If the codes are up, this emits toggled and show_join_screen takes them down.
    qr_->setChecked(false);
    // Nothing of the phones on either window until they were first started.
    if (!links_) return;
    links_->hide();
    panel_.show_status(ControlPanel::Status::Phones, QString());
    panel_.show_warning(ControlPanel::Warning::Phones, QString());
}

void PhoneMenu::show_phones()
{
    // A signal may come when the service is no longer running; show_running has then already
    // cleared what is shown here.
    if (!phones_.running()) return;
    // With the loopback address as host, the links open on this computer only, and the status line
    // uses a different text to say so.
    const bool alone = phones_.link_host() == QLatin1String("127.0.0.1");
    panel_.show_status(ControlPanel::Status::Phones,
                       text(alone ? STATUS_PHONES_ALONE : STATUS_PHONES)
                           .arg(phones_.port())
                           .arg(phones_.phone_count()));
    QList<PhoneLinks::Row> rows;
    for (int i = 0; i < quiz_.team_count(); ++i) {
        rows.append({quiz_.team(i).name, phones_.link(i), phones_.phone_count(i)});
        panel_.team_groups().show_phones(i, phones_.phone_count(i));
    }
    links_->show_rows(rows);
    show_missing_phones();
    // Set only while list_phones has its dialog open, so an open list follows each change and a
    // closed one costs nothing.
    if (list_dialog_) {
        QList<PhoneList::Row> phones;
        for (const PhoneBuzzers::Phone& phone : phones_.phones())
            phones.append({phone.id, quiz_.team(phone.team).name, phone.address,
                           phone.round_trip_ms, phone.jitter_ms, phone.irregular, phone.player});
        QList<PhoneList::KeyRow> keys;
        for (const PhoneBuzzers::Key& key : phones_.idle_keys())
            keys.append(
                {key.id, quiz_.team(key.team).name, key.address, key.last_use, key.held_out});
        list_dialog_->show_rows(phones, keys);
    }
}

// Under the lock, a phone whose key is erased cannot come back at all: the operator says so first.
void PhoneMenu::ask_erase_idle_keys()
{
    // The question names the number of idle keys at this moment. With none there is nothing to
    // ask.
    const int count = static_cast<int>(phones_.idle_keys().size());
    if (count == 0) return;
    // Opens over the list when that is up, since the list is the window in front, and over the
    // panel otherwise. The two last arguments make choice 1, "no", both the default and the result
    // of closing the question.
    const int chosen = dialogs_.ask_choice(
        list_dialog_ ? static_cast<QWidget*>(list_dialog_) : &panel_, text(TITLE_CONNECTED_PHONES),
        text(TEXT_ERASE_IDLE_KEYS_ASK).arg(count), QString(),
        {text(TEXT_ERASE_IDLE_KEYS_YES), text(TEXT_ERASE_IDLE_KEYS_NO)}, 1, 1);
    if (chosen == 0) phones_.erase_idle_keys();
}

// A team without a phone whose buzzers were never heard may not be able to buzz at all: the strip
// says which.
void PhoneMenu::show_missing_phones()
{
    // hear calls this with a delay, and the service may have stopped in the meantime; the strip
    // must then stay empty.
    if (!phones_.running()) return;
    QStringList without;
    // Either a phone or a press heard takes a team off the list. With one phone for Alfa, a press
    // heard from Beta and neither for Gamma, only Gamma is named. When no team is left, the empty
    // text clears the warning.
    for (int i = 0; i < quiz_.team_count(); ++i)
        if (phones_.phone_count(i) == 0 && !heard_.value(i)) without << quiz_.team(i).name;
    panel_.show_warning(
        ControlPanel::Warning::Phones,
        without.isEmpty()
            ? QString()
            : text(TEXT_WARNING_NO_PHONE).arg(without.join(text(TEXT_WARNING_TEAMS_SEPARATOR))));
}

// Called for every press: only a team's first is more than a look, and the strip is redrawn
// after the press has been shown.
void PhoneMenu::hear(int team)
{
    // A number outside the list is ignored, and so is a team already heard, which keeps the cost
    // of later presses to this one line.
    if (team < 0 || team >= heard_.size() || heard_[team]) return;
    heard_[team] = true;
    // A zero delay runs the call from the event loop, after the handlers of the present press have
    // returned. With this object as context it is dropped if the object is gone by then.
    QTimer::singleShot(0, this, &PhoneMenu::show_missing_phones);
}

void PhoneMenu::ask_new_links()
{
    // As with the idle keys, "no" is the default and what closing the question gives.
    const int chosen =
        dialogs_.ask_choice(&panel_, text(TITLE_PHONES), text(TEXT_NEW_LINKS_ASK), QString(),
                            {text(TEXT_NEW_LINKS_YES), text(TEXT_NEW_LINKS_NO)}, 1, 1);
    if (chosen == 0) phones_.new_links();
    panel_.give_keys_back();
}

// Shows the list in a dialog that lives on the stack. list_dialog_ points to it just for that
// time, which lets show_phones fill it and ask_erase_idle_keys open over it.
void PhoneMenu::list_phones()
{
    PhoneList dialog(&panel_);
    list_dialog_ = &dialog;
    connect(&dialog, &PhoneList::sendAway, &phones_, &PhoneBuzzers::send_away);
    connect(&dialog, &PhoneList::letIn, &phones_, &PhoneBuzzers::let_in);
    connect(&dialog, &PhoneList::eraseIdleKeys, this, &PhoneMenu::ask_erase_idle_keys);
    // Closed when the service stops under it.
    connect(&phones_, &PhoneBuzzers::runningChanged, &dialog, [&dialog](bool running) {
        if (!running) dialog.reject();
    });
    // Called once list_dialog_ is set, to fill the rows before the dialog appears; later changes
    // arrive through phonesChanged while exec() runs.
    show_phones();
    dialog.exec();
    // Cleared before the dialog goes out of scope, or the next show_phones would write to a
    // destroyed widget.
    list_dialog_ = nullptr;
    panel_.give_keys_back();
}

void PhoneMenu::show_links()
{
    if (!phones_.running()) return;
    show_phones();
    // New links make the codes on the audience window stale, so they are redrawn, but only if they
    // are up: a change of links does not bring them up by itself.
    if (join_ && qr_->isChecked()) show_join_screen(true);
}

void PhoneMenu::show_join_screen(bool shown)
{
    // A disabled action's shortcut does not fire, so Left and Right are taken only while the codes
    // are shown.
    previous_qr_->setEnabled(shown);
    next_qr_->setEnabled(shown);
    if (!shown) {
        audience_.cover_teams(nullptr);
        return;
    }
    // Created at the first showing with the audience window as parent, then kept and given new
    // cards each time.
    if (!join_) join_ = new JoinScreen(quiz_, &audience_);
    QList<JoinScreen::Card> cards;
    // The cards are built again from the present names, colours and links, so the same call serves
    // to open the screen and to refresh it.
    for (int i = 0; i < quiz_.team_count(); ++i)
        cards.append(
            {quiz_.team(i).name, QColor::fromString(quiz_.team(i).orig_color), phones_.link(i)});
    join_->show_cards(cards);
    audience_.cover_teams(join_);
}
