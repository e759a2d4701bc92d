#include "support/fakes.h"

#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void starts_with_teams()
    {
        AppFixture f({"A", "B", "C"});
        QVERIFY(f.app->started());
        QCOMPARE(f.app->teams.size(), 3);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Control Panel - 3 Tim Aktif"));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
