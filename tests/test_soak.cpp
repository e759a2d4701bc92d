// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/question_files.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <limits>
#include <random>

namespace {

// Puts seeded random clicks, keys, clock jumps and window closes through the real widgets, then
// compares the widgets with the quiz and countdown objects after each step. Soak also keeps
// expectations of its own (the caption, the lit panel, two stacks of mode switches), which act()
// updates beside the input it sends and check() holds against the windows. This catches a window
// and a model that agree with each other but are both wrong. SoakTest builds a fresh fixture for
// each data row and calls step() until it returns a message or the steps run out. Time moves only
// as act() advances the fake scheduler and dialogs get their answers beforehand, so a seed repeats
// its run.
const QColor ACTIVE(style::COLOR_ACTIVE);

// A long random run of operator actions on the real windows, with every cross-window agreement
// checked after each step. A failure names the seed and the last actions that led to it.
class Soak {
public:
    // Keeps references into the fixture, so the fixture must outlive this object. Construct it
    // before the first action: the starting caption is taken from the window, and both stacks of
    // mode switches begin empty.
    Soak(AppFixture& f, std::uint64_t seed)
        : f_(f)
        , ui_(f.ui)
        , quiz_(f.quiz())
        , countdown_(f.countdown())
        , random_(seed)
    {
        // Looked up once by their text. A missing button aborts the whole run here, where the
        // message can name it, instead of leaving a null pointer for a later click.
        for (const char* name :
             {"<< Prev", "Next >>", "SEMBUNYIKAN", "TAMPILKAN SOAL", "LIHAT JAWABAN", "Set",
              "START", "STOP", "RESET BEL (Spasi)", "Update Teks"}) {
            QPushButton* button = ui_.button(QString::fromLatin1(name));
            if (!button) qFatal("no button %s", name);
            buttons_.insert(QString::fromLatin1(name), button);
        }
        // The order of the names fixes the indexes used elsewhere: 0 is Benar, 1 is Salah, 2 is
        // Edit. act() picks 0 or 1 for a judgement and 2 for the dialog, and check() reads the
        // colour of 0.
        for (int i = 0; i < quiz_.team_count(); ++i) {
            QList<QPushButton*> judge;
            for (const char* name : {"Benar", "Salah", "Edit"}) {
                judge << ui_.team_button(i, QString::fromLatin1(name));
                if (!judge.last()) qFatal("no button %s for team %d", name, i + 1);
            }
            team_buttons_.append(judge);
        }
        // The only time the expected caption is read from the audience window. From here on act()
        // works it out, otherwise check() would compare the label with itself.
        caption_ = whole_text(ui_.lbl_info_display);
    }

    // Empty when every check holds, otherwise what broke.
    QString step()
    {
        // An answer can be left over when the click it was meant for opened no dialog, as with a
        // disabled stake button. Without this it would go to a dialog of a later step.
        f_.dialogs.answers.clear();
        f_.dialogs.while_open = nullptr;
        // Read before the action, because whether a digit counts depends on a panel being lit
        // already. The expectation starts as "unchanged", so an action that says nothing about the
        // buzzers must leave the lit panel alone.
        lit_before_ = lit_panel();
        expected_lit_ = lit_before_;
        act();
        // A change made since the last undo leaves nothing to redo.
        if (!quiz_.can_redo()) undone_switches_.clear();
        // The control panel's buzz view follows on the next turn of the event loop.
        QCoreApplication::processEvents();
        return check();
    }

    // Holds the last 12 notes, not 12 actions: a click on Edit may add three, for the answer, the
    // time the dialog stays open and the click itself.
    QStringList recent;

private:
    // Gives 0 to below - 1, both included, so below must be at least 1. Every draw comes from the
    // one generator, so adding, removing or reordering a draw changes all that follows for a given
    // seed.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    // pick(100) gives 0 to 99, so chance(15) holds for 0 to 14.
    bool chance(int percent) { return pick(100) < percent; }
    int team() { return pick(quiz_.team_count()); }

    void note(const QString& action)
    {
        recent.append(action);
        if (recent.size() > 12) recent.removeFirst();
    }

    void click(QPushButton* button, const QString& what)
    {
        note(QStringLiteral("click ") + what);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Sent to the native window rather than to a widget, so Qt itself decides between a shortcut
    // and the widget with the focus. The window must have been shown once, or it has no handle.
    void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& what)
    {
        note(QStringLiteral("key ") + what);
        QTest::keyClick(window->windowHandle(), k, modifiers);
    }

    // Answers the dialog that the next click opens: a cancel, an ordinary number, or one far
    // beyond anything a score can hold. Some dialogs stay open across countdown ticks.
    void answer_next_dialog()
    {
        // The last three lie outside the score range, two of them at the very ends of the 64-bit
        // type, where a careless addition or negation would overflow. check() then demands that
        // each score is still within SCORE_LIMIT either way.
        static const std::int64_t numbers[] = {0,
                                               1,
                                               -30,
                                               200,
                                               75,
                                               SCORE_LIMIT,
                                               -SCORE_LIMIT,
                                               SCORE_LIMIT + 1,
                                               std::numeric_limits<std::int64_t>::max(),
                                               std::numeric_limits<std::int64_t>::min()};
        if (chance(15)) {
            f_.dialogs.cancel();
            note(QStringLiteral("  answered cancel"));
        } else {
            const std::int64_t n = numbers[pick(std::size(numbers))];
            f_.dialogs.answer_integer(n);
            note(QStringLiteral("  answered %1").arg(n));
        }
        // The callback runs after this function has returned, so it takes ms by value. The time is
        // 0 to 2499 ms.
        if (chance(20)) {
            const int ms = pick(2500);
            f_.dialogs.while_open = [this, ms] {
                f_.scheduler.advance(std::chrono::milliseconds(ms));
            };
            note(QStringLiteral("  dialog open for %1 ms").arg(ms));
        }
    }

    // The click gives the field the focus, then Ctrl+A and Delete remove the old text, so an empty
    // text leaves an empty field. One time in five the entry ends with Escape instead of Return.
    void type_into(QWidget* field, const QString& text, const QString& what)
    {
        note(QStringLiteral("type \"%1\" into %2").arg(text, what));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, chance(80) ? Qt::Key_Return : Qt::Key_Escape);
    }

    void act()
    {
        // Besides plain numbers there are zero, a negative, leading zeros, a fraction, letters,
        // nothing, surrounding spaces and twenty nines, which no 64-bit integer holds. No outcome
        // is predicted for them: check() only asks that both labels match the countdown's own
        // seconds.
        static const QStringList countdown_texts{
            QStringLiteral("10"),  QStringLiteral("3"),
            QStringLiteral("1"),   QStringLiteral("0"),
            QStringLiteral("-5"),  QStringLiteral("007"),
            QStringLiteral("1.5"), QStringLiteral("abc"),
            QStringLiteral(""),    QStringLiteral("99999999999999999999"),
            QStringLiteral(" 2 ")};
        // Chosen for upper-casing and for markup: toUpper() turns "straße" into the longer
        // "STRASSE", and the tags and the entity have to come out as literal text.
        static const QStringList captions{QStringLiteral("final babak"), QStringLiteral("straße"),
                                          QStringLiteral("<b>&amp;</b>"), QString(),
                                          QStringLiteral("1 2 3")};
        QWidget* panel = ui_.root;
        // Each number is equally likely, so the actions with two case labels, the digit keys and
        // the clock, come up twice as often as the others.
        switch (pick(18)) {
        case 0:
        case 1: {
            const int digit = pick(10);
            const Qt::KeyboardModifiers modifiers =
                chance(80) ? Qt::NoModifier
                           : (chance(50) ? Qt::ShiftModifier : Qt::ControlModifier);
            // A digit buzzes in unless a text field has the keyboard or Ctrl is held.
            const int idx = digit == 0 ? 9 : digit - 1;
            // Decided before the key is sent, since the key itself may light a panel. Only the
            // first buzz counts, hence lit_before_ < 0. With three teams, key 3 gives idx 2 and
            // lights the last panel, while key 4 gives idx 3 and key 0 gives idx 9, which belong
            // to nobody.
            if (!typing() && modifiers != Qt::ControlModifier && lit_before_ < 0 &&
                idx < quiz_.team_count())
                expected_lit_ = idx;
            key(panel, Qt::Key(Qt::Key_0 + digit), modifiers, QString::number(digit));
            break;
        }
        case 2:
            // In a text field the space bar types a space, so the lit panel is expected to stay.
            if (!typing()) expected_lit_ = -1;
            key(panel, Qt::Key_Space, Qt::NoModifier, QStringLiteral("space"));
            break;
        case 3:
            // No expectation is changed here, so a buzz or a reset taken from the audience
            // window's keys fails check().
            key(ui_.display_window, chance(50) ? Qt::Key_1 : Qt::Key_Space, Qt::NoModifier,
                QStringLiteral("on the audience window"));
            break;
        case 4: {
            const int i = team();
            click(team_buttons_[i][pick(2)], QStringLiteral("Benar/Salah of team %1").arg(i + 1));
            break;
        }
        case 5: {
            const int i = team();
            answer_next_dialog();
            click(team_buttons_[i][2], QStringLiteral("Edit of team %1").arg(i + 1));
            break;
        }
        case 6: {
            const int i = team();
            // Queued even when the wager mode is off. The button is disabled then, the click does
            // nothing, and step() clears the answer next time.
            answer_next_dialog();
            click(ui_.btn_wagers[i], QStringLiteral("stake of team %1").arg(i + 1));
            break;
        }
        case 7: {
            // Saved before the click, because the switch replaces the caption, even one typed by
            // hand. The mode is read after the click, as the click is what changes it.
            const QString before = caption_;
            click(ui_.btn_mode, QStringLiteral("mode"));
            caption_ = quiz_.wagering_mode() ? QStringLiteral("BABAK PERTARUHAN")
                                             : QStringLiteral("BABAK PENYISIHAN");
            switches_.append({before, caption_});
            break;
        }
        case 8:
            type_into(ui_.entry_timer, countdown_texts[pick(countdown_texts.size())],
                      QStringLiteral("the countdown entry"));
            // When Set is not clicked, the text may stay in the entry after Escape without being
            // applied, and later steps run with it there.
            if (chance(70)) click(buttons_[QStringLiteral("Set")], QStringLiteral("Set"));
            break;
        case 9:
            click(buttons_[chance(60) ? QStringLiteral("START") : QStringLiteral("STOP")],
                  QStringLiteral("START/STOP"));
            break;
        case 10:
        case 11: {
            // Half the jumps are exactly one second. The others run from 0 to 2999 ms, so they
            // also stop between whole seconds or move nothing.
            const int ms = chance(50) ? 1000 : pick(3000);
            note(QStringLiteral("clock +%1 ms").arg(ms));
            f_.scheduler.advance(std::chrono::milliseconds(ms));
            break;
        }
        case 12: {
            static const char* nav[] = {"<< Prev", "Next >>", "SEMBUNYIKAN", "TAMPILKAN SOAL",
                                        "LIHAT JAWABAN"};
            const QString name = QString::fromLatin1(nav[pick(5)]);
            click(buttons_[name], name);
            break;
        }
        case 13:
            type_into(ui_.entry_info, captions[pick(captions.size())],
                      QStringLiteral("the caption entry"));
            // Only the button is expected to change the caption. If Return in the entry changed it
            // too, check() would report the difference.
            if (chance(70)) {
                click(buttons_[QStringLiteral("Update Teks")], QStringLiteral("Update Teks"));
                caption_ = ui_.entry_info->text().toUpper();
            }
            break;
        case 14:
            // Unlike the space bar, the button resets whether or not a text field has the focus,
            // so typing() is not asked.
            expected_lit_ = -1;
            click(buttons_[QStringLiteral("RESET BEL (Spasi)")], QStringLiteral("RESET BEL"));
            break;
        case 15:
            note(QStringLiteral("close the audience window"));
            // The close has to be refused, since check() requires the audience window to be
            // visible afterwards.
            close_from_window_manager(ui_.display_window);
            break;
        case 16: {
            // Undo and redo; in a text field they are the field's own.
            static const QList<std::pair<Qt::KeyboardModifiers, Qt::Key>> keys{
                {Qt::ControlModifier, Qt::Key_Z},
                {Qt::ControlModifier, Qt::Key_Y},
                {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z}};
            const auto& [modifiers, k] = keys[pick(keys.size())];
            // Undo and redo may concern a score, a stake or the text field's own editing.
            // Comparing the mode before and after the key is how a mode switch is told apart from
            // those.
            const bool wagering = quiz_.wagering_mode();
            key(panel, k, modifiers,
                QStringLiteral("%1%2").arg(modifiers & Qt::ShiftModifier ? "Ctrl+Shift+" : "Ctrl+",
                                           k == Qt::Key_Z ? "Z" : "Y"));
            // Only a mode switch undone or redone changes the mode, and with it the caption that
            // the switch replaced or set, unless one was typed since.
            if (quiz_.wagering_mode() != wagering && !switches_.isEmpty() && k == Qt::Key_Z &&
                !(modifiers & Qt::ShiftModifier)) {
                // If the switch set "BABAK PERTARUHAN" and that is still the caption, undo brings
                // back the one before it. If "1 2 3" was set since, the captions differ and the
                // typed one stays. Either way the entry moves to the other stack, so a redo can
                // find it.
                const Switched last = switches_.takeLast();
                if (caption_ == last.after) caption_ = last.before;
                undone_switches_.append(last);
            } else if (quiz_.wagering_mode() != wagering && !undone_switches_.isEmpty()) {
                // The mirror of the undo: the caption goes forward only if it is still the one the
                // switch replaced.
                const Switched next = undone_switches_.takeLast();
                if (caption_ == next.before) caption_ = next.after;
                switches_.append(next);
            }
            break;
        }
        case 17:
            // With nothing in play the panel would close without asking, and end the run.
            if (quiz_.all_at_zero()) break;
            // With a queued answer or without one, the panel must stay open: check() fails the
            // step if it is no longer visible.
            if (chance(50)) f_.dialogs.answer_integer(1);
            note(QStringLiteral("close the control panel, then Batal"));
            close_from_window_manager(panel);
            break;
        }
    }

    // Whether the control panel's keys go to one of its text fields.
    bool typing() const
    {
        // Asks the panel for its own focus widget, not the application, so the answer does not
        // depend on which window is active.
        const QWidget* focus = ui_.root->focusWidget();
        return focus &&
               (focus == ui_.entry_timer || focus == ui_.entry_info || focus == ui_.txt_q_operator);
    }

    // Gives the zero-based index of the first lit panel, or -1 for none. It goes by colour alone,
    // so no team's own colour may equal ACTIVE.
    int lit_panel() const
    {
        for (qsizetype i = 0; i < ui_.display_frames.size(); ++i)
            if (background_of(ui_.display_frames[i]) == ACTIVE) return static_cast<int>(i);
        return -1;
    }

    // Returns the first disagreement it finds, so the order matters: the widget counts come first
    // because the loop over the teams indexes all of those lists, and the question index is tested
    // before it is used.
    QString check() const
    {
        const qsizetype n = quiz_.team_count();
        const QList<qsizetype> found{
            ui_.display_frames.size(),       ui_.display_labels_score.size(),
            ui_.display_labels_wager.size(), ui_.team_frames_control.size(),
            ui_.score_labels_control.size(), ui_.btn_wagers.size()};
        for (qsizetype size : found)
            if (size != n)
                return QStringLiteral("the windows show %1 of a per-team widget for %2 teams")
                    .arg(size)
                    .arg(n);
        if (!ui_.display_window || !ui_.display_window->isVisible())
            return QStringLiteral("the audience window is gone");
        if (!ui_.root->isVisible()) return QStringLiteral("the control panel is gone");
        const int buzzed = quiz_.buzzed_team();
        // With nobody buzzed in the label must be empty; QString treats null and empty as equal in
        // the comparison below.
        const QString buzz =
            buzzed < 0 ? QString() : QStringLiteral("BEL: ") + quiz_.team(buzzed).name;
        if (ui_.lbl_buzz_control->text() != buzz)
            return QStringLiteral("the buzz label reads \"%1\"").arg(ui_.lbl_buzz_control->text());
        // The two sides must be opposites: an empty label while something can be undone fails, and
        // so does a filled one with nothing to undo.
        if (ui_.lbl_last_control->text().isEmpty() == quiz_.can_undo())
            return QStringLiteral("the last change reads \"%1\"").arg(ui_.lbl_last_control->text());

        int lit = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Team& t = quiz_.team(int(i));
            const QString score = QString::number(t.score);
            if (whole_text(ui_.score_labels_control[i]) != score ||
                whole_text(ui_.display_labels_score[i]) != score)
                return QStringLiteral("team %1 scores %2 but the labels read %3 and %4")
                    .arg(i + 1)
                    .arg(score, whole_text(ui_.score_labels_control[i]),
                         whole_text(ui_.display_labels_score[i]));
            if (t.score > SCORE_LIMIT || t.score < -SCORE_LIMIT)
                return QStringLiteral("team %1 scores %2, beyond the limit").arg(i + 1).arg(score);

            const QString stake_label = whole_text(ui_.display_labels_wager[i]);
            const QString stake_button = ui_.btn_wagers[i]->text();
            // A stake of 75 needs "Taruhan: 75" on the audience label and "TARUHAN: 75" on the
            // button. Only a stake of 0 may instead leave the label empty and the button without a
            // number; a mix of the two forms fails.
            const bool shown_stake = stake_label == QStringLiteral("Taruhan: %1").arg(t.wager) &&
                                     stake_button == QStringLiteral("TARUHAN: %1").arg(t.wager);
            const bool no_stake = t.wager == 0 && stake_label.isEmpty() &&
                                  (stake_button == QLatin1String("INPUT TARUHAN") ||
                                   stake_button == QLatin1String("TARUHAN"));
            if (!shown_stake && !no_stake)
                return QStringLiteral("team %1 stakes %2 but shows \"%3\" and \"%4\"")
                    .arg(i + 1)
                    .arg(t.wager)
                    .arg(stake_label, stake_button);
            // Fails both ways, also when the button is disabled while the wager mode is on.
            if (ui_.btn_wagers[i]->isEnabled() != quiz_.wagering_mode())
                return QStringLiteral("stake button %1 enabled outside the wager mode").arg(i + 1);
            // Until mode_switched() holds, the colours of the start must still be there, and the
            // light green of Benar stands for them. After that the group's frame has to follow the
            // current mode.
            if (quiz_.mode_switched()) {
                const QColor mode(quiz_.wagering_mode() ? style::COLOR_WAGER_MODE
                                                        : style::COLOR_DEFAULT_BG);
                if (background_of(ui_.team_frames_control[i]) != mode)
                    return QStringLiteral("team group %1 is not in the mode's colour").arg(i + 1);
            } else if (background_of(team_buttons_[i][0]) != style::LIGHT_GREEN) {
                return QStringLiteral("Benar of team %1 lost its colour of the start").arg(i + 1);
            }

            QWidget* frame = ui_.display_frames[i];
            const QColor panel = background_of(frame);
            // A panel may show the active colour or its team's own, nothing in between.
            if (panel == ACTIVE)
                ++lit;
            else if (panel != QColor(t.orig_color))
                return QStringLiteral("panel %1 is %2").arg(i + 1).arg(panel.name());
            // Labels carry a background of their own, so one that missed a change would stand out
            // as a patch on the panel. Only direct children are compared.
            for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (background_of(child) != panel)
                    return QStringLiteral("a label of panel %1 differs from its panel").arg(i + 1);
        }
        // Locked buzzers go with exactly one lit panel, free ones with none, so two lit panels
        // fail in either state.
        if (lit != (quiz_.buzzer_locked() ? 1 : 0))
            return QStringLiteral("%1 panels lit with the buzzers %2")
                .arg(lit)
                .arg(quiz_.buzzer_locked() ? QStringLiteral("locked") : QStringLiteral("free"));
        // The count above would pass with the wrong team lit. This compares the position with what
        // act() predicted from the input alone.
        if (lit_panel() != expected_lit_) {
            const auto panel = [](int i) {
                return i < 0 ? QStringLiteral("no panel") : QStringLiteral("panel %1").arg(i + 1);
            };
            return QStringLiteral("%1 is lit where %2 should be")
                .arg(panel(lit_panel()), panel(expected_lit_));
        }

        const QString count = ui_.lbl_timer_control->text();
        if (ui_.lbl_timer_display->text() != count)
            return QStringLiteral("the countdown reads %1 and %2")
                .arg(count, ui_.lbl_timer_display->text());
        // Zero may read "00" as well as "0"; any other value must be the plain number, so 7 is "7"
        // and not "07".
        if (count != QString::number(countdown_.seconds()) &&
            !(count == QLatin1String("00") && countdown_.seconds() == 0))
            return QStringLiteral("the countdown reads %1 for %2")
                .arg(count)
                .arg(countdown_.seconds());
        // A tick still pending after a stop would count down later, and a running countdown
        // without one would stand still; both fail here.
        if (countdown_.running() != f_.scheduler.pending())
            return QStringLiteral("the countdown is %1 with %2 tick pending")
                .arg(countdown_.running() ? QStringLiteral("running") : QStringLiteral("idle"),
                     f_.scheduler.pending() ? QStringLiteral("a") : QStringLiteral("no"));

        if (ui_.btn_mode->text() != (quiz_.wagering_mode() ? QLatin1String("Mode: PERTARUHAN")
                                                           : QLatin1String("Mode: BIASA")))
            return QStringLiteral("the mode button reads %1").arg(ui_.btn_mode->text());
        if (whole_text(ui_.lbl_info_display) != caption_)
            return QStringLiteral("the caption reads %1, not %2")
                .arg(whole_text(ui_.lbl_info_display), caption_);

        const auto q = quiz_.current_q_index();
        // Also catches an empty list, where even index 0 is out of range.
        if (q < 0 || q >= quiz_.questions().size())
            return QStringLiteral("question %1 out of range").arg(q);
        const Question& current = quiz_.questions()[q];
        // The counter starts at one: index 0 of four questions reads "Soal 1 / 4".
        if (ui_.lbl_q_counter->text() !=
                QStringLiteral("Soal %1 / %2").arg(q + 1).arg(quiz_.questions().size()) ||
            ui_.txt_q_operator->toPlainText() != current.tanya ||
            ui_.lbl_a_operator->text() != QStringLiteral("Jawaban: ") + current.jawab)
            return QStringLiteral("the preview does not show question %1").arg(q + 1);
        const QString shown_q = whole_text(ui_.lbl_question_display);
        const QString shown_a = whole_text(ui_.lbl_answer_display);
        // Empty is accepted because the question and the answer can be hidden. Text that is shown
        // must belong to the current question, so one left over from before a move is caught.
        if ((!shown_q.isEmpty() && shown_q != current.tanya) ||
            (!shown_a.isEmpty() && shown_a != QStringLiteral("Jawab: ") + current.jawab))
            return QStringLiteral("the audience sees another question than %1").arg(q + 1);
        return {};
    }

    AppFixture& f_;
    const Ui& ui_;
    const Quiz& quiz_;
    const Countdown& countdown_;
    std::mt19937_64 random_;
    // Each name that act() looks up must be in the constructor's list: operator[] on a QMap adds a
    // null pointer for a missing key instead of failing.
    QMap<QString, QPushButton*> buttons_;
    QList<QList<QPushButton*>> team_buttons_;
    QString caption_;
    // The mode switches that undo would take back, and those that redo would do again, with the
    // caption each replaced and the one it set.
    struct Switched {
        QString before;
        QString after;
    };
    QList<Switched> switches_;
    QList<Switched> undone_switches_;
    // Zero-based panel indexes, with -1 for no lit panel. Both are set anew by each step().
    int lit_before_ = -1;
    int expected_lit_ = -1;
};

// Falls back when the variable is unset, is not a decimal number or does not fit in 64 bits. A
// valid 0 is returned as 0, not replaced.
std::uint64_t env_number(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        // The two raw strings join into one JSON array of four questions: a plain one, one with a
        // line break and a number as its answer, one with markup, and one that is empty. In a raw
        // string the \n reaches the JSON parser as an escape.
        bank_dir_.emplace(
            QByteArray(R"([{"tanya":"Satu?","jawab":"1"},{"tanya":"Dua\nbaris","jawab":2},)"
                       R"({"tanya":"<b>Tiga</b> & co","jawab":"tiga"},{"tanya":"","jawab":""}])"));
    }
    void cleanupTestCase() { bank_dir_.reset(); }

    void every_step_keeps_both_windows_in_agreement_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<quint64>("seed");
        QTest::newRow("three teams on the fixed seed") << 3 << quint64{20261218};
        QTest::newRow("ten teams, the tenth on key 0, on the fixed seed") << 10 << quint64{7};
        QTest::newRow("two teams on the fixed seed") << 2 << quint64{424242};
        if (qEnvironmentVariableIsSet("VELUNDRA_SOAK_SEED")) {
            // A value that is not a number gives seed 1. The number of teams is taken from the
            // seed too, with both limits included, so the variable alone is enough to repeat this
            // row; seed 0 plays with MIN_TEAMS.
            const std::uint64_t seed = env_number("VELUNDRA_SOAK_SEED", 1);
            QTest::newRow("the seed from VELUNDRA_SOAK_SEED")
                << static_cast<int>(MIN_TEAMS + seed % (MAX_TEAMS - MIN_TEAMS + 1))
                << quint64{seed};
        }
    }

    void every_step_keeps_both_windows_in_agreement()
    {
        QFETCH(int, teams);
        QFETCH(quint64, seed);
        // Applies to every row. A value of 0 runs no step at all, and the row passes on the
        // start-up checks alone.
        const std::uint64_t steps = env_number("VELUNDRA_SOAK_STEPS", 3000);

        AppFixture f(team_names(teams));
        QVERIFY(f.started);
        // Proves that the bank written in initTestCase() is the one loaded; otherwise the odd
        // texts would never be exercised.
        QCOMPARE(f.quiz().questions().size(), 4);
        f.ui.root->activateWindow();
        // Keys go through the window's native handle and clicks need a shown window, so input
        // waits until the panel is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));

        // Declared after the fixture, so it is destroyed before the objects it refers to.
        Soak soak(f, seed);
        for (std::uint64_t i = 1; i <= steps; ++i) {
            const QString broken = soak.step();
            // QFAIL returns from the test, so a run ends at its first broken step; later ones
            // would mostly report the consequences.
            if (!broken.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, step %2: %3\nafter: %4")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(broken, soak.recent.join(QStringLiteral("; ")))));
        }
    }

private:
    // Optional, so that the directory is made in initTestCase() and removed in cleanupTestCase(),
    // not tied to the life of the test object.
    std::optional<WorkDir> bank_dir_;
};

QTEST_MAIN(SoakTest)
#include "test_soak.moc"
