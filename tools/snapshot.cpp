// Starts the real application with scripted answers to the setup dialogs, plays a short scene
// and saves a picture of each window. Used for the README's screenshots.
#include "app/dialogs.h"
#include "app/velundra_app.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QQueue>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <variant>

namespace {

class Answers final : public Dialogs {
public:
    QQueue<std::variant<std::int64_t, QString>> queue;

    std::optional<std::int64_t> ask_integer(QWidget*, const QString&, const QString&,
                                            std::optional<std::int64_t>,
                                            std::optional<std::int64_t>,
                                            std::optional<std::int64_t>) override
    {
        if (queue.isEmpty() || !std::holds_alternative<std::int64_t>(queue.head())) return {};
        return std::get<std::int64_t>(queue.dequeue());
    }
    std::optional<QString> ask_text(QWidget*, const QString&, const QString&) override
    {
        if (queue.isEmpty() || !std::holds_alternative<QString>(queue.head())) return {};
        return std::get<QString>(queue.dequeue());
    }
    void warn(QWidget*, const QString&, const QString&) override {}
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("start");
    QDir().mkpath(out);

    Answers answers;
    answers.queue << std::int64_t{3} << QStringLiteral("SMA 1") << QStringLiteral("SMA Harapan")
                  << QStringLiteral("SMK 3");
    QMainWindow window;
    VelundraApp app(&window, AppServices{&answers, nullptr, nullptr});
    if (!app.started()) return 1;

    if (scene == QLatin1String("play")) {
        app.activate_buzzer(1);
        app.show_question();
        app.show_answer();
        answers.queue << std::int64_t{250};
        app.manual_edit(0);
    } else if (scene == QLatin1String("wager")) {
        app.toggle_mode();
        answers.queue << std::int64_t{200};
        app.set_wager_amount(2);
    }

    // Side by side, so that a capture of the screen shows each window whole.
    app.display_window->move(window.frameGeometry().right() + 20, 0);
    QTimer::singleShot(500, &application, [&] {
        // Under a real X server this is what the screen shows; offscreen it is the widget's paint.
        auto shot = [](QWidget* w) {
            QPixmap pixmap = w->screen()->grabWindow(w->winId());
            return pixmap.isNull() || pixmap.size() != w->size() ? w->grab() : pixmap;
        };
        const bool ok =
            shot(&window).save(out + QStringLiteral("/control-") + scene + ".png") &&
            shot(app.display_window).save(out + QStringLiteral("/audience-") + scene + ".png");
        QApplication::exit(ok ? 0 : 1);
    });
    return QApplication::exec();
}
