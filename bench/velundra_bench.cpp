#include "app/velundra_app.h"
#include "quiz/question_bank.h"
#include "quiz/scheduler.h"
#include "screens/control_panel.h"
#include "screens/style.h"
#include "sound/cue_player.h"
#include "support/fakes.h"

#define SDL_MAIN_HANDLED
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* CHILD_STARTUP = "--child-startup";
constexpr const char* CHILD_MEMORY = "--child-memory";
constexpr const char* SHOWN_LINE = "control panel shown";

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Plays nothing; notes when the countdown's buzzer would have sounded.
class SilentCues final : public CuePlayer {
public:
    bool open_output() override { return false; }
    void play(Cue cue) override
    {
        if (cue == Cue::Buzzer) buzzed_at = Clock::now();
    }
    std::optional<Clock::time_point> buzzed_at;
};

struct Row {
    QString name;
    QString unit;
    std::vector<double> values;
    QString target;
};

QString figure(double value, const QString& unit)
{
    const int decimals = unit == QLatin1String("ms") ? (value < 10 ? 3 : 1) : 0;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + unit;
}

void print_table(const std::vector<Row>& rows)
{
    std::printf("%-34s %5s %13s %13s %13s   %s\n", "measurement", "runs", "median", "min", "max",
                "target");
    for (const Row& row : rows) {
        if (row.values.empty()) {
            std::printf("%-34s %5d %13s %13s %13s   %s\n", qPrintable(row.name), 0, "-", "-", "-",
                        qPrintable(row.target));
            continue;
        }
        std::vector<double> sorted = row.values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        std::printf("%-34s %5zu %13s %13s %13s   %s\n", qPrintable(row.name), n,
                    qPrintable(figure(median, row.unit)),
                    qPrintable(figure(sorted.front(), row.unit)),
                    qPrintable(figure(sorted.back(), row.unit)), qPrintable(row.target));
    }
    std::fflush(stdout);
}

QColor panel_colour(QWidget* panel)
{
    // Inside the ridge, left of the centred name: only the panel's own background is there.
    return panel->grab().toImage().pixelColor(7, 7);
}

// Notes each time the watched widget is painted.
class PaintWatch final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// Key 1 sent to the control panel's window, until the event loop has repainted team 1's audience
// panel; the colour is checked afterwards, outside the timed span.
Row bench_buzz(int runs)
{
    Row row{QStringLiteral("buzz: key to yellow panel"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 2 ms")};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    QMainWindow* control = running->ui.root;
    control->activateWindow();
    if (!QTest::qWaitForWindowExposed(control) ||
        !QTest::qWaitForWindowExposed(running->ui.display_window))
        return row;
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch;
    panel->installEventFilter(&watch);
    const QColor yellow = style::COLOR_ACTIVE;
    for (int i = 0; i < runs; ++i) {
        QTest::keyClick(control->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        Mix_HaltChannel(-1);
        if (panel_colour(panel) == yellow) break;

        const int paints_before = watch.paints;
        const auto start = Clock::now();
        QTest::keyClick(control->windowHandle(), Qt::Key_1);
        QCoreApplication::processEvents();
        for (int tries = 0; watch.paints == paints_before && tries < 1000; ++tries)
            QCoreApplication::processEvents();
        const auto end = Clock::now();
        if (watch.paints != paints_before && panel_colour(panel) == yellow)
            row.values.push_back(ms_between(start, end));
    }
    panel->removeEventFilter(&watch);
    return row;
}

// Set by the mixer's thread after each mixed buffer: when the first sound appeared in it.
std::atomic<bool> onset_armed{false};
std::atomic<Clock::rep> onset_ticks{0};
int mixer_rate = 44100;
int mixer_channels = 2;

void watch_for_sound(void*, Uint8* stream, int len)
{
    if (!onset_armed.load(std::memory_order_acquire)) return;
    const auto now = Clock::now();
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    const int count = len / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < count; ++i) {
        if (samples[i] == 0) continue;
        // The sample sounds this far into the buffer.
        const auto offset = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(i / mixer_channels) / mixer_rate));
        onset_ticks.store((now + offset).time_since_epoch().count(), std::memory_order_relaxed);
        onset_armed.store(false, std::memory_order_release);
        return;
    }
}

// play_sound to the first sample that is not silent in the mixed output.
Row bench_cue_onset(int runs)
{
    Row row{QStringLiteral("cue onset: play_sound to sound"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 12 ms")};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    Uint16 format = 0;
    if (!cues.output_open() || !Mix_QuerySpec(&mixer_rate, &format, &mixer_channels) ||
        format != AUDIO_S16SYS) {
        row.target += QStringLiteral(" (no 16-bit mixer output)");
        return row;
    }
    Mix_SetPostMix(watch_for_sound, nullptr);
    for (int i = 0; i < runs; ++i) {
        Mix_HaltChannel(-1);
        QTest::qWait(20); // a buffer or two of silence
        onset_armed.store(true, std::memory_order_release);
        const auto start = Clock::now();
        cues.play(Cue::Buzzer);
        QElapsedTimer waited;
        waited.start();
        while (onset_armed.load(std::memory_order_acquire) && waited.elapsed() < 1000)
            std::this_thread::yield();
        if (onset_armed.exchange(false)) continue;
        const Clock::time_point heard{Clock::duration{onset_ticks.load()}};
        row.values.push_back(ms_between(start, heard));
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    return row;
}

// Several countdowns of n seconds at once, started a fifth of a second apart so that no two
// ticks are due together; each one's error is its buzzer's time against n seconds after START.
Row bench_countdown(int seconds, int runs)
{
    Row row{QStringLiteral("countdown error at %1 s").arg(seconds),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 2 ms at 60 s")};
    struct Countdown {
        SilentCues cues;
        QtScheduler scheduler;
        std::unique_ptr<AppFixture> running;
        Clock::time_point started;
    };
    std::vector<std::unique_ptr<Countdown>> countdowns;
    for (int i = 0; i < runs; ++i) {
        auto countdown = std::make_unique<Countdown>();
        countdown->running =
            std::make_unique<AppFixture>(team_names(3), &countdown->scheduler, &countdown->cues);
        countdown->running->countdown().set_timer(seconds);
        countdowns.push_back(std::move(countdown));
    }
    for (auto& countdown : countdowns) {
        QTest::qWait(200);
        countdown->started = Clock::now();
        countdown->running->countdown().start_timer();
    }
    QElapsedTimer waited;
    waited.start();
    const auto all_buzzed = [&countdowns] {
        return std::all_of(countdowns.begin(), countdowns.end(),
                           [](const auto& c) { return c->cues.buzzed_at.has_value(); });
    };
    while (!all_buzzed() && waited.elapsed() < (seconds + 5) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    for (const auto& countdown : countdowns) {
        if (!countdown->cues.buzzed_at) continue;
        const auto due = countdown->started + std::chrono::seconds(seconds);
        row.values.push_back(ms_between(due, *countdown->cues.buzzed_at));
    }
    return row;
}

QByteArray generated_bank(int count)
{
    QJsonArray entries;
    for (int i = 1; i <= count; ++i)
        entries.append(
            QJsonObject{{QStringLiteral("tanya"),
                         QStringLiteral("Pertanyaan nomor %1: berapakah %1 ditambah %1?").arg(i)},
                        {QStringLiteral("jawab"), QString::number(2 * i)}});
    return QJsonDocument(entries).toJson(QJsonDocument::Indented);
}

Row bench_load(int questions, int runs)
{
    Row row{QStringLiteral("load: %1 questions").arg(questions),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 300 ms")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soal.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generated_bank(questions)) < 0) return row;
    file.close();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QList<Question> loaded = read_questions(path);
        const auto end = Clock::now();
        if (loaded.size() == questions) row.values.push_back(ms_between(start, end));
    }
    return row;
}

// A question of a megabyte, which the reader would refuse, given to the quiz directly: from
// "TAMPILKAN SOAL" until the audience's question row has been painted with it fitted.
Row bench_huge_question(int runs)
{
    Row row{QStringLiteral("fit: 1 MB question shown"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 100 ms")};
    auto running = std::make_unique<AppFixture>(team_names(3));
    QWidget* audience = running->ui.display_window;
    QLabel* question = running->ui.lbl_question_display;
    if (!QTest::qWaitForWindowExposed(audience)) return row;
    const QString huge =
        QStringLiteral("Sebutkan nama ibu kota provinsi paling timur ").repeated(1024 * 1024 / 45);
    running->quiz().set_questions({{huge, QStringLiteral("-")}});
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    PaintWatch watch;
    question->installEventFilter(&watch);
    for (int i = 0; i < runs; ++i) {
        running->quiz().hide_all_question();
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        const int paints_before = watch.paints;
        const auto start = Clock::now();
        running->quiz().show_question();
        for (int tries = 0; watch.paints == paints_before && tries < 100000; ++tries)
            QCoreApplication::processEvents();
        const auto end = Clock::now();
        if (watch.paints != paints_before && question->text().endsWith(QChar(0x2026)))
            row.values.push_back(ms_between(start, end));
    }
    question->removeEventFilter(&watch);
    return row;
}

// A question file one byte over the limit: refused from its size alone, nothing read.
Row bench_too_big(int runs)
{
    Row row{QStringLiteral("load: 64 MB file refused"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("at once, within 1 ms")};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("soal.json")));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(QUESTION_FILE_LIMIT + 1)) return row;
    file.close();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QuestionFile loaded = load_question_file(file.fileName());
        const auto end = Clock::now();
        if (loaded.notice == QLatin1String("File soal.json terlalu besar!"))
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

// Ten teams with long names on the benchmark's Full HD screen: a score at the limit given to the
// first, until both windows have been laid out and painted again. A panel that does not fit
// its screen, or a score that is not shown whole, spoils the run.
Row bench_ten_teams(int runs)
{
    Row row{QStringLiteral("fit: 10 teams, a score laid out"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 50 ms")};
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("SMA Negeri %1 Harapan Bangsa Nusantara").arg(i);
    auto running = std::make_unique<AppFixture>(names);
    QMainWindow* control = running->ui.root;
    QWidget* audience = running->ui.display_window;
    if (!QTest::qWaitForWindowExposed(control) || !QTest::qWaitForWindowExposed(audience))
        return row;
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    if (!control->screen()->availableGeometry().contains(control->frameGeometry())) {
        row.target += QStringLiteral(" (the panel does not fit its screen)");
        return row;
    }
    PaintWatch control_paints;
    PaintWatch audience_paints;
    QLabel* control_score = running->ui.score_labels_control[0];
    QLabel* audience_score = running->ui.display_labels_score[0];
    control_score->installEventFilter(&control_paints);
    audience_score->installEventFilter(&audience_paints);
    for (int i = 0; i < runs; ++i) {
        const Score score = i % 2 ? 0 : SCORE_LIMIT;
        const int control_before = control_paints.paints;
        const int audience_before = audience_paints.paints;
        const auto start = Clock::now();
        running->quiz().set_score(0, score);
        for (int tries = 0; (control_paints.paints == control_before ||
                             audience_paints.paints == audience_before) &&
                            tries < 100000;
             ++tries)
            QCoreApplication::processEvents();
        // The layout may take a few more turns to settle the new widths.
        for (int turn = 0; turn < 6; ++turn)
            QCoreApplication::processEvents();
        const auto end = Clock::now();
        const QString shown = QString::number(score);
        if (control_score->text() == shown && audience_score->text() == shown &&
            audience_score->fontMetrics().horizontalAdvance(shown) <=
                audience_score->contentsRect().width())
            row.values.push_back(ms_between(start, end));
    }
    control_score->removeEventFilter(&control_paints);
    audience_score->removeEventFilter(&audience_paints);
    return row;
}

// This program again, in its start-up mode, in a directory with a small question bank.
Row bench_startup(const QString& program, int runs)
{
    Row row{QStringLiteral("start-up: spawn to control panel"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 250 ms")};
    QTemporaryDir dir;
    QFile bank(dir.filePath(QStringLiteral("soal.json")));
    if (!bank.open(QIODevice::WriteOnly) || bank.write(generated_bank(16)) < 0) return row;
    bank.close();
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = Clock::now();
        child.start(program, {QString::fromLatin1(CHILD_STARTUP)});
        bool shown = false;
        while (!shown && child.waitForReadyRead(10000)) {
            while (child.canReadLine())
                if (child.readLine().trimmed() == SHOWN_LINE) shown = true;
        }
        const auto end = Clock::now();
        if (shown) row.values.push_back(ms_between(start, end));
        child.waitForFinished(10000);
    }
    return row;
}

double resident_kib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Cues played in a row; one is cut short after every sixteen, as if they had finished, so that
// each one is loaded, held and let go as in a long quiz.
void play_cues(CuePlayer& cues, int count)
{
    const Cue order[] = {Cue::Buzzer, Cue::Correct, Cue::Wrong, Cue::Switch};
    for (int i = 1; i <= count; ++i) {
        cues.play(order[i % std::size(order)]);
        if (i % 16 == 0) {
            Mix_HaltChannel(-1);
            QCoreApplication::processEvents();
        }
        if (i % 1000 == 0) std::printf("resident %.0f\n", resident_kib());
    }
    std::fflush(stdout);
}

// A fresh process of its own, so that nothing but the start-up and the cues is resident: its
// size once the control panel shows, then after every thousand of the cues. Flat means that the
// samples during the cues stay within a band that does not rise.
std::vector<Row> bench_memory(const QString& program, int cues_total)
{
    Row after_start{QStringLiteral("memory: resident after start-up"),
                    QStringLiteral("KiB"),
                    {},
                    QStringLiteral("-")};
    Row during_cues{QStringLiteral("memory: resident over %1 cues").arg(cues_total),
                    QStringLiteral("KiB"),
                    {},
                    QStringLiteral("flat")};
    QTemporaryDir dir;
    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.start(program, {QString::fromLatin1(CHILD_MEMORY), QString::number(cues_total)});
    if (!child.waitForFinished(120000)) return {after_start, during_cues};
    std::vector<double> sizes;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("resident ")) sizes.push_back(line.mid(9).toDouble());
    if (sizes.empty()) return {after_start, during_cues};
    after_start.values.push_back(sizes.front());
    during_cues.values.assign(sizes.begin() + 1, sizes.end());
    return {after_start, during_cues};
}

// The program's start-up with the setup dialogs answered; once the control panel is first
// painted, it reports and ends, or plays the given number of cues first.
int child(int argc, char* argv[], std::optional<int> cues)
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    ScriptedDialogs dialogs;
    dialogs.answer_integer(3);
    for (const QString& name : team_names(3))
        dialogs.answer_text(name);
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
    first_paint.shown = [&app, cues] {
        if (cues) {
            std::printf("resident %.0f\n", resident_kib());
            play_cues(app->cues(), *cues);
        } else {
            std::printf("%s\n", SHOWN_LINE);
        }
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    VelundraApp velundra(AppServices{&dialogs, nullptr, nullptr});
    if (!velundra.start()) return 1;
    // Nothing is painted before the event loop runs.
    first_paint.panel = velundra.control_panel();
    qApp->installEventFilter(&first_paint);
    app = &velundra;
    return QApplication::exec();
}

// The figures are the output; the toolkit's notes about the headless platform are not.
void drop_notes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(drop_notes);
    // A tool, not the program: it runs without a display or a sound card unless told otherwise.
    // Qt's offscreen platform shows one screen of 800 x 800 unless told otherwise; the benchmark
    // runs on a Full HD one, in this process and in the children it starts.
    QTemporaryDir screen_dir;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = screen_dir.filePath(QStringLiteral("screen.json"));
        QFile screen(config);
        if (screen.open(QIODevice::WriteOnly))
            screen.write(R"({"screens": [{"name": "full_hd", "x": 0, "y": 0, "width": 1920,)"
                         R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screen.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");

    bool long_countdown = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == CHILD_STARTUP) return child(argc, argv, std::nullopt);
        if (arg == CHILD_MEMORY && i + 1 < argc) return child(argc, argv, std::atoi(argv[i + 1]));
        if (arg == "--long")
            long_countdown = true;
        else if (arg == "--help" || arg == "-h") {
            std::printf("usage: velundra-bench [--long]\n"
                        "  --long  also time a 60-second countdown (about a minute more)\n");
            return 0;
        } else {
            std::fprintf(stderr, "velundra-bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    const QString program = QCoreApplication::applicationFilePath();

    // The program reads its questions first thing in a fresh process; so does the benchmark,
    // before the other rows have left their allocations behind.
    Row load = bench_load(100000, 10);
    std::vector<Row> rows;
    rows.push_back(bench_buzz(200));
    rows.push_back(bench_cue_onset(50));
    rows.push_back(bench_countdown(10, 5));
    if (long_countdown) rows.push_back(bench_countdown(60, 5));
    rows.push_back(std::move(load));
    rows.push_back(bench_too_big(10));
    rows.push_back(bench_huge_question(10));
    rows.push_back(bench_ten_teams(20));
    rows.push_back(bench_startup(program, 10));
    for (Row& row : bench_memory(program, 10000))
        rows.push_back(std::move(row));
    print_table(rows);
    return 0;
}
