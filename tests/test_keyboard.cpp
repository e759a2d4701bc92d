#include "support/fakes.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Keys go to the window, which hands them to whichever widget really has the focus.
void type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void settle(QWidget* window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
}

QString field_text(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(field)) return box->toPlainText();
    return {};
}

QWidget* field_named(const VelundraApp& app, const QString& name)
{
    if (name == QLatin1String("countdown entry")) return app.entry_timer;
    if (name == QLatin1String("caption entry")) return app.entry_info;
    return app.txt_q_operator;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void digits_and_space_work_from_the_start()
    {
        AppFixture f(team_names(3));
        // The audience window opens last, yet the keyboard starts on the control panel.
        QVERIFY(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == f.window->windowHandle(); }));
        settle(f.window.get());
        type(f.window.get(), Qt::Key_2);
        QVERIFY(f.app->buzzer_locked);
        type(f.window.get(), Qt::Key_Space);
        QVERIFY(!f.app->buzzer_locked);
        type(f.window.get(), Qt::Key_3, Qt::KeypadModifier);
        QVERIFY(f.app->buzzer_locked);
        type(f.window.get(), Qt::Key_Space);
        // Layouts such as AZERTY need Shift for the digits of the top row.
        type(f.window.get(), Qt::Key_1, Qt::ShiftModifier);
        QVERIFY(f.app->buzzer_locked);
    }

    void keys_typed_into_a_field_stay_in_it_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("a digit in the countdown entry") << QStringLiteral("countdown entry");
        QTest::newRow("a digit in the caption entry") << QStringLiteral("caption entry");
        QTest::newRow("a digit in the question preview") << QStringLiteral("question preview");
    }

    void keys_typed_into_a_field_stay_in_it()
    {
        QFETCH(QString, field);
        AppFixture f(team_names(3));
        settle(f.window.get());
        QWidget* target = field_named(*f.app, field);
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), target);
        const QString before = field_text(target);

        type(f.window.get(), Qt::Key_1);
        QVERIFY(!f.app->buzzer_locked);
        QCOMPARE(field_text(target).size(), before.size() + 1);
        QVERIFY(field_text(target).contains(QLatin1Char('1')));

        // A space there is text too: it must not unlock a team that has buzzed in.
        f.app->activate_buzzer(0);
        type(f.window.get(), Qt::Key_Space);
        QVERIFY(f.app->buzzer_locked);
        QVERIFY(field_text(target).contains(QLatin1Char(' ')));
    }

    void leaving_a_field_gives_the_keys_back_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter leaves the field") << QStringLiteral("enter");
        QTest::newRow("Escape leaves the field") << QStringLiteral("escape");
        QTest::newRow("a click on a button leaves the field") << QStringLiteral("button");
        QTest::newRow("a click on the panel leaves the field") << QStringLiteral("panel");
        QTest::newRow("a click on a disabled stake button leaves the field")
            << QStringLiteral("disabled button");
    }

    void leaving_a_field_gives_the_keys_back()
    {
        QFETCH(QString, how);
        for (const QString field : {"countdown entry", "caption entry", "question preview"}) {
            AppFixture f(team_names(3));
            settle(f.window.get());
            QWidget* target = field_named(*f.app, field);
            QTest::mouseClick(target, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), target);
            const QString before = field_text(target);
            if (how == QLatin1String("enter"))
                type(f.window.get(), Qt::Key_Return);
            else if (how == QLatin1String("escape"))
                type(f.window.get(), Qt::Key_Escape);
            else if (how == QLatin1String("button"))
                QTest::mouseClick(button_named(f.window.get(), "Next >>"), Qt::LeftButton);
            else if (how == QLatin1String("disabled button"))
                QTest::mouseClick(f.app->btn_wagers[0], Qt::LeftButton);
            else
                QTest::mouseClick(f.app->score_frame, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY2(QApplication::focusWidget() != target, qPrintable(field));
            QCOMPARE(field_text(target), before);

            type(f.window.get(), Qt::Key_2);
            QVERIFY2(f.app->buzzer_locked, qPrintable(field));
        }
    }

    void a_clicked_button_is_not_pressed_again_by_the_keyboard()
    {
        AppFixture f(team_names(3));
        settle(f.window.get());
        QPushButton* reset = button_named(f.window.get(), "RESET BEL (Spasi)");
        QSignalSpy clicks(reset, &QPushButton::clicked);
        QTest::mouseClick(reset, Qt::LeftButton);
        type(f.window.get(), Qt::Key_Space);
        type(f.window.get(), Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        // And the digits still buzz after the click.
        type(f.window.get(), Qt::Key_1);
        QVERIFY(f.app->buzzer_locked);
    }

    void a_held_digit_buzzes_only_once()
    {
        AppFixture f(team_names(3));
        settle(f.window.get());
        type(f.window.get(), Qt::Key_1);
        type(f.window.get(), Qt::Key_Space);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        QVERIFY(!f.app->buzzer_locked);
    }

    void keys_with_modifiers_and_keys_on_the_audience_window_do_nothing()
    {
        AppFixture f(team_names(3));
        settle(f.window.get());
        type(f.window.get(), Qt::Key_1, Qt::ControlModifier);
        type(f.window.get(), Qt::Key_1, Qt::AltModifier);
        QVERIFY(!f.app->buzzer_locked);
        QWidget* audience = f.app->display_window;
        audience->activateWindow();
        type(audience, Qt::Key_1);
        QVERIFY(!f.app->buzzer_locked);
        f.app->activate_buzzer(0);
        type(audience, Qt::Key_Space);
        QVERIFY(f.app->buzzer_locked);
    }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
