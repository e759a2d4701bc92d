// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/writer.h"
#include "support/files.h"
#include "support/full_disk.h"
#include "support/stderr_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

store::File::Options lines_options()
{
    store::File::Options options;
    options.way = store::File::Way::Lines;
    options.what = QStringLiteral("the test's lines");
    return options;
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

private slots:
    // What is due and not yet written is replaced: a disk that takes its time is given the
    // newest bytes, not every one in turn.
    void the_newest_bytes_win()
    {
        FullDisk disk;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.json"));
        store::Writer writer(&disk);
        store::File file(writer, path, {});
        disk.hold_syncs(true);
        file.replace("1");
        QTRY_COMPARE(disk.syncs_waiting(), 1);
        for (const char* bytes : {"2", "3", "4"})
            file.replace(bytes);
        disk.hold_syncs(false);
        file.flush();
        QCOMPARE(read_file(path), QByteArray("4"));
        QCOMPARE(disk.renamed.load(), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.json")});
    }

    // A file that goes writes what is due for it first: the program may be ending.
    void a_file_that_goes_writes_what_is_due()
    {
        FullDisk disk;
        QTemporaryDir dir;
        store::Writer writer(&disk);
        {
            store::File file(writer, dir.filePath(QStringLiteral("kept.json")), {});
            disk.hold_syncs(true);
            file.replace("a");
            QTRY_COMPARE(disk.syncs_waiting(), 1);
            file.replace("b");
            disk.hold_syncs(false);
        }
        QCOMPARE(read_file(dir.filePath(QStringLiteral("kept.json"))), QByteArray("b"));
    }

    // Lines whose write failed are neither half in the file nor lost: they go again, first, with
    // the next request, once; and the owner hears once that the writes stopped reaching the disk
    // and once that they reach it again, on its own thread.
    void lines_that_fail_go_again_in_order_once()
    {
        FullDisk disk;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.jsonl"));
        store::Writer writer(&disk);
        store::File file(writer, path, lines_options());
        QList<bool> told;
        QList<QThread*> on;
        connect(&file, &store::File::keptChanged, this, [&](bool kept, const QString&) {
            told << kept;
            on << QThread::currentThread();
        });
        file.append("first\n");
        file.flush();

        StderrCapture quiet;
        disk.room = 3;
        disk.fault = FullDisk::Fault::Room;
        file.append("second\n");
        file.flush();
        QCOMPARE(read_file(path), QByteArray("first\n"));
        file.append("third\n");
        file.flush();
        QCOMPARE(read_file(path), QByteArray("first\n"));
        QTRY_COMPARE(told, QList<bool>{false});
        QVERIFY(!file.kept());
        QVERIFY2(file.problem().contains(QStringLiteral("No space left")),
                 qPrintable(file.problem()));

        disk.fault = FullDisk::Fault::None;
        file.append("fourth\n");
        file.flush();
        QCOMPARE(read_file(path), QByteArray("first\nsecond\nthird\nfourth\n"));
        QTRY_COMPARE(told, (QList<bool>{false, true}));
        QVERIFY(file.kept());
        QCOMPARE(on, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
        const QStringList said = quiet.lines();
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[0].startsWith(QStringLiteral("velundra: the test's lines %1 cannot be "
                                                   "written: ")
                                        .arg(path)),
                 qPrintable(said[0]));
        QCOMPARE(said[1],
                 QStringLiteral("velundra: the test's lines %1 is written again").arg(path));
    }

    // A removal drops what was due before it, and what comes after goes into a file of its own.
    void a_removal_drops_what_was_due_before_it()
    {
        FullDisk disk;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.jsonl"));
        store::Writer writer(&disk);
        store::File file(writer, path, lines_options());
        file.append("old\n");
        file.flush();
        disk.hold_syncs(true);
        // A whole file's sync holds the writer, so that the lines wait behind it.
        store::File other(writer, dir.filePath(QStringLiteral("other.json")), {});
        other.replace("x");
        QTRY_COMPARE(disk.syncs_waiting(), 1);
        file.append("dropped\n");
        file.remove();
        file.append("new\n");
        disk.hold_syncs(false);
        file.flush();
        QCOMPARE(read_file(path), QByteArray("new\n"));
    }

    // From many threads at once (the network's and the event loop's): every line whole, each
    // once, and the whole file one of the values written last.
    void requests_from_many_threads()
    {
        QTemporaryDir dir;
        const QString lines_path = dir.filePath(QStringLiteral("journal.jsonl"));
        const QString whole_path = dir.filePath(QStringLiteral("kept.json"));
        store::Writer writer;
        store::File lines(writer, lines_path, lines_options());
        store::File whole(writer, whole_path, {});
        constexpr int THREADS = 4;
        constexpr int EACH = 500;
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < EACH; ++i) {
                    lines.append(QByteArray::number(t) + ' ' + QByteArray::number(i) + '\n');
                    whole.replace(QByteArray::number(t) + ' ' + QByteArray::number(i));
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        writer.flush();
        QList<QByteArray> got = read_file(lines_path).split('\n');
        QCOMPARE(got.takeLast(), QByteArray());
        QCOMPARE(got.size(), THREADS * EACH);
        std::vector<int> next(THREADS, 0);
        for (const QByteArray& line : got) {
            const QList<QByteArray> parts = line.split(' ');
            QCOMPARE(parts.size(), 2);
            const int t = parts[0].toInt();
            // Each thread's lines in the order it sent them.
            QCOMPARE(parts[1].toInt(), next[t]++);
        }
        const QByteArray last = read_file(whole_path);
        QVERIFY2(last.endsWith(' ' + QByteArray::number(EACH - 1)), last.constData());
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
