// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/answer_table.h"

#include "quiz/quiz.h"
#include "quiz/whole_number.h"
#include "screens/buzzer_focus.h"
#include "screens/widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace style;

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a mark is added. Unsure, and a value outside the enum, fall through to the last return and show
// as unsure.
QString mark_text(marking::Mark mark)
{
    switch (mark) {
    case marking::Mark::Right:
        return QString::fromUtf8(TEXT_MARK_RIGHT);
    case marking::Mark::Wrong:
        return QString::fromUtf8(TEXT_MARK_WRONG);
    case marking::Mark::Unsure:
        break;
    }
    return QString::fromUtf8(TEXT_MARK_UNSURE);
}

// Built like mark_text, so that text and colour agree for each mark: whatever is neither Right nor
// Wrong is yellow.
QColor mark_colour(marking::Mark mark)
{
    switch (mark) {
    case marking::Mark::Right:
        return LIGHT_GREEN;
    case marking::Mark::Wrong:
        return LIGHT_RED;
    case marking::Mark::Unsure:
        break;
    }
    return YELLOW;
}

// A click goes ✓ → ✗ → "?" → ✓.
marking::Mark after(marking::Mark mark)
{
    // Three clicks bring a mark back to where it began. From Wrong, for example, two clicks reach
    // Right, by way of Unsure.
    switch (mark) {
    case marking::Mark::Right:
        return marking::Mark::Wrong;
    case marking::Mark::Wrong:
        return marking::Mark::Unsure;
    case marking::Mark::Unsure:
        break;
    }
    return marking::Mark::Right;
}

} // namespace

// Builds every row once, for the teams the quiz has now; later refreshes only fill, show or hide
// these widgets. The table keeps references to the quiz and the focus helper, so both must outlive
// it.
AnswerTable::AnswerTable(Quiz& quiz, BuzzerFocus& focus, QWidget* parent)
    : QGroupBox(literal_title(text(TITLE_ANSWERS)), parent)
    , quiz_(quiz)
    , focus_(focus)
{
    setObjectName(QStringLiteral("answer_table"));
    setAccessibleName(text(TITLE_ANSWERS));
    setFont(make_font(FONT_GROUP_TITLE));
    // Children inherit the group box's font, which is the title's here, so the labels and buttons
    // below are each given a font of their own.
    const QFont plain = default_font();
    QVBoxLayout* inner = stack_of(this);

    QHBoxLayout* top = row_with({0, 2, 0, 2});
    summary_ = make_label(QString(), plain, this);
    summary_->setObjectName(QStringLiteral("answer_summary"));
    stakes_line_ = make_label(QString(), plain, this);
    stakes_line_->setObjectName(QStringLiteral("stakes_summary"));
    close_ = make_button(text(TEXT_CLOSE_ANSWERS), plain, this);
    close_->setObjectName(QStringLiteral("btn_close_answers"));
    reopen_ = make_button(text(TEXT_REOPEN_ANSWERS), plain, this);
    reopen_->setObjectName(QStringLiteral("btn_reopen_answers"));
    score_ = make_button(text(TEXT_SCORE_ALL), plain, this);
    score_->setObjectName(QStringLiteral("btn_score_all"));
    set_background(score_, LIGHT_GREEN);
    top->addWidget(summary_);
    top->addSpacing(20);
    top->addWidget(stakes_line_);
    top->addStretch(1);
    add_spaced(top, close_, 2, 2);
    add_spaced(top, reopen_, 2, 2);
    add_spaced(top, score_, 2, 2);
    inner->addLayout(top);

    // Ten teams fit on a laptop's panel only when the rows may scroll.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("answer_rows"));
    // On a laptop the rows give way first: a line of them at least, the rest scrolled.
    scroll->setMinimumHeight(fontMetrics().height() + 12);
    BuzzerFocus::keep_keys_from(scroll);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    // The answer column takes all the spare width. Its labels ignore their own size hints, so this
    // stretch is what gives them room.
    grid->setColumnStretch(1, 1);
    for (int team = 0; team < quiz.team_count(); ++team) {
        const QString name = quiz.team(team).name;
        Row row;
        // A long school name is cut short rather than widen the panel; the tooltip has it whole.
        row.name = make_label(QString(), plain, body);
        // The label is made empty first because the cut is measured with its own font: its metrics
        // and the width of 18 characters both come from the label itself.
        row.name->setText(
            row.name->fontMetrics().elidedText(name, Qt::ElideRight, chars_width(row.name, 18)));
        row.name->setToolTip(name.toHtmlEscaped());
        row.name->setAccessibleName(name);
        row.answer = make_label(QString(), plain, body);
        row.answer->setAccessibleName(tr("Jawaban %1").arg(name));
        row.answer->setObjectName(QStringLiteral("answer_text_%1").arg(team));
        // A long answer must not push the row's buttons out of the panel.
        row.answer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // One line, whole in its tooltip: a wrapped label would make the panel ask for its
        // whole height by its width, and scroll on a laptop.
        row.answer->setWordWrap(false);
        // Late answers go on a second grid line under the answer, hidden until there is one to
        // show.
        row.late = make_label(QString(), plain, body);
        row.late->setAccessibleName(tr("Jawaban terlambat %1").arg(name));
        row.late->setObjectName(QStringLiteral("answer_late_%1").arg(team));
        row.late->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        set_text_color(row.late, GREY);
        row.time = make_label(QString(), plain, body);
        row.time->setAccessibleName(tr("Waktu jawaban %1").arg(name));
        row.mark = make_button(QString(), make_font(FONT_TIMER_CONTROL), body);
        row.mark->setObjectName(QStringLiteral("answer_mark_%1").arg(team));
        // A fixed width keeps the columns to the right from shifting as the mark's text changes.
        row.mark->setFixedWidth(chars_width(row.mark, 3));
        row.type = focus.line_field(body);
        row.type->setObjectName(QStringLiteral("answer_type_%1").arg(team));
        row.type->setAccessibleName(tr("Ketik jawaban %1").arg(name));
        row.type->setPlaceholderText(tr("ketik jawaban…"));
        row.type->setMinimumWidth(chars_width(row.type, 8));
        row.type->setMaximumWidth(chars_width(row.type, 16));
        row.staked = make_label(QString(), plain, body);
        row.staked->setObjectName(QStringLiteral("stake_in_%1").arg(team));
        row.stake = focus.line_field(body);
        row.stake->setObjectName(QStringLiteral("stake_type_%1").arg(team));
        row.stake->setAccessibleName(tr("Ketik taruhan %1").arg(name));
        // The amount stays secret from the hall even while it is typed.
        row.stake->setEchoMode(QLineEdit::Password);
        row.stake->setFixedWidth(chars_width(row.stake, 10));
        grid->addWidget(row.name, 2 * team, 0);
        grid->addWidget(row.answer, 2 * team, 1);
        grid->addWidget(row.late, 2 * team + 1, 1);
        grid->addWidget(row.time, 2 * team, 2);
        grid->addWidget(row.mark, 2 * team, 3);
        grid->addWidget(row.type, 2 * team, 4);
        grid->addWidget(row.staked, 2 * team, 5);
        grid->addWidget(row.stake, 2 * team, 6);
        // The team is captured by value, as the loop variable is gone by the time of a click.
        connect(row.mark, &QPushButton::clicked, this, [this, team] {
            next_mark(team);
            focus_.give_keys_back();
        });
        // Enter is the operator's field's own, which hands the keys back: it is seen first here.
        row.type->installEventFilter(this);
        // Qt calls the filter installed last first, so both filters must be installed after
        // line_field has made the fields.
        row.stake->installEventFilter(this);
        // Rows are appended in team order, so an index into rows_ is the team's number everywhere
        // below.
        rows_.append(row);
    }
    grid->setRowStretch(2 * quiz.team_count(), 1);
    // The scroll area takes ownership of the body. Its layout has to be set before this call, or
    // the body would not be sized properly.
    scroll->setWidget(body);
    inner->addWidget(scroll, 1);

    // A reference to the quiz's own round, not to a local object, so the button handlers that
    // capture it stay valid after the constructor returns.
    AnswerRound& round = quiz.round();
    // Wraps a button's step so that the keys go back to the buzzers once the step is done. The
    // step is copied into the handler, which outlives this scope.
    const auto then_keys = [this](auto step) {
        return [this, step] {
            step();
            focus_.give_keys_back();
        };
    };
    connect(close_, &QPushButton::clicked, this, then_keys([&round] { round.close(); }));
    connect(reopen_, &QPushButton::clicked, this, then_keys([&round] { round.reopen(); }));
    connect(score_, &QPushButton::clicked, this, then_keys([&quiz] { quiz.score_round(); }));
    // Whatever changes in the round, the question or the stakes leads to the same full refresh, so
    // no handler has to work out which widgets are affected.
    connect(&round, &AnswerRound::stateChanged, this, &AnswerTable::show_round);
    connect(&round, &AnswerRound::answersChanged, this, &AnswerTable::show_round);
    connect(&round, &AnswerRound::markSet, this, &AnswerTable::show_round);
    connect(&round, &AnswerRound::answerTaken, this, &AnswerTable::show_round);
    connect(&round, &AnswerRound::answerLate, this, [this](int, int) { show_round(); });
    connect(&quiz, &Quiz::questionChanged, this, &AnswerTable::show_round);
    connect(&quiz.stakes(), &SecretStakes::changed, this, &AnswerTable::show_round);
    // Nothing above fills in the round's texts or the buttons' states, so the first refresh is
    // made by hand rather than left to the first signal.
    show_round();
}

// Acts on Enter, from the main keys or the keypad, in one of the rows' fields. The event is not
// consumed: it goes on to the field, whose own handling of Enter then gives the keys back.
// Returning true here would stop that.
bool AnswerTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            for (int team = 0; team < rows_.size(); ++team) {
                if (watched == rows_.at(team).type) type_answer(team);
                if (watched == rows_.at(team).stake) type_stake(team);
            }
    }
    return QGroupBox::eventFilter(watched, event);
}

// Asks for no more height than the minimum, so that a layout does not reserve room for every row;
// the rows scroll instead. The layout may still make the table taller.
QSize AnswerTable::sizeHint() const
{
    return {QGroupBox::sizeHint().width(), minimumSizeHint().height()};
}

// Brings the whole table in line with the quiz. It keeps no state of its own between calls, so it
// may run at any time and as often as signals come.
void AnswerTable::show_round()
{
    const AnswerRound& round = quiz_.round();
    const bool has_round = round.state() != AnswerRound::State::None;
    const bool asking = quiz_.stakes().asking();
    const bool shown = has_round || asking;
    // Compares with the table's own visibility relative to its parent. isVisible() would be false
    // whenever a window further up is hidden, and shownChanged would then be emitted on each
    // refresh instead of only on a change.
    if (shown != isVisibleTo(parentWidget())) {
        setVisible(shown);
        emit shownChanged(shown);
    }
    QString summary;
    if (has_round) {
        // The first arg fills the lowest-numbered place marker with the answers in, the second the
        // next one with the number of teams.
        summary = text(TEXT_ANSWERS_IN).arg(round.answered_count()).arg(quiz_.team_count());
        switch (round.state()) {
        case AnswerRound::State::Open:
            summary += tr(" · dibuka");
            break;
        case AnswerRound::State::Closed:
            // The undecided marks are counted only once the round is closed; with none left the
            // shorter text is used.
            summary += round.undecided_count() > 0
                           ? tr(" · ditutup, %n belum pasti", nullptr, round.undecided_count())
                           : tr(" · ditutup");
            break;
        case AnswerRound::State::Scored:
            summary += tr(" · sudah dinilai");
            break;
        // Not reached, as has_round excludes it; it is named so that the switch covers every
        // state.
        case AnswerRound::State::None:
            break;
        }
    }
    summary_->setText(summary);
    // The table may be shown for the stakes alone, so the round's parts are hidden separately from
    // the table.
    summary_->setVisible(has_round);
    close_->setVisible(has_round);
    reopen_->setVisible(has_round);
    score_->setVisible(has_round);
    close_->setEnabled(round.can_close());
    reopen_->setEnabled(round.can_reopen());
    score_->setEnabled(round.can_score());
    for (int team = 0; team < rows_.size(); ++team)
        show_team(team);
    show_stakes();
}

// Also runs when there is no round, so the round has to give an answer for every team then too;
// its widgets are filled but hidden.
void AnswerTable::show_team(int team)
{
    const AnswerRound& round = quiz_.round();
    const Row& row = rows_.at(team);
    const bool has_round = round.state() != AnswerRound::State::None;
    const AnswerRound::Answer& answer = round.answer(team);
    for (QWidget* part : {static_cast<QWidget*>(row.answer), static_cast<QWidget*>(row.time),
                          static_cast<QWidget*>(row.mark), static_cast<QWidget*>(row.type)})
        part->setVisible(has_round);
    row.answer->setText(answer.given ? answer.text : tr("—"));
    QString when;
    // An answer the operator typed shows a word instead of a time. Others show the seconds since
    // the round opened, to one decimal: opened at 10000 ms and taken at 12340 ms gives 2.3, with
    // the locale's decimal sign.
    if (answer.given && answer.typed)
        when = tr("diketik");
    else if (answer.given)
        when = tr("%1 dtk").arg(QLocale().toString(
            static_cast<double>(answer.at_ms - round.opened_at_ms()) / 1000.0, 'f', 1));
    row.time->setText(when);
    row.late->setText(answer.late_count > 0
                          ? tr("Terlambat, tidak dihitung: %1").arg(answer.late_text)
                          : QString());
    // Stands apart from the loop above because it also needs a late answer to show.
    row.late->setVisible(has_round && answer.late_count > 0);
    row.mark->setText(mark_text(answer.mark));
    set_background(row.mark, mark_colour(answer.mark));
    // Marks can be changed and answers typed until the round is scored, also after it has closed.
    // Whether a typed answer is accepted is still up to the round, see type_answer.
    const bool judging =
        round.state() == AnswerRound::State::Open || round.state() == AnswerRound::State::Closed;
    row.mark->setEnabled(judging);
    // Indexed by the mark's numeric value, so the order must follow marking::Mark, and a new mark
    // needs an entry here or the lookup reads past the end. QT_TR_NOOP only marks the texts for
    // translation; tr below translates them.
    static const char* const NAMES[] = {QT_TR_NOOP("belum pasti"), QT_TR_NOOP("benar"),
                                        QT_TR_NOOP("salah")};
    // Both values go into one arg call, so a team name that contains "%2" is not itself replaced.
    row.mark->setAccessibleName(
        tr("Tanda %1: %2").arg(quiz_.team(team).name, tr(NAMES[static_cast<int>(answer.mark)])));
    row.type->setEnabled(judging);
}

void AnswerTable::show_stakes()
{
    const SecretStakes& stakes = quiz_.stakes();
    const bool asking = stakes.asking();
    stakes_line_->setVisible(asking);
    if (asking)
        stakes_line_->setText(
            text(TEXT_STAKES_IN).arg(stakes.staked_count()).arg(quiz_.team_count()));
    for (int team = 0; team < rows_.size(); ++team) {
        const Row& row = rows_.at(team);
        row.staked->setVisible(asking);
        row.stake->setVisible(asking);
        // Tells only whether a stake came in, never its amount.
        row.staked->setText(stakes.has_staked(team) ? tr("taruhan masuk") : tr("belum bertaruh"));
        row.stake->setPlaceholderText(tr("0 – %1").arg(stakes.highest(team)));
        // Drops a half-typed amount once the asking is over. While it goes on the field is left
        // alone, since another team's stake may refresh the table in the middle of typing.
        if (!asking) row.stake->clear();
    }
}

// Leaves the button alone: markSet is connected to show_round, which repaints it.
void AnswerTable::next_mark(int team)
{
    AnswerRound& round = quiz_.round();
    round.set_mark(team, after(round.answer(team).mark));
}

// An answer equal to the one already held (Same) counts as a success, as a new one does: the field
// is emptied and any earlier refusal's red and tooltip are removed.
void AnswerTable::type_answer(int team)
{
    QLineEdit* field = rows_.at(team).type;
    const AnswerRound::Outcome outcome = quiz_.round().type_for(team, field->text());
    if (outcome == AnswerRound::Outcome::Taken || outcome == AnswerRound::Outcome::Same) {
        field->clear();
        field->setToolTip(QString());
        // An empty palette drops the field's own colours, so it goes back to the inherited ones.
        field->setPalette(QPalette());
        return;
    }
    // The field keeps the text, to be put right; Enter gave the keys back all the same.
    field->setToolTip(outcome == AnswerRound::Outcome::Unfit
                          ? tr("Jawaban kosong, terlalu panjang, atau bukan salah satu pilihan.")
                          : tr("Jawaban tidak dapat diketik sekarang."));
    // Starts from the field's current palette so that only the background changes.
    QPalette refused = field->palette();
    refused.setColor(QPalette::Base, LIGHT_RED);
    field->setPalette(refused);
}

void AnswerTable::type_stake(int team)
{
    QLineEdit* field = rows_.at(team).stake;
    const std::optional<std::int64_t> amount = parse_whole_number(field->text());
    // Text that is no whole number, such as "2,5", is treated as out of range without asking the
    // stakes; " 250 " is passed on as 250.
    const SecretStakes::Outcome outcome =
        amount ? quiz_.stakes().type_for(team, *amount) : SecretStakes::Outcome::OutOfRange;
    // Emptied even when refused, unlike a refused answer: the field hides what it holds, so there
    // would be nothing readable to correct.
    field->clear();
    if (outcome == SecretStakes::Outcome::Taken || outcome == SecretStakes::Outcome::Same) {
        field->setToolTip(QString());
        field->setPalette(QPalette());
        return;
    }
    // One message serves for every refusal, naming the highest stake this team may make.
    field->setToolTip(
        tr("Taruhan harus bilangan bulat 0 sampai %1.").arg(quiz_.stakes().highest(team)));
    QPalette refused = field->palette();
    refused.setColor(QPalette::Base, LIGHT_RED);
    field->setPalette(refused);
}
