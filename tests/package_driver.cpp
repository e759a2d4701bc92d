// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into an installed velundra by test_package.sh: cancels the question file chooser,
// answers the team setup dialogs, buzzes team 1 in once the control panel is up, lets the cue
// sound for a while, prints the question counter and the question in the preview, and closes
// the control panel. The script is fixed here: the program takes nothing but a question file.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int TICK_MS = 50;
constexpr qint64 SOUND_MS = 1500;
constexpr qint64 GIVE_UP_MS = 30000;

class Driver final : public QObject {
public:
    explicit Driver(QObject* parent)
        : QObject(parent)
    {
        clock_.start();
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Driver::tick);
        timer->start(TICK_MS);
    }

private:
    void tick()
    {
        if (clock_.elapsed() > GIVE_UP_MS) {
            std::fputs("package_driver: gave up waiting for the control panel\n", stderr);
            QCoreApplication::exit(3);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            answer(dialog);
            return;
        }
        QMainWindow* panel = control_panel();
        if (!panel) return;
        if (buzzed_at_ < 0) {
            buzz(panel);
            buzzed_at_ = clock_.elapsed();
        } else if (clock_.elapsed() - buzzed_at_ > SOUND_MS) {
            report(panel);
            panel->close();
        }
    }

    void answer(QDialog* dialog)
    {
        if (qobject_cast<QFileDialog*>(dialog)) {
            std::printf("package_driver: cancelled %s\n", qPrintable(dialog->windowTitle()));
            dialog->reject();
            return;
        }
        auto* field = dialog->findChild<QLineEdit*>();
        if (!field || answers_.isEmpty()) {
            dialog->reject();
            return;
        }
        field->setText(answers_.takeFirst());
        dialog->accept();
    }

    static QMainWindow* control_panel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<QMainWindow*>(widget);
            if (window && window->isVisible()) return window;
        }
        return nullptr;
    }

    static void report(QMainWindow* panel)
    {
        const auto* counter = panel->findChild<QLabel*>(QStringLiteral("lbl_q_counter"));
        const auto* preview = panel->findChild<QPlainTextEdit*>(QStringLiteral("txt_q_operator"));
        std::printf("package_driver: %s: %s\n", counter ? qPrintable(counter->text()) : "-",
                    preview ? qPrintable(preview->toPlainText()) : "-");
        std::fflush(stdout);
    }

    static void buzz(QMainWindow* panel)
    {
        QWidget* target = panel->focusWidget() ? panel->focusWidget() : panel;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(target, &release);
    }

    QStringList answers_{QStringLiteral("2"), QStringLiteral("Tim Merah"),
                         QStringLiteral("Tim Biru")};
    QElapsedTimer clock_;
    qint64 buzzed_at_ = -1;
};

void start_driver()
{
    new Driver(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start_driver)
