#include "app/run.h"
#include "support/fakes.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QtTest>

namespace {

// Remembers every top-level window that was ever shown.
class ShowWatcher final : public QObject {
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            shown << widget->metaObject()->className();
        return false;
    }
};

QLabel* name_label(const VelundraApp& app, int idx)
{
    return app.display_frames[idx]
        ->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)
        .value(0);
}

QString accessible_name(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void cancelled_count_ends_with_status_zero_and_no_window()
    {
        ShowWatcher watcher;
        qApp->installEventFilter(&watcher);
        ScriptedDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        dialogs.cancel();
        QCOMPARE(run_velundra(AppServices{&dialogs, &clock, &cues}), 0);
        qApp->removeEventFilter(&watcher);
        QCOMPARE(watcher.shown, QStringList{});
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void setup_dialogs_come_first_with_the_control_panel_hidden()
    {
        ScriptedDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        QMainWindow window;
        QStringList states;
        dialogs.while_open = [&] {
            const auto* app = window.findChild<VelundraApp*>();
            states << QStringLiteral("visible=%1 audio=%2 questions=%3 audience=%4")
                          .arg(window.isVisible())
                          .arg(cues.opened)
                          .arg(app && !app->questions.isEmpty())
                          .arg(app && app->display_window);
        };
        dialogs.answer_integer(2);
        dialogs.answer_text(QStringLiteral("Alpha"));
        dialogs.answer_text(QStringLiteral("Beta"));
        VelundraApp app(&window, AppServices{&dialogs, &clock, &cues});

        QVERIFY(app.started());
        QCOMPARE(dialogs.asked.size(), 3);
        const auto& count = dialogs.asked[0];
        QCOMPARE(count.kind, QStringLiteral("integer"));
        QCOMPARE(count.title, QStringLiteral("Setup Awal"));
        QCOMPARE(count.prompt, QStringLiteral("Berapa jumlah Tim yang bertanding?"));
        QCOMPARE(count.initial, std::optional<std::int64_t>(3));
        QCOMPARE(count.minimum, std::optional<std::int64_t>(2));
        QCOMPARE(count.maximum, std::optional<std::int64_t>(10));
        for (int n = 1; n <= 2; ++n) {
            QCOMPARE(dialogs.asked[n].kind, QStringLiteral("text"));
            QCOMPARE(dialogs.asked[n].title, QStringLiteral("Nama Tim"));
            QCOMPARE(dialogs.asked[n].prompt,
                     QStringLiteral("Masukkan Nama Tim %1 (Misal: SMA 1):").arg(n));
        }
        for (const QString& state : states)
            QCOMPARE(state, QStringLiteral("visible=0 audio=1 questions=1 audience=0"));
        QVERIFY(window.isVisible());
        QVERIFY(app.display_window && app.display_window->isVisible());
    }

    void start_values()
    {
        AppFixture f(::team_names(3));
        const VelundraApp& app = *f.app;
        QCOMPARE(app.root, f.window.get());
        QCOMPARE(app.buzzer_locked, false);
        QCOMPARE(app.timer_running, false);
        QCOMPARE(app.timer_seconds, Score{0});
        QCOMPARE(app.default_time, Score{10});
        QCOMPARE(app.wagering_mode, false);
        QCOMPARE(app.current_q_index, 0);
        for (const Team& team : app.teams) {
            QCOMPARE(team.score, Score{0});
            QCOMPARE(team.wager, Score{0});
        }
    }

    void names_as_entered_data()
    {
        QTest::addColumn<ScriptedDialogs::Answer>("answer");
        QTest::addColumn<QString>("name");
        QTest::newRow("a typed name is kept")
            << ScriptedDialogs::Answer{QStringLiteral("SMA 1")} << QStringLiteral("SMA 1");
        QTest::newRow("an empty name becomes Tim 2")
            << ScriptedDialogs::Answer{QString()} << QStringLiteral("Tim 2");
        QTest::newRow("a cancelled name dialog gives Tim 2 and setup goes on")
            << ScriptedDialogs::Answer{ScriptedDialogs::Cancel{}} << QStringLiteral("Tim 2");
        QTest::newRow("three blanks stay three blanks")
            << ScriptedDialogs::Answer{QStringLiteral("   ")} << QStringLiteral("   ");
        QTest::newRow("markup and ampersands are shown as typed")
            << ScriptedDialogs::Answer{QStringLiteral("<b>Tom & Jerry</b>")}
            << QStringLiteral("<b>Tom & Jerry</b>");
    }

    void names_as_entered()
    {
        QFETCH(ScriptedDialogs::Answer, answer);
        QFETCH(QString, name);
        ScriptedDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        dialogs.answer_integer(3);
        dialogs.answer_text(QStringLiteral("First"));
        dialogs.answer(answer);
        dialogs.answer_text(QStringLiteral("Third"));
        QMainWindow window;
        VelundraApp app(&window, AppServices{&dialogs, &clock, &cues});

        QCOMPARE(dialogs.asked.size(), 4);
        QCOMPARE(app.teams.size(), 3);
        QCOMPARE(app.teams[0].name, QStringLiteral("First"));
        QCOMPARE(app.teams[1].name, name);
        QCOMPARE(app.teams[2].name, QStringLiteral("Third"));

        QLabel* label = name_label(app, 1);
        QCOMPARE(label->text(), name);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // What the operator and a screen reader get for the group title, mnemonics aside.
        QCOMPARE(accessible_name(app.team_frames_control[1]),
                 QStringLiteral("%1 (Key: 2)").arg(name));
        QCOMPARE(accessible_name(label), name);
    }

    void team_colours_and_keys_repeat_after_seven()
    {
        AppFixture f(::team_names(10));
        const QStringList colours{"#ffcccc", "#ccffcc", "#ccccff", "#ffffcc", "#ffccff",
                                  "#ccffff", "#e0e0e0", "#ffcccc", "#ccffcc", "#ccccff"};
        QCOMPARE(f.app->teams.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const Team& team = f.app->teams[i];
            QCOMPARE(team.orig_color, colours[i]);
            QCOMPARE(team.shortcut, QString::number((i + 1) % 10));
            QCOMPARE(f.app->display_frames[i]->palette().color(QPalette::Window),
                     QColor(colours[i]));
        }
        QCOMPARE(f.app->team_frames_control[9]->title(), QStringLiteral("Team 10 (Key: 0)"));
    }

    void window_titles_and_sizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::newRow("two teams make a 600-pixel panel") << 2 << 600;
        QTest::newRow("three teams make a 900-pixel panel") << 3 << 900;
        QTest::newRow("ten teams make a 3000-pixel panel") << 10 << 3000;
    }

    void window_titles_and_sizes()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        AppFixture f(::team_names(count));
        QCOMPARE(f.window->windowTitle(),
                 QStringLiteral("Control Panel - %1 Tim Aktif").arg(count));
        QCOMPARE(f.window->size(), QSize(width, 800));
        // Laid out and shown, nothing inside makes the window grow past the size it was given.
        QCoreApplication::processEvents();
        f.window->layout()->activate();
        QCOMPARE(f.window->size(), QSize(width, 800));
        QWidget* audience = f.app->display_window;
        QCOMPARE(audience->windowTitle(), QStringLiteral("Layar Penonton"));
        QCOMPARE(audience->size(), QSize(1000, 700));
        QVERIFY(audience->isWindow());
        QCOMPARE(audience->parentWidget(), f.window.get());
        QCOMPARE(f.app->display_frames.size(), count);
        QCOMPARE(f.app->display_labels_score.size(), count);
        QCOMPARE(f.app->display_labels_wager.size(), count);
        QCOMPARE(f.app->team_frames_control.size(), count);
        QCOMPARE(f.app->score_labels_control.size(), count);
        QCOMPARE(f.app->btn_wagers.size(), count);
    }

    void quitting_the_application_closes_both_windows()
    {
        AppFixture f(::team_names(2));
        QPointer<QWidget> audience = f.app->display_window;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // Only a guard: a refused quit would leave the loop running.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!f.window->isVisible());
        QVERIFY(audience && !audience->isVisible());
    }

    void audience_window_survives_its_close_button_and_closes_with_the_panel()
    {
        AppFixture f(::team_names(2));
        QPointer<QWidget> audience = f.app->display_window;
        QVERIFY(!audience->close());
        QVERIFY(audience && audience->isVisible());
        QVERIFY(f.window->close());
        QVERIFY(audience && !audience->isVisible());
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
