// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/style.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// What the X server itself shows at a point of a widget's window: the projector's own pixel,
// whatever Qt holds in its backing store.
QColor on_server(QWidget* widget, QPoint at)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(widget->winId()),
        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 1, 1, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const uint8_t* pixel = xcb_get_image_data(reply.get());
    return QColor(pixel[2], pixel[1], pixel[0]);
}

// The audience window beside the control panel, wholly on the screen: the server keeps no
// pixels of a window that another covers.
void uncover(AppFixture& f)
{
    f.ui.display_window->move(f.ui.root->frameGeometry().right() + 20, 0);
    QVERIFY(QTest::qWaitForWindowExposed(f.ui.display_window));
    QTest::qWait(100);
}

// How many of a widget's pixels the X server shows dark: the name and the score drawn on a
// light face. Read from the top-level window, which holds the panel's pixels whoever drew them.
int dark_on_server(QWidget* widget)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
        static_cast<xcb_window_t>(widget->window()->winId()), static_cast<int16_t>(at.x()),
        static_cast<int16_t>(at.y()), static_cast<uint16_t>(widget->width()),
        static_cast<uint16_t>(widget->height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return -1;
    const uint8_t* data = xcb_get_image_data(reply.get());
    const int pixels = xcb_get_image_data_length(reply.get()) / 4;
    int dark = 0;
    for (int i = 0; i < pixels; ++i)
        dark += data[4 * i] + data[4 * i + 1] + data[4 * i + 2] < 3 * 64;
    return dark;
}

// How many of a widget's pixels the X server shows within a few shades of a colour: the ink of
// one label, drawn on its panel's face.
int inked_on_server(QWidget* widget, const QColor& ink)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
        static_cast<xcb_window_t>(widget->window()->winId()), static_cast<int16_t>(at.x()),
        static_cast<int16_t>(at.y()), static_cast<uint16_t>(widget->width()),
        static_cast<uint16_t>(widget->height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return -1;
    const uint8_t* data = xcb_get_image_data(reply.get());
    const int pixels = xcb_get_image_data_length(reply.get()) / 4;
    int inked = 0;
    for (int i = 0; i < pixels; ++i)
        inked += std::abs(data[4 * i + 2] - ink.red()) < 24 &&
                 std::abs(data[4 * i + 1] - ink.green()) < 24 &&
                 std::abs(data[4 * i] - ink.blue()) < 24;
    return inked;
}

void press(AppFixture& f, Qt::Key key, const QString& text)
{
    qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text);
}

} // namespace

// Runs on a real X server (Xvfb), where Qt repaints a region it flushed before only after a
// round trip to the server.
class TestServerFill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    // With Qt's own painting of the panel held back, only the server's fill can make it yellow.
    void a_buzz_and_a_reset_reach_the_server_before_qt_paints()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        uncover(f);
        QWidget* face = f.ui.display_frames[1];
        const QColor team = QColor::fromString(f.quiz().team(1).orig_color);
        const QPoint corner(2, 2);
        QTRY_COMPARE(on_server(face, corner), team);

        face->setUpdatesEnabled(false);
        qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, Qt::Key_2, Qt::NoModifier,
                          QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(on_server(face, corner), QColor(style::COLOR_ACTIVE));
        QCOMPARE(on_server(f.ui.display_frames[0], corner),
                 QColor::fromString(f.quiz().team(0).orig_color));

        qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, Qt::Key_Space,
                          Qt::NoModifier, QStringLiteral(" "));
        QCOMPARE(on_server(face, corner), team);
    }

    // The fill is only ahead of Qt: the texts are painted on the new colour as before.
    void the_texts_are_painted_on_the_filled_colour()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        uncover(f);
        QWidget* face = f.ui.display_frames[1];
        QTRY_VERIFY(dark_on_server(face) > 100);
        press(f, Qt::Key_2, QStringLiteral("2"));
        // Read at once: the key's own event painted them.
        QCOMPARE(on_server(face, QPoint(2, 2)), QColor(style::COLOR_ACTIVE));
        QVERIFY2(dark_on_server(face) > 100, "the name and the score are drawn on the yellow face");
    }

    // A reset, a buzz, a judgement and a score change leave every panel's name and score on the
    // projector. A reset with nothing locked once filled every panel with its own colour and
    // left the labels wiped, while every widget still held its text.
    void every_panel_keeps_its_texts_on_the_server()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        uncover(f);
        const auto all_drawn = [&f](const char* step) {
            for (int team = 0; team < 3; ++team) {
                const int dark = dark_on_server(f.ui.display_frames[team]);
                if (dark < 100)
                    qWarning("%s: team %d shows %d dark pixels", step, team + 1, dark);
                if (dark < 100) return false;
            }
            return true;
        };
        QTRY_VERIFY(all_drawn("start"));

        // The keys are read at once: the hall must never see the wiped face.
        press(f, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(all_drawn("Space with nothing locked"));
        press(f, Qt::Key_2, QStringLiteral("2"));
        QVERIFY(all_drawn("a buzz"));
        press(f, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(all_drawn("its reset"));
        press(f, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(all_drawn("a second reset"));

        press(f, Qt::Key_1, QStringLiteral("1"));
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);
        QTRY_VERIFY(all_drawn("Benar"));
        QCOMPARE(f.quiz().team(0).score, 100);
        press(f, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(all_drawn("the reset after Benar"));
        press(f, Qt::Key_3, QStringLiteral("3"));
        QTest::mouseClick(f.ui.team_button(2, QStringLiteral("Salah")), Qt::LeftButton);
        QTRY_VERIFY(all_drawn("Salah"));
        press(f, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(all_drawn("the reset after Salah"));

        // A panel whose colour stays is not wiped even for the moment before Qt paints: with
        // Qt's painting held back, its texts are still on the projector.
        for (QWidget* face : f.ui.display_frames)
            face->setUpdatesEnabled(false);
        press(f, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(all_drawn("Space, with Qt's painting held back"));
        for (QWidget* face : f.ui.display_frames)
            face->setUpdatesEnabled(true);
    }

    // An answer round on the projector: the mark of a team whose answer is in, then at LIHAT
    // JAWABAN its answer and ✓ beside it, each in its own ink inside that team's panel; no
    // mark on a panel whose team has not answered.
    void a_rounds_mark_and_answer_are_on_the_server()
    {
        AppFixture f(team_names(3));
        Question written{QStringLiteral("Siapa proklamator kemerdekaan?"),
                         QStringLiteral("Soekarno")};
        written.kind = AnswerKind::Written;
        f.quiz().replace_questions({written});
        activate(f.ui.root);
        uncover(f);
        const auto line = [&f](int team, const char* part) {
            return f.ui.display_frames[team]->findChild<QWidget*>(QString::fromLatin1(part));
        };
        f.quiz().show_question();
        QCOMPARE(f.quiz().round().submit(1, QStringLiteral("Ir. Soekarno")),
                 AnswerRound::Outcome::Taken);
        QWidget* mark = line(1, "display_answer");
        QVERIFY(mark);
        QTRY_VERIFY2(mark->isVisible() && inked_on_server(mark, style::COLOR_HALL_ANSWERED) > 40,
                     "the mark of an answer in is drawn");
        QCOMPARE(inked_on_server(f.ui.display_frames[0], style::COLOR_HALL_ANSWERED), 0);

        QVERIFY(f.quiz().round().close());
        QVERIFY(f.quiz().round().set_mark(1, marking::Mark::Right));
        QVERIFY(f.quiz().score_round());
        f.quiz().show_answer();
        QWidget* verdict = line(1, "display_verdict");
        QTRY_VERIFY2(inked_on_server(mark, style::COLOR_HALL_TEAM_ANSWER) > 60,
                     "the team's answer is drawn");
        QCOMPARE(inked_on_server(mark, style::COLOR_HALL_ANSWERED), 0);
        QTRY_VERIFY2(verdict->isVisible() && inked_on_server(verdict, style::COLOR_HALL_RIGHT) > 15,
                     "the ✓ beside it is drawn");
        QTRY_VERIFY2(inked_on_server(line(0, "display_verdict"), style::COLOR_HALL_WRONG) > 15,
                     "the ✗ of a team without an answer is drawn");
    }

    // The player who buzzed is drawn under the team's name on the lit panel, and gone with the
    // reset; no panel grows or moves for it.
    void the_player_who_buzzed_is_on_the_server()
    {
        AppFixture f(team_names(3));
        QCOMPARE(f.quiz().set_roster(1, {{-1, QStringLiteral("Rina Kartika")}}),
                 players::Fault::None);
        activate(f.ui.root);
        uncover(f);
        auto* player = f.ui.display_frames[1]->findChild<QWidget*>(QStringLiteral("display_player"));
        QVERIFY(player);
        QList<QRect> panels;
        for (QWidget* panel : std::as_const(f.ui.display_frames))
            panels << QRect(panel->mapTo(panel->window(), QPoint()), panel->size());
        QTRY_VERIFY(player->isVisible());
        // Nothing on the line but the team's colour.
        const QColor team = QColor::fromString(f.quiz().team(1).orig_color);
        const int whole = player->width() * player->height();
        QTRY_COMPARE(inked_on_server(player, team), whole);

        f.desk().press(1, PressTime::clock::now(), BuzzerDesk::Arrival::Racing, 0);
        QCOMPARE(f.quiz().buzzed_player(), f.quiz().player_id(1, 0));
        QTRY_VERIFY2(dark_on_server(player) > 40, "the player's name is drawn");
        for (int i = 0; i < panels.size(); ++i) {
            QWidget* panel = f.ui.display_frames[i];
            QCOMPARE(QRect(panel->mapTo(panel->window(), QPoint()), panel->size()), panels[i]);
        }

        press(f, Qt::Key_Space, QStringLiteral(" "));
        QTRY_COMPARE(inked_on_server(player, team), whole);
        // A key names the team only: the line is all yellow.
        press(f, Qt::Key_2, QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QTRY_COMPARE(inked_on_server(player, style::COLOR_ACTIVE), whole);
    }
};

QTEST_MAIN(TestServerFill)
#include "test_server_fill.moc"
