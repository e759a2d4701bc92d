// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/browser_screen.h"
#include "app/phone_menu.h"
#include "buzzers/phone_buzzers.h"
#include "net/hall_port.h"
#include "quiz/buzzer_desk.h"
#include "screens/control_panel.h"
#include "screens/qr_code.h"
#include "screens/question_media.h"
#include "screens/screen_qr.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"
#include "support/raw_client.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// The second name holds markup characters, which must reach a browser unchanged. The length, 3, is
// the team count that the snapshot and the standings are checked against, so team indexes run from
// 0 to 2.
const QStringList NAMES{QStringLiteral("Alpha"), QStringLiteral("<b>Beta</b> & \"co\""),
                        QStringLiteral("Gamma")};

std::string host_of(quint16 port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// The status of a GET on the server, or 0 when nothing listens on the port.
int status_of(quint16 port, const QString& target)
{
    // A fresh connection for each request, so a call says nothing about sockets opened earlier.
    RawClient web(port);
    // The 0 is a result of its own: tests use it to tell a server that is down from one that is up
    // but refuses, which gives 503 or 404.
    if (!web.connected()) return 0;
    if (!web.send("GET " + target.toStdString() + " HTTP/1.1\r\nHost: " + host_of(port) +
                  "\r\n\r\n"))
        return 0;
    const std::string head = web.head();
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    if (head.rfind("HTTP/1.1 ", 0) != 0) return 0;
    // "HTTP/1.1 " is nine characters long, so the three digits of the status begin at index 9:
    // "HTTP/1.1 404 Not Found" gives 404.
    return std::stoi(head.substr(9, 3));
}

// What follows the host in a link: "/layar?v=…".
QString target_of(const QString& link)
{
    // Scheme, host and port are dropped, so a test can send the same link's target to whichever
    // port it wants to probe, even after the server has moved.
    const QUrl url(link);
    return url.path() + QLatin1Char('?') + url.query();
}

// The token alone, to open a socket with or to compare between two runs whose ports may differ. A
// link without "v" gives an empty string.
QString token_of(const QString& link)
{
    return QUrlQuery(QUrl(link)).queryItemValue(QStringLiteral("v"));
}

// A browser's viewer socket, as the screen's page opens it.
struct Viewer {
    Viewer(quint16 port, const QString& token)
        : client(port)
    {
        // The snapshot is read only after a successful upgrade. A refused upgrade, a socket that
        // sends nothing and a first message of another kind all end with joined false, so a test
        // need check only that.
        const bool upgraded =
            client.open_socket("v=" + token.toStdString(), "127.0.0.1", {}, "/layar/ws");
        if (upgraded) snapshot = client.read_message().value_or(QJsonObject());
        joined = snapshot.value("t") == QStringLiteral("snap");
    }

    // The next change message that touches a team, skipping those that do not.
    std::optional<QJsonObject> next_team_change()
    {
        // Skipped messages are consumed: a later call on the same viewer can't find them again.
        // The loop ends with nullopt once read_message has nothing more to give.
        while (std::optional<QJsonObject> message = client.read_message())
            if (message->value("t") == QStringLiteral("chg") &&
                !message->value("teams").toArray().isEmpty())
                return message;
        return std::nullopt;
    }

    // The next change message whose screen names this field, skipping the others.
    std::optional<QJsonValue> next_screen(const char* field)
    {
        // The field's presence is what counts, not its value. A field sent as null is returned as
        // a null QJsonValue, while nullopt means that no message named it; the standings test
        // relies on the difference.
        while (std::optional<QJsonObject> message = client.read_message())
            if (message->value("screen").toObject().contains(QLatin1String(field)))
                return message->value("screen").toObject().value(QLatin1String(field));
        return std::nullopt;
    }

    RawClient client;
    // Set only once the snapshot is here, so a test that sees it true can read the snapshot's
    // teams and sequence number.
    bool joined = false;
    QJsonObject snapshot;
};

// Null until the screen has first been served, and merely hidden once it is turned off again.
// Tests check the two states separately.
QGroupBox* section(AppFixture& f)
{
    return f.ui.root->findChild<QGroupBox*>(QStringLiteral("screen_links"));
}

// A null parent gives a null label, so the result of a lookup can be passed in unchecked.
QLabel* label(const QWidget* parent, const char* name)
{
    return parent ? parent->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
}

// Whether the keys still buzz at once, typing nothing: a key press, then the reset.
bool key_buzzes(AppFixture& f, int team)
{
    // With the focus still in a text field, the digit would be typed there and change the caption.
    // Comparing the text before and after the key press detects that.
    const QString caption = f.ui.entry_info->text();
    // Key codes of digits are consecutive, so team 0 is key 1 and team 2 is key 3. The key goes to
    // the window, not to a chosen widget, so that the current focus decides who gets it.
    QTest::keyClick(f.ui.root->windowHandle(), Qt::Key(Qt::Key_1 + team));
    if (f.ui.entry_info->text() != caption) return false;
    // The buzz may take some turns of the event loop; qWaitFor runs them for up to two seconds.
    const bool buzzed = QTest::qWaitFor([&] { return f.quiz().buzzed_team() == team; }, 2000);
    // Reset even when the wait timed out, so that the desk doesn't carry a late buzz into the
    // test's next steps.
    f.desk().reset();
    return buzzed;
}

// The operator is typing the caption: the keys are the text field's until something gives them
// back.
void typing(AppFixture& f)
{
    activate(f.ui.root);
    QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
    // A failed check here returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    QCOMPARE(QApplication::focusWidget(), f.ui.entry_info);
}

// Separators become "|", so one list comparison checks the entries, their order and their
// grouping.
QStringList menu_texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

// An unreadable file gives an empty string, which the caller checks before it searches the text.
QString read_all(const char* path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The tests build their own AppFixture, work the menu's actions or keys, and compare what the
// operator sees with what a client gets over loopback: HTTP statuses from status_of and socket
// messages through Viewer. Many finish with key_buzzes, often after typing has put the focus in
// the caption field, because an action or dialog must hand the keys back to the buzzers. The saved
// port is shared by all the tests, so one that changes it must set it back to 0.
class ScreenMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        // From the menu, the server starts on any free port.
        PhoneMenu::save_port(0);
        // The server runs in this same process, so the event loop must turn while a client waits
        // for its answer. RawClient gets this function to do that.
        RawClient::pump = [] { QCoreApplication::processEvents(); };
    }

    // The three entries follow the projector's in "Tampilan"; no shortcut of the program is
    // taken twice, none is a buzzer's key, and each is in the manual and the operator's guide.
    void the_menu_holds_the_entries_and_every_shortcut_is_its_own()
    {
        AppFixture f(NAMES);
        QCOMPARE(menu_texts(f.app->control_panel()->menu(ControlPanel::Menu::Tampilan)),
                 (QStringList{"Layar Penuh", "Pindah Layar", "|", "Layar di Browser",
                              "Tampilkan QR Layar", "Tautan…", "Tautan Layar Baru"}));
        QAction* toggle = f.ui.action("action_screen_browser");
        QAction* qr = f.ui.action("action_show_screen_qr");
        QAction* renew = f.ui.action("action_new_screen_link");
        QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(qr->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
        QCOMPARE(renew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
        QVERIFY(toggle->isCheckable() && !toggle->isChecked());
        QVERIFY(!qr->isCheckable() && !renew->isCheckable());
        // These two act on a link, so they stay disabled until the screen is served.
        QVERIFY(!qr->isEnabled() && !renew->isEnabled());
        QVERIFY(!section(f));

        const QString manual = read_all(VELUNDRA_SOURCE_DIR "/docs/velundra.1");
        const QString guide = read_all(VELUNDRA_SOURCE_DIR "/docs/operator-guide.md");
        QVERIFY(!manual.isEmpty() && !guide.isEmpty());
        // Maps each shortcut to the text of the action holding it, so that a clash can be reported
        // with both names.
        QHash<QKeySequence, QString> taken;
        for (QAction* action : f.ui.root->findChildren<QAction*>()) {
            for (const QKeySequence& keys : action->shortcuts()) {
                // The portable form, such as "Ctrl+F8", doesn't vary with the language or
                // platform, so it can be searched for in the documents.
                const QString name = keys.toString(QKeySequence::PortableText);
                QVERIFY2(!taken.contains(keys),
                         qPrintable(name + " twice: " + taken[keys] + ", " + action->text()));
                taken.insert(keys, action->text());
                const QKeyCombination key = keys[0];
                // Only bare keys are refused: "1" or Space alone fails, while Ctrl+1 passes
                // because it has a modifier.
                QVERIFY2(key.keyboardModifiers() != Qt::NoModifier ||
                             !((key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9) ||
                               key.key() == Qt::Key_Space),
                         qPrintable(name));
                QVERIFY2(manual.contains(name), qPrintable(name + " is not in the manual"));
                QVERIFY2(guide.contains(name), qPrintable(name + " is not in the guide"));
            }
        }
        // Shows that the loop really met the program's actions; with none found, every check
        // inside it would pass unrun.
        QVERIFY(taken.contains(QKeySequence(Qt::Key_F8)));
    }

    // On: the page is served on loopback and the panel shows both links and the viewers; the
    // browser is sent the screen and its changes. Off: the page is gone, the section hidden.
    void the_screen_is_served_from_the_menu_and_its_links_listed()
    {
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        // A key sent to a window reaches its shortcuts only when the window is shown and active,
        // so both are awaited before F8.
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QWindow* window = f.ui.root->windowHandle();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        QTest::keyClick(window, Qt::Key_F8);
        QVERIFY(screen.served());
        QVERIFY(!phones.running());
        QVERIFY(f.ui.action("action_screen_browser")->isChecked());
        QVERIFY(f.ui.action("action_show_screen_qr")->isEnabled());
        QVERIFY(f.ui.action("action_new_screen_link")->isEnabled());
        // The port is asked of the phones' object although the phones are off: the one server is
        // shared by both uses.
        const quint16 port = phones.port();
        const QString link = screen.link();
        QVERIFY2(link.startsWith(QStringLiteral("http://127.0.0.1:%1/layar?v=").arg(port)),
                 qPrintable(link));
        QCOMPARE(status_of(port, target_of(link)), 200);
        // The same path with a wrong token is 404, which keeps it apart from the 503 of a service
        // that is turned off.
        QCOMPARE(status_of(port, QStringLiteral("/layar?v=x")), 404);
        // The phones stay off: their page is not served, but says they are off.
        QCOMPARE(status_of(port, QStringLiteral("/")), 503);

        // Its section in "Tautan", shown there while the screen is served.
        QGroupBox* links = section(f);
        QVERIFY(links && !links->isHidden());
        QVERIFY(f.ui.action("act_links")->isEnabled());
        QCOMPARE(links->title(), QStringLiteral("Layar di Browser"));
        QLabel* shown = label(links, "screen_link");
        QLabel* overlay = label(links, "screen_overlay_link");
        QVERIFY(shown && overlay);
        QCOMPARE(shown->text(), link);
        // The link already has its "?v=…", so the overlay's parameter is joined on with "&".
        QCOMPARE(overlay->text(), link + QStringLiteral("&tampilan=overlay"));
        for (QLabel* l : {shown, overlay}) {
            // Plain text shows the link as it is, without a guess at rich text, and NoFocus keeps
            // a click made to select it from moving the keyboard focus.
            QCOMPARE(l->textFormat(), Qt::PlainText);
            QVERIFY(l->textInteractionFlags() & Qt::TextSelectableByMouse);
            QCOMPARE(l->focusPolicy(), Qt::NoFocus);
        }
        QLabel* viewers = label(links, "screen_viewers");
        QVERIFY(viewers);
        QCOMPARE(viewers->text(), QStringLiteral("0 penonton tersambung"));

        {
            // The viewer lives only in this block. Its end destroys the socket, which is what must
            // bring the count back to 0 below.
            Viewer tv(port, token_of(link));
            QVERIFY(tv.joined);
            QCOMPARE(tv.snapshot.value("t"), QStringLiteral("snap"));
            const QJsonArray teams = tv.snapshot.value("teams").toArray();
            QCOMPARE(teams.size(), NAMES.size());
            QCOMPARE(teams[1].toObject().value("name").toString(), NAMES[1]);
            QTRY_COMPARE(viewers->text(), QStringLiteral("1 penonton tersambung"));
            // A buzz by key reaches the browser as a change.
            QVERIFY(key_buzzes(f, 2));
            const std::optional<QJsonObject> buzz = tv.next_team_change();
            QVERIFY(buzz);
            const QJsonObject team = buzz->value("teams").toArray()[0].toObject();
            // The first entry is team 2, not team 0, so a change lists the teams it touches and
            // "i" says which one each entry is.
            QCOMPARE(team.value("i").toInt(), 2);
            QCOMPARE(team.value("buzz").toBool(), true);
            // Changes are numbered on from the snapshot: after a snapshot with 7, this buzz has to
            // be 8, with nothing lost or sent in between.
            QCOMPARE(buzz->value("seq").toInteger(), tv.snapshot.value("seq").toInteger() + 1);
        }
        QTRY_COMPARE(viewers->text(), QStringLiteral("0 penonton tersambung"));

        // A second viewer is left connected on purpose, to see the server close it when the screen
        // is turned off.
        Viewer watching(port, token_of(link));
        QVERIFY(watching.joined);
        // F8 is pressed from inside the text field this time. It must work there too and give the
        // focus back, which the last line of the test checks.
        typing(f);
        QTest::keyClick(window, Qt::Key_F8);
        QVERIFY(!screen.served());
        QVERIFY(!f.ui.action("action_screen_browser")->isChecked());
        QVERIFY(!f.ui.action("action_show_screen_qr")->isEnabled());
        QVERIFY(!f.ui.action("action_new_screen_link")->isEnabled());
        QVERIFY(links->isHidden());
        QVERIFY(!f.ui.action("act_links")->isEnabled());
        QVERIFY(watching.client.closed());
        // Nothing else needed the server: it is down.
        QCOMPARE(status_of(port, target_of(link)), 0);
        QVERIFY(key_buzzes(f, 0));
    }

    // One server, either use: stopping one leaves the other working, on the same port.
    void the_phones_and_the_screen_share_the_server()
    {
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        f.ui.action("action_phones")->trigger();
        f.ui.action("action_screen_browser")->trigger();
        QVERIFY(phones.running() && screen.served());
        const quint16 port = phones.port();
        const QString link = screen.link();
        QVERIFY(link.contains(QStringLiteral(":%1/").arg(port)));
        QCOMPARE(status_of(port, target_of(link)), 200);
        QCOMPARE(status_of(port, QStringLiteral("/")), 200);
        FakePhone phone(port, phones.token(0));
        QVERIFY(phone.joined());

        f.ui.action("action_screen_browser")->trigger();
        QVERIFY(!screen.served() && phones.running());
        // It is 503 rather than 0, because the phones keep the server up, and rather than 404,
        // because the token is still the right one.
        QCOMPARE(status_of(port, target_of(link)), 503);
        QVERIFY(section(f)->isHidden());
        QVERIFY(!phone.closed());
        phone.press();
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
        // Clears the phone's buzz, so that the key press at the end starts from an open desk.
        f.desk().reset();

        f.ui.action("action_screen_browser")->trigger();
        QVERIFY(screen.served());
        // Turning the screen off and on again changes neither port nor token, so a link already
        // given out works again.
        QCOMPARE(phones.port(), port);
        QCOMPARE(screen.link(), link);
        QVERIFY(!section(f)->isHidden());
        f.ui.action("action_phones")->trigger();
        QVERIFY(!phones.running() && screen.served());
        QVERIFY(phone.gone());
        QCOMPARE(status_of(port, QStringLiteral("/")), 503);
        QCOMPARE(status_of(port, target_of(link)), 200);
        QCOMPARE(label(section(f), "screen_link")->text(), link);
        QVERIFY(key_buzzes(f, 1));
    }

    void a_new_screen_link_only_when_confirmed_data()
    {
        QTest::addColumn<ScriptedDialogs::Answer>("answer");
        QTest::addColumn<bool>("renewed");
        // The number is the index of the button pressed, in the order the dialog lists them: 0 is
        // "Buat Baru", 1 is "Batal". Closing the dialog presses neither and must count as a
        // refusal.
        QTest::newRow("Buat Baru") << ScriptedDialogs::Answer(std::int64_t{0}) << true;
        QTest::newRow("Batal") << ScriptedDialogs::Answer(std::int64_t{1}) << false;
        QTest::newRow("closed") << ScriptedDialogs::Answer(ScriptedDialogs::Cancel{}) << false;
    }
    void a_new_screen_link_only_when_confirmed()
    {
        QFETCH(ScriptedDialogs::Answer, answer);
        QFETCH(bool, renewed);
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        f.ui.action("action_screen_browser")->trigger();
        const quint16 port = phones.port();
        const QString old_link = screen.link();
        Viewer tv(port, token_of(old_link));
        QVERIFY(tv.joined);

        // Queued before the action is triggered, since the question is asked and answered while
        // trigger() runs.
        f.dialogs.answer(answer);
        typing(f);
        f.ui.action("action_new_screen_link")->trigger();
        const ScriptedDialogs::Asked& asked = f.dialogs.asked.last();
        QCOMPARE(asked.kind, QStringLiteral("choice"));
        QCOMPARE(asked.title, QStringLiteral("Layar di Browser"));
        QCOMPARE(asked.prompt, style::text(style::TEXT_NEW_SCREEN_LINK_ASK));
        QCOMPARE(asked.buttons, (QStringList{"Buat Baru", "Batal"}));
        // Enter keeps the link: renewing cuts off every screen in the hall.
        QCOMPARE(asked.initial, std::optional<std::int64_t>(1));

        const QString link = screen.link();
        QCOMPARE(link != old_link, renewed);
        QCOMPARE(label(section(f), "screen_link")->text(), link);
        QCOMPARE(label(section(f), "screen_overlay_link")->text(),
                 link + QStringLiteral("&tampilan=overlay"));
        QCOMPARE(status_of(port, target_of(link)), 200);
        // After a renewal the old token is unknown, hence 404. After a refusal the old link and
        // the current one are the same, so it still gives 200.
        QCOMPARE(status_of(port, target_of(old_link)), renewed ? 404 : 200);
        if (renewed) {
            QVERIFY(tv.client.closed());
            // The old token must fail for new sockets as well as for the page; closing the viewers
            // already connected would not be enough if they could join again.
            QVERIFY(!Viewer(port, token_of(old_link)).joined);
            QVERIFY(Viewer(port, token_of(link)).joined);
        } else {
            QVERIFY(!tv.client.closed(200));
        }
        QVERIFY(key_buzzes(f, 1));
    }

    // "Tautan Baru" is the phones' alone: the browsers keep watching on their link.
    void new_phone_links_leave_the_screen_link_alone()
    {
        AppFixture f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        f.ui.action("action_phones")->trigger();
        f.ui.action("action_screen_browser")->trigger();
        const QString link = screen.link();
        const QString team_token = phones.token(0);
        Viewer tv(phones.port(), token_of(link));
        QVERIFY(tv.joined);
        f.dialogs.answer_integer(0);
        f.ui.action("action_new_links")->trigger();
        // Proves that the phones' links were in fact renewed. Without this, an unchanged screen
        // link would show nothing.
        QVERIFY(phones.token(0) != team_token);
        QCOMPARE(screen.link(), link);
        QCOMPARE(label(section(f), "screen_link")->text(), link);
        QCOMPARE(status_of(phones.port(), target_of(link)), 200);
        QVERIFY(!tv.client.closed(200));
        QVERIFY(key_buzzes(f, 2));
    }

    // "Tautan…" (Ctrl+L) lists every team's link and the screen's in one dialog, each while its
    // service runs, whole on the screen; it closes by itself when the last of them stops, and the
    // keys are the buzzers' again after it.
    void the_links_dialog_lists_the_phones_and_the_screen()
    {
        AppFixture f(team_names(10));
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& browser = *f.browser_screen();
        QAction* open = f.ui.action("act_links");
        QCOMPARE(open->text(), QStringLiteral("Tautan…"));
        QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        QVERIFY(!open->isEnabled());
        // Started directly, on any free port; the screen then joins the running server.
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        f.ui.action("action_screen_browser")->trigger();
        QVERIFY(open->isEnabled());
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QWindow* window = f.ui.root->windowHandle();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);

        bool seen = false;
        // The key reaches the panel after this turn of the event loop: a look until it is open.
        std::function<void()> look = [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, this, look);
                return;
            }
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Tautan"));
            QTRY_VERIFY(dialog->isVisible());
            // The available geometry leaves out panels and docks, and the frame geometry counts
            // the title bar, so the whole dialog has to fit in the usable area.
            const QRect screen = dialog->screen()->availableGeometry();
            QVERIFY2(screen.contains(dialog->frameGeometry()), "the dialog is off the screen");
            QList<QLabel*> links = dialog->findChildren<QLabel*>(QStringLiteral("phone_link"));
            QCOMPARE(links.size(), 10);
            // The labels must be found in team order, as each is compared with the link of the
            // team at its own index.
            for (int team = 0; team < 10; ++team)
                QCOMPARE(links[team]->text(), phones.link(team));
            links << label(dialog, "screen_link") << label(dialog, "screen_overlay_link");
            QCOMPARE(links.last()->text(), browser.overlay_link());
            for (QLabel* link : std::as_const(links)) {
                QVERIFY(link->isVisible());
                // Two ways a link can be cut are ruled out: the visible region must fill the
                // label, so no parent clips it, and the label must be as wide as its text in its
                // own font.
                QCOMPARE(link->visibleRegion().boundingRect(), link->rect());
                QVERIFY(link->width() >= link->fontMetrics().horizontalAdvance(link->text()));
            }
            seen = true;
            // The phones stop: the screen's link stays; then the screen too, and it closes.
            f.ui.action("action_phones")->trigger();
            QVERIFY(dialog->isVisible());
            // Looks at the phones' part while the dialog is still open: stopping one service hides
            // that service's links only.
            QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("phone_links"))->isHidden());
            f.ui.action("action_screen_browser")->trigger();
            QVERIFY(!dialog->isVisible());
        };
        // Both timers are set before the key press, because the open dialog holds up this
        // function; only timers can run code while it shows.
        QTimer::singleShot(0, this, look);
        // Should the dialog not close by itself, it is closed all the same.
        QTimer::singleShot(5000, this, [] {
            if (QWidget* left = QApplication::activeModalWidget()) left->close();
        });
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
        // A check that fails inside the timer's lambda leaves only the lambda, so this flag shows
        // that the lambda got as far as the end of the link checks.
        QVERIFY(seen);
        QVERIFY(!open->isEnabled());
        QVERIFY(key_buzzes(f, 3));
    }

    // The dialog's code is the link's own, and both links can be selected and copied.
    void the_qr_dialog_shows_the_link()
    {
        AppFixture f(NAMES);
        BrowserScreen& screen = *f.browser_screen();
        f.ui.action("action_screen_browser")->trigger();
        const QString link = screen.link();
        typing(f);
        bool seen = false;
        // Runs in the dialog's own event loop, once trigger() below has opened it.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<ScreenQr*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Layar di Browser"));
            auto* code = dialog->findChild<QrCode*>(QStringLiteral("screen_qr"));
            QVERIFY(code);
            QVERIFY(!code->image().isNull());
            // The same link drawn in the same colours must give the same pixels, so no decoder is
            // needed to know what the code holds.
            QCOMPARE(code->image(), qr_image(link, style::BLACK, style::WHITE));
            QLabel* shown = label(dialog, "screen_qr_link");
            QLabel* overlay = label(dialog, "screen_qr_overlay_link");
            QVERIFY(shown && overlay);
            QCOMPARE(shown->text(), link);
            QCOMPARE(overlay->text(), screen.overlay_link());
            for (QLabel* l : {shown, overlay}) {
                QCOMPARE(l->textFormat(), Qt::PlainText);
                QVERIFY(l->textInteractionFlags() & Qt::TextSelectableByMouse);
            }
            seen = true;
            // Ends the dialog's event loop, which lets trigger() return and the test go on.
            dialog->reject();
        });
        // Should the dialog not be found, it is closed all the same.
        QTimer::singleShot(5000, this, [] {
            if (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
        f.ui.action("action_show_screen_qr")->trigger();
        QVERIFY(seen);
        QVERIFY(key_buzzes(f, 0));
    }

    // The browsers follow the audience window's picture, served by the program itself, and its
    // standings.
    void the_browser_follows_the_picture_and_the_standings()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QImage magenta(400, 300, QImage::Format_RGB32);
        // One flat colour, so the pixel in the middle can be compared exactly whatever size the
        // picture is served in.
        magenta.fill(QColor(0xff, 0x00, 0xff));
        QVERIFY(magenta.save(path, "png"));
        Question pictured{QStringLiteral("Apa ini?"), QStringLiteral("Magenta")};
        pictured.gambar.path = path;
        // Declared before the fixture, so the questions are in place when the program starts and
        // are removed only after it has gone.
        const WorkDir bank(QList<Question>{pictured});
        AppFixture f(NAMES);
        // The picture is decoded in the background; showing the question waits until nothing is
        // pending.
        QTRY_COMPARE(f.media()->decodes_pending(), 0);
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        f.ui.action("action_screen_browser")->trigger();
        const quint16 port = phones.port();
        // The viewer joins before the question is shown, so the picture has to arrive as a change
        // and not within the snapshot.
        Viewer tv(port, token_of(screen.link()));
        QVERIFY(tv.joined);

        f.quiz().show_question();
        const std::optional<QJsonValue> picture = tv.next_screen("picture");
        QVERIFY(picture);
        const QString served = picture->toString();
        QVERIFY2(served.startsWith(QStringLiteral("/layar/gambar/")), qPrintable(served));
        RawClient web(port);
        QVERIFY(web.send("GET " + served.toStdString() + " HTTP/1.1\r\nHost: " + host_of(port) +
                         "\r\n\r\n"));
        const std::string answer = web.until_closed();
        QVERIFY(answer.rfind("HTTP/1.1 200", 0) == 0);
        // Four characters are added to step over the blank line that ends the headers: with the
        // headers ending at index 120, the body starts at 124.
        const std::size_t body = answer.find("\r\n\r\n") + 4;
        const QImage got = QImage::fromData(QByteArray::fromStdString(answer.substr(body)), "PNG");
        QVERIFY(!got.isNull());
        QCOMPARE(got.pixelColor(got.width() / 2, got.height() / 2), QColor(0xff, 0x00, 0xff));

        f.ui.action("act_standings")->trigger();
        const std::optional<QJsonValue> standings = tv.next_screen("standings");
        QVERIFY(standings && standings->isObject());
        QCOMPARE(standings->toObject().value("rows").toArray().size(), NAMES.size());
        f.ui.action("act_standings")->trigger();
        const std::optional<QJsonValue> gone = tv.next_screen("standings");
        // The field must be present and null: that is how a browser is told to take the standings
        // down. A change without the field would leave them up.
        QVERIFY(gone && gone->isNull());
    }

    // Like "Bel HP", the screen starts off after a restart; its link is the one it had.
    void a_restart_starts_with_the_screen_off_and_its_link_kept()
    {
        // Outlives both runs of the program, since the second must find the state that the first
        // one saved.
        QTemporaryDir dir;
        AppFixture::Restart restart;
        restart.state_dir = dir.path();
        QString token;
        {
            AppFixture f(restart, NAMES);
            f.ui.action("action_screen_browser")->trigger();
            token = token_of(f.browser_screen()->link());
            QVERIFY(!token.isEmpty());
            f.app->recovery()->save(f.quiz().snapshot());
        }
        // The first program was destroyed at the end of the block above, so this one starts from
        // the saved state alone.
        AppFixture again(restart, NAMES);
        QVERIFY(!again.hall_port()->serving());
        QVERIFY(!again.ui.action("action_screen_browser")->isChecked());
        again.ui.action("action_screen_browser")->trigger();
        // Tokens are compared rather than whole links, because the saved port 0 lets each run get
        // a different port.
        QCOMPARE(token_of(again.browser_screen()->link()), token);
    }

    void a_port_in_use_gets_a_warning_and_the_entry_unchecked()
    {
        // Kept listening to the end of the test, so the port stays taken.
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        PhoneMenu::save_port(other.serverPort());
        AppFixture f(NAMES);
        typing(f);
        f.ui.action("action_screen_browser")->trigger();
        // Put back right after the action and before any check, because a failing check returns at
        // once and would leave the taken port to the tests that follow.
        PhoneMenu::save_port(0);
        QVERIFY(!f.browser_screen()->served());
        QVERIFY(!f.ui.action("action_screen_browser")->isChecked());
        QVERIFY(!f.ui.action("action_show_screen_qr")->isEnabled());
        QCOMPARE(f.dialogs.warnings().size(), 1);
        QCOMPARE(f.dialogs.warnings()[0].title, QStringLiteral("Layar di Browser"));
        QCOMPARE(f.dialogs.warnings()[0].prompt,
                 style::text(style::TEXT_SCREEN_PORT_IN_USE).arg(other.serverPort()));
        // The server never started, so the section was not even built; a screen that had been
        // served before would have left it hidden.
        QVERIFY(!section(f));
        QVERIFY(key_buzzes(f, 1));
    }

    // With the phones off, the screen alone holds the server: a new port moves it, or, when the
    // port is taken, turns it off with a warning rather than leaving it on a port not chosen.
    void a_new_port_moves_the_screen_served_alone_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("to a free port") << false;
        QTest::newRow("to a port another program holds") << true;
    }

    void a_new_port_moves_the_screen_served_alone()
    {
        QFETCH(bool, taken);
        PhoneMenu::save_port(0);
        AppFixture f(NAMES);
        f.ui.action("action_screen_browser")->trigger();
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        QVERIFY(screen.served());
        const quint16 before = phones.port();
        QTcpServer other;
        quint16 wanted = 0;
        if (taken) {
            QVERIFY(other.listen(QHostAddress::Any, 0));
            wanted = other.serverPort();
        } else {
            // Listening on port 0 lets the system pick a free number, and closing gives it back
            // for the program to take.
            QVERIFY(other.listen(QHostAddress::LocalHost, 0));
            wanted = other.serverPort();
            other.close();
        }
        // The answer to the port question, queued before the action asks it.
        f.dialogs.answer_integer(wanted);
        typing(f);
        f.ui.action("action_phone_port")->trigger();
        // Set back before the checks, so that a failure can't pass the chosen port on to other
        // tests.
        PhoneMenu::save_port(0);
        // The old port must be silent in both rows. The host "x" is only a filler, as target_of
        // drops it, and the token comes from viewer_token() because the screen is off in the
        // "taken" row.
        QCOMPARE(status_of(before, target_of(QStringLiteral("http://x/layar?v=") +
                                             screen.viewer_token().value())),
                 0);
        if (taken) {
            QVERIFY(!screen.served());
            QVERIFY(!f.ui.action("action_screen_browser")->isChecked());
            QCOMPARE(f.dialogs.warnings().size(), 1);
            // The section exists here, unlike after a failed first start, because the screen was
            // served before the port changed.
            QVERIFY(section(f) && section(f)->isHidden());
        } else {
            QVERIFY(screen.served());
            QCOMPARE(phones.port(), wanted);
            QVERIFY(screen.link().contains(QStringLiteral(":%1/").arg(wanted)));
            QCOMPARE(status_of(wanted, target_of(screen.link())), 200);
            QVERIFY(f.dialogs.warnings().isEmpty());
        }
        // Changing the port must not turn the phones on, though both uses share the server.
        QVERIFY(!phones.running());
        QVERIFY(key_buzzes(f, 1));
    }
};

// Supplies main() with a QApplication and runs the private slots. The .moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(ScreenMenuTest)
#include "test_screen_menu.moc"
