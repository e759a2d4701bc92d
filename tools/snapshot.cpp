// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the real application with scripted answers to the setup dialogs, plays a few short
// scenes and saves a picture of each window: the README's screenshots. With "check" it renders
// the scenes again and compares them with the saved pictures, so that they stay current. With
// "results" it plays a short contest and saves its results, whose PDF the README shows.
#include "app/editor_menu.h"
#include "app/results.h"
#include "quiz/answer_round.h"
#include "quiz/question_bank.h"
#if VELUNDRA_SNAPSHOT_PHONES
#include "app/browser_screen.h"
#include "buzzers/phone_buzzers.h"
#include "net/hall_port.h"
#endif
#include "screens/control_panel.h"
#include "screens/editor/bank_editor.h"
#include "screens/editor/question_preview.h"
#include "screens/team_groups.h"
#include "screens/timer_group.h"
#include "support/fakes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

const QStringList SCENES{QStringLiteral("start"),   QStringLiteral("play"),
                         QStringLiteral("wager"),   QStringLiteral("picture"),
                         QStringLiteral("schools"), QStringLiteral("laptop"),
                         QStringLiteral("editor"),  QStringLiteral("answers"),
                         QStringLiteral("answers-scored")};

// The editor on a laptop's screen.
const QSize EDITOR_SIZE(1366, 768);

// The projector's two common sizes, for the picture question.
const QList<QSize> PROJECTORS{QSize(1920, 1080), QSize(1366, 768)};

// Ten schools whose names differ only in the middle, on a laptop's screen: 1366 x 768 less the
// window manager's title bar.
const QSize LAPTOP_PANEL(1366, 748);

// The laptop's links: made-up tokens of the real form, and a port below the ephemeral ones.
constexpr quint16 LAPTOP_PORT = 28765;

void keep_links(const QString& state_dir)
{
    QJsonArray tokens;
    for (const char* token : {"6KAFfZmnS0mIk9xTNrA2hw", "kKjBgFcp1btCT1FPdRXg8A",
                              "BXJChcY9_rFSk5VYRXnQcA", "fw3sXBR5hoBEWVVUCNXkjA"})
        tokens.append(QString::fromLatin1(token));
    QFile links(QDir(state_dir).filePath(QStringLiteral("phones.json")));
    if (links.open(QIODevice::WriteOnly))
        links.write(QJsonDocument(QJsonObject{{"version", 1}, {"tokens", tokens}}).toJson());
    QFile viewer(QDir(state_dir).filePath(QStringLiteral("layar.token")));
    if (viewer.open(QIODevice::WriteOnly)) viewer.write("11E1E41xsN33-fy-eDYMvIVnFrDxN1QV\n");
}

// A written question for the answer rounds' scenes: every team writes its answer.
const QByteArray WRITTEN_QUESTION = R"([
    {"tanya": "Siapa yang membacakan teks proklamasi bersama Soekarno?",
     "jawab": "Mohammad Hatta", "jawab_lain": ["Bung Hatta", "Hatta"], "jenis": "tulis",
     "waktu": 60, "poin": 100}
])";

// The written question's round with five schools: answers coming in, the clock of the answers
// moving; scored: closed, a late answer, the near miss and an abbreviation marked right by the
// operator, the answer shown and "Nilai Semua" given.
bool play_written_round(AppFixture& f, bool scored)
{
    Quiz& quiz = f.quiz();
    const QuestionFile file = parse_question_file(WRITTEN_QUESTION);
    if (!file.ok()) return false;
    quiz.set_questions(file.questions);
    for (int team = 0; team < quiz.team_count(); ++team)
        quiz.set_score(team, 100 * ((team * 3) % 5));
    std::int64_t now = 1'766'102'400'000;
    f.wall_time = now;
    quiz.show_question();
    AnswerRound& round = quiz.round();
    const std::pair<int, const char*> answers[] = {
        {1, "Bung Hatta"}, {3, "Moh. Hatta"}, {0, "Hata"}, {4, "Sutan Sjahrir"}};
    for (const auto& [team, given] : answers) {
        now += 3700;
        f.wall_time = now;
        round.submit(team, QString::fromUtf8(given));
    }
    if (!scored) return round.is_open();
    round.close();
    f.wall_time = now + 2000;
    round.submit(2, QStringLiteral("Hatta"));
    round.set_mark(0, marking::Mark::Right);
    round.set_mark(3, marking::Mark::Right);
    quiz.show_answer();
    return quiz.score_round();
}

QStringList school_names()
{
    QStringList names;
    for (int n = 1; n <= 10; ++n)
        names << QStringLiteral("SMA Negeri %1 Yogyakarta").arg(n);
    return names;
}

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

// The sample bank in the editor on the chart question, its preview shown and the bank checked.
QImage render_editor(AppFixture& f)
{
    f.ui.action("action_edit_bank")->trigger();
    BankEditor* editor = f.editor_menu()->editor();
    if (!editor) return {};
    editor->resize(EDITOR_SIZE);
    editor->move(0, 0);
    int chart = 0;
    for (int row = 0; row < editor->model().size(); ++row)
        if (editor->model().question(row).gambar.path.endsWith(QLatin1String("grafik.svg")))
            chart = row;
    editor->select_rows({chart});
    editor->action(QStringLiteral("editor_preview"))->trigger();
    editor->preview()->set_with_answer(true);
    editor->run_check();
    QDeadlineTimer deadline(10000);
    while (editor->check().running() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    wait(600);
    return shot(editor);
}

QList<std::pair<QString, QImage>> render(const QString& scene)
{
    // The fixture's clock never moves, so a running countdown shows the same number in every
    // picture, and its player stays silent.
    const bool schools = scene == QLatin1String("schools");
    const bool laptop = scene == QLatin1String("laptop");
    const bool answers = scene.startsWith(QLatin1String("answers"));
    // The laptop's links are the same at every run: its state folder holds them already.
    QTemporaryDir state;
    if (laptop) keep_links(state.path());
    AppFixture::Restart restart;
    restart.state_dir = state.path();
    AppFixture f(restart, schools ? school_names()
                          : laptop  ? school_names().mid(0, 4)
                          : answers ? school_names().mid(0, 5)
                              : QStringList{QStringLiteral("SMA 1"), QStringLiteral("SMA Harapan"),
                                            QStringLiteral("SMK 3")});
    if (!f.started) return {};
    ControlPanel& panel = *f.app->control_panel();
    Quiz& quiz = f.quiz();
    if (scene == QLatin1String("editor")) {
        // Away from the windows behind it, so that a capture of the screen shows it whole.
        panel.move(EDITOR_SIZE.width() + 40, 0);
        f.ui.display_window->move(EDITOR_SIZE.width() + 40, panel.frameGeometry().bottom() + 20);
        wait(200);
        const QImage editor = render_editor(f);
        if (editor.isNull()) return {};
        return {{QStringLiteral("editor"), editor}};
    }

    if (scene == QLatin1String("play")) {
        f.dialogs.answer_integer(250);
        panel.team_groups().manual_edit(0);
        quiz.next_question();
        quiz.show_question();
        quiz.show_answer();
        f.ui.entry_timer->setText(QStringLiteral("30"));
        panel.timer_group().set_timer();
        f.countdown().start_timer();
        const PressTime pressed = PressTime::clock::now() - std::chrono::milliseconds(120);
        f.desk().press(1, pressed);
        f.desk().press(2, pressed + std::chrono::milliseconds(120));
    } else if (schools) {
        panel.resize(LAPTOP_PANEL);
        for (int team = 0; team < 10; ++team)
            quiz.set_score(team, 50 * ((team * 7) % 10));
        quiz.next_question();
        quiz.show_question();
        const PressTime pressed = PressTime::clock::now() - std::chrono::milliseconds(400);
        int after = 0;
        for (int team : {6, 9, 1, 3, 0, 4, 8})
            f.desk().press(team, pressed + std::chrono::milliseconds(after += 47));
        panel.show_warning(ControlPanel::Warning::Controllers,
                           QStringLiteral("Pengontrol terlepas: SMA Negeri 8 Yogyakarta"));
    } else if (laptop) {
        // Four schools on a laptop, with the phones and the browser screen served: the hall
        // address is a documentation one, so that the picture is the same on every machine.
        panel.resize(LAPTOP_PANEL);
#if VELUNDRA_SNAPSHOT_PHONES
        PhoneBuzzers& phones = *f.phones();
        f.hall_port()->set_listen_address(QStringLiteral("127.0.0.1"));
        f.hall_port()->set_link_host(QStringLiteral("192.168.1.20"));
        // A port of its own, where it is free; any other only changes the links' digits.
        if (phones.start(LAPTOP_PORT) != PhoneBuzzers::Outcome::Started &&
            phones.start(0) != PhoneBuzzers::Outcome::Started)
            return {};
        if (f.browser_screen()->start(phones.port()) != BrowserScreen::Outcome::Started) return {};
#endif
        for (int team = 0; team < 4; ++team)
            quiz.set_score(team, 100 * ((team * 3) % 4));
        quiz.next_question();
        quiz.show_question();
        f.desk().press(2, PressTime::clock::now());
    } else if (answers) {
        // On a laptop's screen, the audience window as large as a projector of the same size.
        panel.resize(LAPTOP_PANEL);
        f.ui.display_window->resize(PROJECTORS.last());
        if (!play_written_round(f, scene.endsWith(QLatin1String("scored")))) return {};
    } else if (scene == QLatin1String("wager")) {
        f.dialogs.answer_integer(400);
        f.dialogs.answer_integer(150);
        panel.team_groups().manual_edit(0);
        panel.team_groups().manual_edit(1);
        quiz.toggle_mode();
        f.dialogs.answer_integer(200);
        panel.team_groups().set_wager_amount(2);
    } else if (scene == QLatin1String("picture")) {
        // The sample bank's chart question, shown with its picture.
        while (!quiz.current_question().gambar.path.endsWith(QLatin1String("grafik.svg")) &&
               quiz.current_q_index() < quiz.questions().size() - 1)
            quiz.next_question();
        quiz.show_question();
    }

    // Side by side, so that a capture of the screen shows each window whole.
    f.ui.display_window->move(panel.frameGeometry().right() + 20, 0);
    wait(400);
    if (schools || laptop) return {{QStringLiteral("control-") + scene, shot(&panel)}};
    // Once scored, the hall's picture; the table is the open round's.
    if (scene == QLatin1String("answers-scored"))
        return {{QStringLiteral("audience-") + scene, shot(f.ui.display_window)}};
    QList<std::pair<QString, QImage>> pictures{
        {QStringLiteral("control-") + scene, shot(&panel)},
        {QStringLiteral("audience-") + scene, shot(f.ui.display_window)}};
    if (scene == QLatin1String("picture")) {
        // The picture question on a whole projector: the window as large as the monitor.
        for (const QSize& size : PROJECTORS) {
            f.ui.display_window->resize(size);
            wait(400);
            pictures.append({QStringLiteral("audience-picture-%1").arg(size.width()),
                             shot(f.ui.display_window)});
        }
    }
    return pictures;
}

// A few questions of a school contest, judged, edited and undone, as the jury's sheet shows them.
int save_results(const QString& pdf)
{
    AppFixture f({QStringLiteral("SMA 1"), QStringLiteral("SMA Harapan"), QStringLiteral("SMK 3"),
                  QStringLiteral("SMA Tunas Bangsa")});
    if (!f.started) return 1;
    Quiz& quiz = f.quiz();
    ContestRules rules;
    rules.name = QStringLiteral("Cerdas Cermat Tingkat Kota 2026");
    quiz.set_rules(rules);
    const auto buzz = [&f](int team, int follower) {
        const PressTime pressed = PressTime::clock::now();
        f.desk().press(team, pressed);
        f.desk().press(follower, pressed + std::chrono::milliseconds(140));
    };
    for (int q = 0; q < 4; ++q) {
        quiz.show_question();
        f.countdown().set_timer(30);
        f.countdown().start_timer();
        buzz(q % 4, (q + 1) % 4);
        f.countdown().stop_timer();
        quiz.process_answer(q % 4, q != 2);
        quiz.show_answer();
        f.desk().reset();
        quiz.next_question();
    }
    quiz.set_score(3, 150);
    quiz.undo();
    quiz.process_answer(1, true);
    return results::save(pdf, quiz, f.app->history().events(), QDateTime::currentDateTime())
                   .isEmpty()
               ? 0
               : 1;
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
    if (argc == 3 && qstrcmp(argv[1], "results") == 0)
        return save_results(QString::fromLocal8Bit(argv[2]));
    if (argc != 3 || (qstrcmp(argv[1], "write") != 0 && qstrcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: velundra-snapshot write|check DIR | results FILE.pdf (run in "
                             "examples/)\n");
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
