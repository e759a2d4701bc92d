// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions' pictures: a 12-megapixel photograph shown once decoded ahead, a key buzz while
// pictures are being decoded beside the same buzz without, and the memory after stepping through
// 200 picture questions.
#include "quiz/quiz.h"
#include "screens/audience_window.h"
#include "screens/picture_view.h"
#include "screens/question_media.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/question_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Row {
    QString name;
    QString unit;
    std::vector<double> values;
    QString target;
};

void print_rows(const std::vector<Row>& rows)
{
    std::printf("%-44s %5s %12s %12s %12s   %s\n", "measurement", "runs", "median", "p99", "max",
                "target");
    for (const Row& row : rows) {
        std::vector<double> sorted = row.values;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) {
            std::printf("%-44s %5d %12s %12s %12s   %s\n", qPrintable(row.name), 0, "-", "-", "-",
                        qPrintable(row.target));
            continue;
        }
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        const auto rank = static_cast<std::size_t>(std::ceil(0.99 * double(n)));
        const double p99 = sorted[std::clamp<std::size_t>(rank, 1, n) - 1];
        auto figure = [&row](double v) {
            return QString::number(v, 'f', row.unit == QLatin1String("ms") ? 3 : 1) +
                   QLatin1Char(' ') + row.unit;
        };
        std::printf("%-44s %5zu %12s %12s %12s   %s\n", qPrintable(row.name), n,
                    qPrintable(figure(median)), qPrintable(figure(p99)),
                    qPrintable(figure(sorted.back())), qPrintable(row.target));
    }
    std::fflush(stdout);
}

// Counts the paints of a widget and notes the time of the last.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* watched)
        : watched_(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintWatch() override { watched_->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted_at = Clock::now();
        }
        return false;
    }
    bool painted_since(int before, int ms = 2000) const
    {
        QElapsedTimer waited;
        waited.start();
        while (paints == before && waited.elapsed() < ms)
            QCoreApplication::processEvents();
        return paints != before;
    }

    int paints = 0;
    Clock::time_point painted_at{};

private:
    QWidget* watched_;
};

// A photograph's worth of detail, so that the JPEG decoder has real work: 4000 x 3000.
bool write_photo(const QString& path, int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 200, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 180, 90));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 977 + seed * 131) % 4000, (i * 613 + seed * 71) % 3000, 60, 40,
                         QColor::fromHsv((i * 53) % 360, 160, 200));
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    return writer.write(image);
}

double rss_mb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

Question with_picture(int n, const QString& path)
{
    Question q{QStringLiteral("Soal bergambar %1").arg(n), QStringLiteral("Jawab %1").arg(n)};
    q.gambar.path = path;
    return q;
}

bool exposed(AppFixture& running)
{
    running.ui.root->activateWindow();
    return QTest::qWaitForWindowExposed(running.ui.root) &&
           QTest::qWaitForWindowExposed(running.ui.display_window);
}

PictureView* picture_view(const AppFixture& running)
{
    return running.ui.display_window->findChild<PictureView*>(QStringLiteral("picture_display"));
}

bool wait_for_decodes(AppFixture& running, int ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (running.app->media()->decodes_pending() > 0 && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return running.app->media()->decodes_pending() == 0;
}

// From "TAMPILKAN SOAL" until the audience window has painted the picture, which was decoded
// ahead while the question waited under the cursor.
Row bench_show(const QString& photo, int runs)
{
    Row row{QStringLiteral("12 MP JPEG question shown (preloaded)"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("under 16 ms")};
    WorkDir dir(QList<Question>{with_picture(1, photo), with_picture(2, photo)});
    AppFixture running(team_names(3));
    if (!exposed(running) || !wait_for_decodes(running)) return row;
    PictureView* view = picture_view(running);
    PaintWatch watch(view);
    for (int i = 0; i < runs; ++i) {
        running.quiz().hide_all_question();
        QCoreApplication::processEvents();
        const int before = watch.paints;
        const auto start = Clock::now();
        running.quiz().show_question();
        if (watch.painted_since(before) && view->has_picture())
            row.values.push_back(ms_between(start, watch.painted_at));
    }
    return row;
}

// Key 1 until team 1's audience panel is repainted; with pictures, every press comes while the
// next and previous questions' 12-megapixel pictures are being decoded.
Row bench_buzz(const QString& photo, int runs, bool decoding)
{
    Row row{decoding ? QStringLiteral("buzz: key to panel, pictures decoding")
                     : QStringLiteral("buzz: key to panel, no pictures"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("as the plain row")};
    QList<Question> bank;
    for (int i = 0; i < 4; ++i)
        bank.append(decoding ? with_picture(i, photo)
                             : Question{QStringLiteral("Soal %1").arg(i), QStringLiteral("-")});
    WorkDir dir(bank);
    AppFixture running(team_names(3));
    if (!exposed(running)) return row;
    QWidget* panel = running.ui.display_frames.at(0);
    PaintWatch watch(panel->findChild<QWidget*>(QStringLiteral("display_labels_score")));
    QWindow* window = running.ui.root->windowHandle();
    for (int i = 0; i < runs; ++i) {
        QTest::keyClick(window, Qt::Key_Space);
        QCoreApplication::processEvents();
        // Read again: every picture near the cursor is decoded anew, on the media's threads.
        if (decoding) {
            running.app->media()->load_bank();
            if (running.app->media()->decodes_pending() == 0) continue;
        }
        const int before = watch.paints;
        const auto start = Clock::now();
        QTest::keyClick(window, Qt::Key_1);
        const bool painted = watch.painted_since(before);
        const bool mid_decode = !decoding || running.app->media()->decodes_pending() > 0;
        if (painted && running.quiz().buzzed_team() == 0 && mid_decode)
            row.values.push_back(ms_between(start, watch.painted_at));
        wait_for_decodes(running);
    }
    return row;
}

// Each of 200 questions with a picture of its own shown in turn: only the pictures near the
// cursor are held, so the memory stays flat.
std::vector<Row> bench_memory(const QTemporaryDir& dir, const QString& photo)
{
    Row early{QStringLiteral("RSS after 20 picture questions"),
              QStringLiteral("MB"),
              {},
              QStringLiteral("flat")};
    Row late{QStringLiteral("RSS after 200 picture questions"),
             QStringLiteral("MB"),
             {},
             QStringLiteral("as after 20")};
    QList<Question> bank;
    for (int i = 0; i < 200; ++i) {
        const QString path = dir.filePath(QStringLiteral("foto-%1.jpg").arg(i));
        // One photograph under 200 names: the decoder cannot tell, the cache would.
        if (!QFile::link(photo, path)) return {early, late};
        bank.append(with_picture(i, path));
    }
    WorkDir work(bank);
    AppFixture running(team_names(3));
    if (!exposed(running)) return {early, late};
    for (int i = 0; i < 200; ++i) {
        running.quiz().show_question();
        wait_for_decodes(running);
        QCoreApplication::processEvents();
        if (i == 19) early.values.push_back(rss_mb());
        running.quiz().next_question();
    }
    late.values.push_back(rss_mb());
    return {early, late};
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    const QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("foto.jpg"));
    if (!write_photo(photo, 1)) {
        std::fprintf(stderr, "velundra-bench-media: cannot write %s\n", qPrintable(photo));
        return 1;
    }
    std::vector<Row> rows;
    rows.push_back(bench_show(photo, 50));
    rows.push_back(bench_buzz(photo, 30, false));
    rows.push_back(bench_buzz(photo, 30, true));
    for (Row& row : bench_memory(dir, photo))
        rows.push_back(std::move(row));
    print_rows(rows);
    return 0;
}
