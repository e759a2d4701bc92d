#include "app/velundra_app.h"
#include "screens/row_layout.h"
#include "screens/styling.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor QUESTION_BG(0xe0, 0xff, 0xff);
const QColor LIGHT_GREEN(0x90, 0xee, 0x90);
const QColor LIGHT_RED(0xff, 0xcc, 0xcb);

QGroupBox* make_group(const QString& title, const QFont& title_font, QWidget* parent)
{
    auto* group = new QGroupBox(literal_title(title), parent);
    group->setFont(title_font);
    return group;
}

// Adds a widget to a row with the given pixels to its left and right.
void add_spaced(QHBoxLayout* row, QWidget* widget, int left, int right)
{
    row->addSpacing(left);
    row->addWidget(widget);
    row->addSpacing(right);
}

QWidget* build_header(VelundraApp& app, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 5, 10, 5);
    row->addWidget(
        make_label(QStringLiteral("KONTROL OPERATOR"), make_font("Arial", 14, true), header));
    row->addStretch(1);
    app.btn_mode = make_button(QStringLiteral("Mode: BIASA"), make_font("Arial", 10, true), header);
    set_background(app.btn_mode, QColor(0xd3, 0xd3, 0xd3));
    app.btn_mode->setFixedWidth(chars_width(app.btn_mode, 20));
    row->addWidget(app.btn_mode);
    QObject::connect(app.btn_mode, &QPushButton::clicked, &app, &VelundraApp::toggle_mode);
    return header;
}

} // namespace

void VelundraApp::setup_control_panel()
{
    auto* layout = new QVBoxLayout(keypad_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(build_header(*this, keypad_));
    build_question_group(keypad_);
    build_timer_group(keypad_);
    build_team_groups(keypad_);
    build_system_group(keypad_);
}

void VelundraApp::build_question_group(QWidget* parent)
{
    auto* group = make_group(QStringLiteral("Database Soal"), make_font("Arial", 10, true), parent);
    set_background(group, QUESTION_BG);
    // Only the title is blue; the counter inside keeps the ordinary text colour.
    QPalette title = group->palette();
    title.setColor(QPalette::WindowText, Qt::blue);
    group->setPalette(title);
    const QFont plain = default_font();

    auto* inner = new QVBoxLayout(group);
    inner->setSpacing(0);

    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(0, 5, 0, 5);
    nav->setSpacing(0);
    auto* prev = make_button(QStringLiteral("<< Prev"), plain, group);
    lbl_q_counter = make_label(QStringLiteral("Soal 1 / 5"), make_font("Arial", 10, true), group);
    set_background(lbl_q_counter, QUESTION_BG);
    set_text_color(lbl_q_counter, QApplication::palette().color(QPalette::WindowText));
    auto* next = make_button(QStringLiteral("Next >>"), plain, group);
    auto* hide = make_button(QStringLiteral("SEMBUNYIKAN"), plain, group);
    set_background(hide, QColor(0x80, 0x80, 0x80));
    set_text_color(hide, Qt::white);
    auto* show_q = make_button(QStringLiteral("TAMPILKAN SOAL"), plain, group);
    set_background(show_q, QColor(0xff, 0xff, 0x00));
    auto* show_a = make_button(QStringLiteral("LIHAT JAWABAN"), plain, group);
    set_background(show_a, LIGHT_GREEN);
    add_spaced(nav, prev, 5, 5);
    add_spaced(nav, lbl_q_counter, 10, 10);
    add_spaced(nav, next, 5, 5);
    nav->addStretch(1);
    add_spaced(nav, hide, 5, 5);
    add_spaced(nav, show_q, 2, 2);
    add_spaced(nav, show_a, 2, 2);
    inner->addLayout(nav);
    connect(prev, &QPushButton::clicked, this, &VelundraApp::prev_question);
    connect(next, &QPushButton::clicked, this, &VelundraApp::next_question);
    connect(hide, &QPushButton::clicked, this, &VelundraApp::hide_all_question);
    connect(show_q, &QPushButton::clicked, this, &VelundraApp::show_question);
    connect(show_a, &QPushButton::clicked, this, &VelundraApp::show_answer);

    txt_q_operator = new QPlainTextEdit(group);
    txt_q_operator->setFont(make_font("Arial", 10));
    txt_q_operator->setMinimumWidth(chars_width(txt_q_operator, 50));
    txt_q_operator->setFixedHeight(
        txt_q_operator->fontMetrics().lineSpacing() * 2 +
        2 * static_cast<int>(txt_q_operator->document()->documentMargin()) +
        2 * txt_q_operator->frameWidth());
    txt_q_operator->installEventFilter(this);
    add_with_margins(inner, txt_q_operator, {5, 5, 5, 5});

    lbl_a_operator =
        make_label(QStringLiteral("Jawaban: ..."), make_font("Arial", 11, true), group);
    set_background(lbl_a_operator, QUESTION_BG);
    set_text_color(lbl_a_operator, QColor(0x00, 0x80, 0x00));
    lbl_a_operator->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    add_with_margins(inner, lbl_a_operator, {5, 2, 5, 2});

    add_with_margins(static_cast<QBoxLayout*>(parent->layout()), group, {10, 5, 10, 5});
    update_question_ui();
}

void VelundraApp::build_timer_group(QWidget* parent)
{
    auto* group = make_group(QStringLiteral("Timer"), make_font("Arial", 10, true), parent);
    const QFont plain = default_font();
    auto* inner = new QVBoxLayout(group);
    inner->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);
    entry_timer = new QLineEdit(QString::number(default_time), group);
    entry_timer->setFont(make_font("Arial", 12));
    entry_timer->setFixedWidth(chars_width(entry_timer, 5));
    entry_timer->installEventFilter(this);
    auto* set = make_button(QStringLiteral("Set"), plain, group);
    auto* start = make_button(QStringLiteral("START"), plain, group);
    set_background(start, LIGHT_GREEN);
    auto* stop = make_button(QStringLiteral("STOP"), plain, group);
    set_background(stop, LIGHT_RED);
    row->addStretch(1);
    add_spaced(row, entry_timer, 5, 5);
    add_spaced(row, set, 2, 2);
    add_spaced(row, start, 5, 5);
    add_spaced(row, stop, 2, 2);
    row->addStretch(1);
    inner->addLayout(row);
    connect(set, &QPushButton::clicked, this, &VelundraApp::set_timer);
    connect(start, &QPushButton::clicked, this, &VelundraApp::start_timer);
    connect(stop, &QPushButton::clicked, this, &VelundraApp::stop_timer);

    lbl_timer_control = make_label(QStringLiteral("00"), make_font("Arial", 16, true), group);
    set_text_color(lbl_timer_control, Qt::red);
    add_with_margins(inner, lbl_timer_control, {0, 2, 0, 2}, Qt::AlignHCenter);

    add_with_margins(static_cast<QBoxLayout*>(parent->layout()), group, {10, 5, 10, 5});
}

void VelundraApp::build_team_groups(QWidget* parent)
{
    score_frame = new QWidget(parent);
    auto* row = new RowLayout(score_frame, 3, 5);
    for (int i = 0; i < teams.size(); ++i) {
        const Team& team = teams[i];
        auto* group = make_group(QStringLiteral("%1 (Key: %2)").arg(team.name, team.shortcut),
                                 make_font("Arial", 10, true), score_frame);
        group->setAutoFillBackground(true);
        auto* inner = new QVBoxLayout(group);
        inner->setSpacing(0);

        auto* score = make_label(QString::number(team.score), make_font("Arial", 20, true), group);
        score->setAlignment(Qt::AlignCenter);
        add_with_margins(inner, score, {0, 5, 0, 5}, Qt::AlignHCenter);

        auto* wager = make_button(QStringLiteral("TARUHAN"), make_font("Arial", 8), group);
        set_background(wager, Qt::cyan);
        wager->setEnabled(false);
        add_with_margins(inner, wager, {2, 2, 2, 2});

        auto* right = make_button(QStringLiteral("Benar"), make_font("Arial", 9), group);
        set_background(right, LIGHT_GREEN);
        add_with_margins(inner, right, {2, 1, 2, 1});

        auto* wrong = make_button(QStringLiteral("Salah"), make_font("Arial", 9), group);
        set_background(wrong, LIGHT_RED);
        add_with_margins(inner, wrong, {2, 1, 2, 1});

        auto* edit = make_button(QStringLiteral("Edit"), make_font("Arial", 8), group);
        add_with_margins(inner, edit, {2, 2, 2, 2});
        inner->addStretch(1);

        connect(wager, &QPushButton::clicked, this, [this, i] { set_wager_amount(i); });
        connect(right, &QPushButton::clicked, this, [this, i] { process_answer(i, true); });
        connect(wrong, &QPushButton::clicked, this, [this, i] { process_answer(i, false); });
        connect(edit, &QPushButton::clicked, this, [this, i] { manual_edit(i); });

        row->addWidget(group);
        team_frames_control.append(group);
        score_labels_control.append(score);
        btn_wagers.append(wager);
    }
    add_with_margins(static_cast<QBoxLayout*>(parent->layout()), score_frame, {10, 0, 10, 0}, {},
                     1);
}

void VelundraApp::build_system_group(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Sistem"), parent);
    const QFont plain = default_font();
    group->setFont(plain);
    auto* inner = new QVBoxLayout(group);
    inner->setContentsMargins(10, 5, 10, 5);
    inner->setSpacing(0);

    auto* reset =
        make_button(QStringLiteral("RESET BEL (Spasi)"), make_font("Arial", 10, true), group);
    set_background(reset, QColor(0xff, 0xa5, 0x00));
    inner->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, &VelundraApp::reset_buzzer);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);
    entry_info = new QLineEdit(QStringLiteral("PENYISIHAN"), group);
    entry_info->setFont(plain);
    entry_info->setFixedWidth(chars_width(entry_info, 20));
    entry_info->installEventFilter(this);
    auto* update = make_button(QStringLiteral("Update Teks"), plain, group);
    add_spaced(row, entry_info, 2, 2);
    row->addWidget(update);
    row->addStretch(1);
    inner->addLayout(row);
    connect(update, &QPushButton::clicked, this, &VelundraApp::update_info_text);

    add_with_margins(static_cast<QBoxLayout*>(parent->layout()), group, {10, 5, 10, 5});
}
