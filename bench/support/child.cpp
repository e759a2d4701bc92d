// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/child.h"

#include "app/velundra_app.h"
#include "support/fakes.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

QHash<QByteArray, std::vector<double>> child_report(const QString& program,
                                                    const QStringList& arguments, int timeout_ms)
{
    QTemporaryDir dir;
    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    QHash<QByteArray, std::vector<double>> report;
    if (!child.waitForFinished(timeout_ms)) return report;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0) report[line.left(blank)].push_back(line.mid(blank + 1).toDouble());
    }
    return report;
}

int run_until_shown(int argc, char* argv[], const std::function<void(VelundraApp&)>& shown,
                    CuePlayer* cues)
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    ScriptedDialogs dialogs;
    // Without soal.json, the question file chooser comes first.
    if (!QFileInfo::exists(QStringLiteral("soal.json"))) dialogs.cancel();
    dialogs.answer_teams(team_names(3));
    VelundraApp* app = nullptr;
    // The first paint of anything on the control panel: the window itself may be covered whole
    // by what it holds.
    struct FirstPaint final : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && !reported && widget && panel &&
                widget->window() == panel) {
                reported = true;
                QTimer::singleShot(0, qApp, [this] { shown(); });
            }
            return false;
        }
        std::function<void()> shown;
        const QWidget* panel = nullptr;
        bool reported = false;
    } first_paint;
    first_paint.shown = [&app, &shown] {
        shown(*app);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    // Its recovery file goes where it leaves nothing behind.
    QTemporaryDir state;
    VelundraApp velundra(
        AppServices{&dialogs, nullptr, cues, virtual_controllers(), state.path(), state.path()});
    if (!velundra.start()) return 1;
    // Nothing is painted before the event loop runs.
    first_paint.panel = velundra.control_panel();
    qApp->installEventFilter(&first_paint);
    app = &velundra;
    return QApplication::exec();
}
