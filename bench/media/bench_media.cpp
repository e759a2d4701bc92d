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
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"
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
#include <malloc.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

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

Question with_picture(int n, const QString& path)
{
    Question q{QStringLiteral("Soal bergambar %1").arg(n), QStringLiteral("Jawab %1").arg(n)};
    q.gambar.path = path;
    return q;
}

PictureView* picture_view(const AppFixture& running)
{
    return running.ui.display_window->findChild<PictureView*>(QStringLiteral("picture_display"));
}

bool wait_for_decodes(AppFixture& running, int ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (running.media()->decodes_pending() > 0 && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return running.media()->decodes_pending() == 0;
}

// From "TAMPILKAN SOAL" until the audience window has painted the picture, which was decoded
// ahead while the question waited under the cursor.
Row bench_show(const QString& photo, int runs)
{
    Row row{QStringLiteral("picture: 12 MP JPEG shown"), QStringLiteral("ms"),
            QStringLiteral("within 16 ms, preloaded"), Budget::at_most(16)};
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
    Row row{decoding ? QStringLiteral("picture: buzz while decoding")
                     : QStringLiteral("picture: buzz, no pictures"),
            QStringLiteral("ms"), QStringLiteral("within 2 ms"), Budget::at_most(2)};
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
            running.media()->load_bank();
            if (running.media()->decodes_pending() == 0) continue;
        }
        const int before = watch.paints;
        const auto start = Clock::now();
        QTest::keyClick(window, Qt::Key_1);
        const bool painted = watch.painted_since(before);
        const bool mid_decode = !decoding || running.media()->decodes_pending() > 0;
        if (painted && running.quiz().buzzed_team() == 0 && mid_decode)
            row.values.push_back(ms_between(start, watch.painted_at));
        wait_for_decodes(running);
    }
    return row;
}

// Each of 200 questions with a picture of its own shown in turn: only the pictures near the
// cursor are held, so the memory stays flat.
Row bench_memory(const QTemporaryDir& dir, const QString& photo)
{
    Row resident{QStringLiteral("picture: resident over 200 questions"), QStringLiteral("KiB"),
                 QStringLiteral("flat"), Budget::rise(FLAT_KIB)};
    QList<Question> bank;
    for (int i = 0; i < 200; ++i) {
        const QString path = dir.filePath(QStringLiteral("foto-%1.jpg").arg(i));
        // One photograph under 200 names: the decoder cannot tell, the cache would.
        if (!QFile::link(photo, path)) return resident;
        bank.append(with_picture(i, path));
    }
    WorkDir work(bank);
    AppFixture running(team_names(3));
    if (!exposed(running)) return resident;
    for (int i = 0; i < 200; ++i) {
        running.quiz().show_question();
        wait_for_decodes(running);
        QCoreApplication::processEvents();
        // Every fifth question, from the twentieth on, with the allocator's free pages given
        // back first: the decoding threads' arenas would otherwise keep a few pictures' worth
        // that the program no longer holds, more or less of it from one sample to the next.
        if (i >= 19 && i % 5 == 4) {
            malloc_trim(0);
            resident.values.push_back(resident_kib());
        }
        running.quiz().next_question();
    }
    return resident;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-media", [](const BenchOptions&) {
        std::vector<Row> rows;
        const QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("foto.jpg"));
        if (!write_photo(photo, 1)) return rows;
        rows.push_back(bench_show(photo, 50));
        rows.push_back(bench_buzz(photo, 30, false));
        rows.push_back(bench_buzz(photo, 30, true));
        rows.push_back(bench_memory(dir, photo));
        return rows;
    });
}
