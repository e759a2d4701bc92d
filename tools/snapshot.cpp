// Starts the real application with scripted answers to the setup dialogs, plays a few short
// scenes and saves a picture of each window: the README's screenshots. With "check" it renders
// the scenes again and compares them with the saved pictures, so that they stay current.
#include "app/dialogs.h"
#include "app/scheduler.h"
#include "app/velundra_app.h"
#include "sound/cue_player.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QQueue>
#include <QScreen>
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

// Time stands still, so that a running countdown shows the same number in every picture.
class StillClock final : public Scheduler {
public:
    TimePoint now() const override { return {}; }
    void call_at(TimePoint, std::function<void()>) override {}
    void cancel() override {}
    bool pending() const override { return false; }
};

class Silence final : public CuePlayer {
public:
    bool open_output() override { return false; }
};

const QStringList SCENES{QStringLiteral("start"), QStringLiteral("play"), QStringLiteral("wager")};

void wait(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Under a real X server this is what the screen shows; offscreen it is the widget's own paint.
QImage shot(QWidget* window)
{
    QPixmap pixmap = window->screen()->grabWindow(window->winId());
    if (pixmap.isNull() || pixmap.size() != window->size()) pixmap = window->grab();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QList<std::pair<QString, QImage>> render(const QString& scene)
{
    Answers answers;
    StillClock clock;
    Silence silence;
    answers.queue << std::int64_t{3} << QStringLiteral("SMA 1") << QStringLiteral("SMA Harapan")
                  << QStringLiteral("SMK 3");
    QMainWindow window;
    VelundraApp app(&window, AppServices{&answers, &clock, &silence});
    if (!app.started()) return {};

    if (scene == QLatin1String("play")) {
        answers.queue << std::int64_t{250};
        app.manual_edit(0);
        app.next_question();
        app.show_question();
        app.show_answer();
        app.entry_timer->setText(QStringLiteral("30"));
        app.set_timer();
        app.start_timer();
        app.activate_buzzer(1);
    } else if (scene == QLatin1String("wager")) {
        answers.queue << std::int64_t{400} << std::int64_t{150};
        app.manual_edit(0);
        app.manual_edit(1);
        app.toggle_mode();
        answers.queue << std::int64_t{200};
        app.set_wager_amount(2);
    }

    // Side by side, so that a capture of the screen shows each window whole.
    app.display_window->move(window.frameGeometry().right() + 20, 0);
    wait(400);
    return {{QStringLiteral("control-") + scene, shot(&window)},
            {QStringLiteral("audience-") + scene, shot(app.display_window)}};
}

// The share of pixels that differ by more than a shade, or 1 when the sizes differ.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])),
                                    std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > 32) ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    if (argc != 3 || (qstrcmp(argv[1], "write") != 0 && qstrcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: velundra-snapshot write|check DIR (run in examples/)\n");
        return 2;
    }
    const bool check = qstrcmp(argv[1], "check") == 0;
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    if (!check) QDir().mkpath(dir.path());

    int failures = 0;
    for (const QString& scene : SCENES) {
        const auto pictures = render(scene);
        if (pictures.isEmpty()) return 1;
        for (const auto& [name, image] : pictures) {
            const QString path = dir.filePath(name + QStringLiteral(".png"));
            if (!check) {
                if (!image.save(path)) ++failures;
                continue;
            }
            const double share =
                difference(image, QImage(path).convertToFormat(QImage::Format_RGB32));
            // Font hinting may move a few pixels between machines; a changed window moves many.
            if (share > 0.01) {
                std::fprintf(stderr, "%s differs from the program in %.1f%% of its pixels\n",
                             qPrintable(path), share * 100);
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
