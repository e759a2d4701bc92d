// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/question_form.h"

#include "quiz/marking.h"
#include "quiz/rules.h"
#include "screens/dialogs.h"
#include "screens/picture.h"
#include "threads/handoff.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

// The thumbnails in the form are smaller than the control panel's.
constexpr QSize FORM_THUMBNAIL{96, 54};

// The place of a field's row in media_ and waiting_for_. The constructor fills media_ in the same
// order, and thumbnail_ready counts on the two pictures being 0 and 1.
std::size_t slot(EditedField field)
{
    switch (field) {
    case EditedField::AnswerPicture:
        return 1;
    case EditedField::Clip:
        return 2;
    default:
        return 0;
    }
}

bool is_step_key(const QKeyEvent* key)
{
    // The keypad flag is taken off because the listed sequences do not have it, and the comparison
    // is exact.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    return editor_undo_keys().contains(pressed) || editor_redo_keys().contains(pressed);
}

// A field's own undo would know only its own typing: the keys go to the editor's steps.
class StepKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt offers a key to the focused widget as ShortcutOverride before it looks for a
        // shortcut. Accepting it would make the key plain input to the field; ignoring it, and
        // returning true so that the field never sees it, leaves it to the shortcuts.
        if (event->type() == QEvent::ShortcutOverride &&
            is_step_key(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A field of one text a line: blank lines between the texts are kept (the check names an empty
// option), those at the end are not.
QStringList lines_of(const QString& text)
{
    // "a", an empty line, "b" and a final line break split into four texts, of which the last is
    // dropped. An empty text splits into one empty string, so it ends as an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// The right option follows the answer and the options, as the reader would find it.
void settle_choice(Question& question)
{
    // -1 stands for no right option. It is set first, so that a question changed to another kind
    // does not keep the index of an option it no longer has.
    question.right_option = -1;
    if (question.kind != AnswerKind::Choice) return;
    bool ambiguous = false;
    question.right_option =
        marking::option_named(question.jawab, question.pilihan, &ambiguous).value_or(-1);
}

QString shown_path(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// StepKeys turns these away from the form's fields, and the redo keys below too, so a sequence
// added to either list no longer reaches them as a shortcut of their own.
QList<QKeySequence> editor_undo_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> editor_redo_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}

QuestionForm::QuestionForm(Dialogs& dialogs, Sound sound, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , sound_(std::move(sound))
{
    setObjectName(QStringLiteral("editor_form"));
    setAccessibleName(tr("Isi soal terpilih"));
    // One thread, so thumbnails are decoded one after another in the background, at low priority.
    pool_.setMaxThreadCount(1);
    pool_.setThreadPriority(QThread::LowPriority);
    // One filter serves all the fields; it is a child of the form and goes with it.
    auto* keys = new StepKeys(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("editor_form_title"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    layout->addWidget(title_);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(form, 1);

    const auto text_field = [&](const char* name, const QString& label, int lines) {
        auto* field = new QPlainTextEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setAccessibleName(label);
        // Tab goes to the next field instead of being typed into the text.
        field->setTabChangesFocus(true);
        // Every key typed is a step of the editor's; the field keeps no history of its own.
        field->setUndoRedoEnabled(false);
        field->installEventFilter(keys);
        // Room for a question of a few lines; a longer one scrolls.
        const int line = field->fontMetrics().lineSpacing();
        // At a line spacing of 16 every text field is at least 44 high, and one of 6 lines at most
        // 108.
        field->setMinimumHeight(line * 2 + 12);
        field->setMaximumHeight(line * lines + 12);
        form->addRow(label, field);
        return field;
    };
    question_ = text_field("editor_question", tr("Soal"), 6);
    answer_ = text_field("editor_answer", tr("Jawaban"), 3);
    // textChanged also comes from setPlainText, so show_question sets off this handler as well;
    // change tells the two apart by showing_. The same holds for the other fields below.
    connect(question_, &QPlainTextEdit::textChanged, this, [this] {
        change(EditedField::Question, [this](Question& q) { q.tanya = question_->toPlainText(); });
    });
    connect(answer_, &QPlainTextEdit::textChanged, this, [this] {
        change(EditedField::Answer, [this](Question& q) {
            q.jawab = answer_->toPlainText();
            // The right option is found by comparing the answer with the options, so an edit of
            // either has to settle it again.
            settle_choice(q);
        });
    });

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("editor_kind"));
    kind_->setAccessibleName(tr("Jenis"));
    // In the order of AnswerKind.
    kind_->addItem(tr("Bel (tim tercepat menjawab)"));
    kind_->addItem(tr("Tulis (semua tim menulis jawaban)"));
    kind_->addItem(tr("Pilihan (semua tim memilih)"));
    kind_->installEventFilter(keys);
    form->addRow(tr("Jenis"), kind_);
    options_ = text_field("editor_options", tr("Pilihan (satu per baris)"), 6);
    others_ = text_field("editor_other_answers", tr("Jawaban lain (satu per baris)"), 3);
    // Connected after the items are added, since the first one added already changes the current
    // index.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        change(EditedField::Kind, [this, index](Question& q) {
            q.kind = static_cast<AnswerKind>(index);
            // Only a question of the kind Choice holds options. For another kind they leave the
            // question, while the field keeps its text until show_question finds that it differs.
            q.pilihan =
                q.kind == AnswerKind::Choice ? lines_of(options_->toPlainText()) : QStringList();
            settle_choice(q);
        });
        // Outside change, which returns early while a question is being shown.
        options_->setEnabled(has_question_ && index == static_cast<int>(AnswerKind::Choice));
    });
    connect(options_, &QPlainTextEdit::textChanged, this, [this] {
        change(EditedField::Options, [this](Question& q) {
            q.pilihan = lines_of(options_->toPlainText());
            settle_choice(q);
        });
    });
    connect(others_, &QPlainTextEdit::textChanged, this, [this] {
        change(EditedField::OtherAnswers,
               [this](Question& q) { q.jawab_lain = lines_of(others_->toPlainText()); });
    });

    auto* numbers = new QHBoxLayout;
    const auto number_field = [&](const char* name, const QString& label, int highest,
                                  const QString& suffix) {
        auto* field = new QSpinBox(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setAccessibleName(label);
        // The special text stands for the lowest value, so the range has to begin at 0 for it to
        // mean 0.
        field->setRange(0, highest);
        // 0 is not a value of its own: the contest's rules hold.
        field->setSpecialValueText(tr("aturan lomba"));
        field->setSuffix(suffix);
        field->installEventFilter(keys);
        return field;
    };
    points_ = number_field("editor_points", tr("Poin"), static_cast<int>(ContestRules::MAX_POINTS),
                           QString());
    seconds_ = number_field("editor_seconds", tr("Waktu"), ContestRules::MAX_SECONDS, tr(" detik"));
    numbers->addWidget(points_, 1);
    auto* seconds_label = new QLabel(tr("Waktu"), this);
    seconds_label->setBuddy(seconds_);
    numbers->addSpacing(12);
    numbers->addWidget(seconds_label);
    numbers->addWidget(seconds_, 1);
    form->addRow(tr("Poin"), numbers);
    // A spin box reports every value on the way: typing 15 gives 1 and then 15, two edits that
    // EditStep can merge into one.
    connect(points_, &QSpinBox::valueChanged, this, [this](int value) {
        change(EditedField::Points, [value](Question& q) { q.points = value; });
    });
    connect(seconds_, &QSpinBox::valueChanged, this, [this](int value) {
        change(EditedField::Seconds, [value](Question& q) { q.seconds = value; });
    });

    form->addRow(tr("Gambar"), media_row(EditedField::Picture, tr("Gambar"), &media_[0]));
    form->addRow(tr("Gambar jawaban"),
                 media_row(EditedField::AnswerPicture, tr("Gambar jawaban"), &media_[1]));
    QWidget* clip = media_row(EditedField::Clip, tr("Suara"), &media_[2]);
    // media_row always gives its box a QHBoxLayout, which the cast relies on; the two buttons go
    // in after Choose and Clear.
    auto* clip_row = static_cast<QHBoxLayout*>(clip->layout());
    play_ = new QPushButton(tr("▶ Putar"), clip);
    play_->setObjectName(QStringLiteral("editor_play_clip"));
    play_->setAccessibleName(tr("Putar suara"));
    stop_ = new QPushButton(tr("■ Hentikan"), clip);
    stop_->setObjectName(QStringLiteral("editor_stop_clip"));
    stop_->setAccessibleName(tr("Hentikan suara"));
    clip_row->addWidget(play_);
    clip_row->addWidget(stop_);
    form->addRow(tr("Suara"), clip);
    sound_line_ = new QLabel(this);
    sound_line_->setTextFormat(Qt::PlainText);
    sound_line_->setObjectName(QStringLiteral("editor_clip_line"));
    form->addRow(QString(), sound_line_);
    connect(play_, &QPushButton::clicked, this, [this] {
        // The path comes from shown_, so a clip just chosen plays at once. Either function of
        // sound_ may be unset, and then its button has nothing to call.
        if (!has_question_ || shown_.suara.path.isEmpty() || !sound_.play) return;
        const QString why = sound_.play(shown_.suara.path);
        // Whatever text play returns is shown as it is; an empty one clears the line.
        sound_line_->setText(why);
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (sound_.stop) sound_.stop();
        sound_line_->clear();
    });
    // Last, because it touches every widget made above. It leaves the form empty and disabled
    // until a question is shown.
    show_question(nullptr, 0);
}

QuestionForm::~QuestionForm()
{
    // The jobs hold a bare pointer to the form. Those not yet begun are dropped and the running
    // one is waited for, so that none uses the form after it is gone.
    pool_.clear();
    pool_.waitForDone();
}

QWidget* QuestionForm::media_row(EditedField field, const QString& label, MediaRow* row)
{
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    // A clip has no thumbnail, and its row keeps a null pointer there; show_media and
    // thumbnail_ready test for it.
    if (field != EditedField::Clip) {
        row->thumbnail = new QLabel(box);
        row->thumbnail->setFixedSize(FORM_THUMBNAIL);
        row->thumbnail->setAlignment(Qt::AlignCenter);
        row->thumbnail->setFrameShape(QFrame::StyledPanel);
        row->thumbnail->setAccessibleName(tr("Gambar kecil: %1").arg(label));
        line->addWidget(row->thumbnail);
    }
    row->name = new QLabel(box);
    row->name->setTextFormat(Qt::PlainText);
    row->name->setMinimumWidth(80);
    // The width of the name is ignored in the layout, so a long file name does not widen the form;
    // it is cut off instead, and the tooltip has the full path.
    row->name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->name->setAccessibleName(tr("Berkas %1").arg(label));
    line->addWidget(row->name, 1);
    row->choose = new QPushButton(tr("Pilih…"), box);
    row->choose->setAccessibleName(tr("Pilih %1").arg(label));
    row->clear = new QPushButton(tr("Hapus"), box);
    row->clear->setAccessibleName(tr("Hapus %1").arg(label));
    const QString name = field == EditedField::Picture         ? QStringLiteral("picture")
                         : field == EditedField::AnswerPicture ? QStringLiteral("answer_picture")
                                                               : QStringLiteral("clip");
    row->choose->setObjectName(QStringLiteral("editor_choose_") + name);
    row->clear->setObjectName(QStringLiteral("editor_clear_") + name);
    row->name->setObjectName(QStringLiteral("editor_name_") + name);
    line->addWidget(row->choose);
    line->addWidget(row->clear);
    connect(row->choose, &QPushButton::clicked, this, [this, field] { choose(field); });
    connect(row->clear, &QPushButton::clicked, this, [this, field] { clear(field); });
    return box;
}

// The reference points into the question passed in, either shown_ or the copy being edited in
// change, and lives no longer than that. Any field other than the two named here gives the
// question's own picture.
MediaRef& QuestionForm::media_of(Question& question, EditedField field) const
{
    if (field == EditedField::AnswerPicture) return question.gambar_jawaban;
    if (field == EditedField::Clip) return question.suara;
    return question.gambar;
}

void QuestionForm::show_question(const Question* question, int number)
{
    // Setting the fields below emits their change signals; while showing_ is true, change ignores
    // them, so showing a question is never taken for an edit.
    showing_ = true;
    has_question_ = question != nullptr;
    // A copy, so the form does not depend on the pointer after the call. Without a question a
    // default one empties the fields.
    shown_ = question ? *question : Question{};
    title_->setText(question ? tr("Soal %1").arg(number) : tr("Tidak ada soal terpilih"));
    for (QWidget* field : {static_cast<QWidget*>(question_), static_cast<QWidget*>(answer_),
                           static_cast<QWidget*>(points_), static_cast<QWidget*>(seconds_)})
        field->setEnabled(has_question_);
    // setPlainText puts the cursor back at the start, so a text that is already there is left
    // alone; otherwise showing a question again while it is being typed would move the cursor.
    if (question_->toPlainText() != shown_.tanya) question_->setPlainText(shown_.tanya);
    if (answer_->toPlainText() != shown_.jawab) answer_->setPlainText(shown_.jawab);
    if (points_->value() != shown_.points) points_->setValue(static_cast<int>(shown_.points));
    if (seconds_->value() != shown_.seconds) seconds_->setValue(shown_.seconds);
    kind_->setEnabled(has_question_);
    others_->setEnabled(has_question_);
    const int kind = static_cast<int>(shown_.kind);
    if (kind_->currentIndex() != kind) kind_->setCurrentIndex(kind);
    options_->setEnabled(has_question_ && shown_.kind == AnswerKind::Choice);
    // The fields' lines are compared as the question holds them, so that an empty line being
    // typed stays.
    if (lines_of(options_->toPlainText()) != shown_.pilihan)
        options_->setPlainText(shown_.pilihan.join(QLatin1Char('\n')));
    if (lines_of(others_->toPlainText()) != shown_.jawab_lain)
        others_->setPlainText(shown_.jawab_lain.join(QLatin1Char('\n')));
    for (EditedField field : {EditedField::Picture, EditedField::AnswerPicture, EditedField::Clip})
        show_media(field);
    play_->setEnabled(has_question_ && !shown_.suara.path.isEmpty());
    stop_->setEnabled(has_question_);
    // Every way out of this function has to pass here: with showing_ left true the form would
    // report no more edits.
    showing_ = false;
}

void QuestionForm::show_media(EditedField field)
{
    MediaRow& row = media_[slot(field)];
    const MediaRef& media = media_of(shown_, field);
    row.choose->setEnabled(has_question_);
    row.clear->setEnabled(has_question_ && media.named());
    const QFileInfo info(media.path);
    // Without a path the fault is shown in place of a file name, so a reference that could not be
    // resolved still says why.
    QString name = media.path.isEmpty() ? media.fault : info.fileName();
    if (!media.path.isEmpty() && !info.exists()) name = tr("%1 (tidak ditemukan)").arg(name);
    row.name->setText(name.isEmpty() ? tr("(tidak ada)") : name);
    // The tooltip is rich text, so the path is escaped; a "<" in a file name would otherwise be
    // read as markup.
    row.name->setToolTip(media.path.isEmpty()
                             ? QString()
                             : QStringLiteral("<p style='white-space:pre-wrap'>%1</p>")
                                   .arg(shown_path(media.path).toHtmlEscaped()));
    if (!row.thumbnail) return;
    const std::size_t at = slot(field);
    if (media.path.isEmpty()) {
        // Forgetting the path makes a result that arrives later match nothing, so it cannot fill
        // the emptied thumbnail.
        waiting_for_[at].clear();
        row.thumbnail->clear();
        return;
    }
    // Already asked for, and perhaps already shown. show_question comes here for every media
    // field, so without this each call would decode the same picture again.
    if (waiting_for_[at] == media.path) return;
    waiting_for_[at] = media.path;
    row.thumbnail->setText(QStringLiteral("…"));
    // The job gets a copy, since media refers into shown_, which can change while the job runs.
    const QString path = media.path;
    QuestionForm* self = this;
    // The destructor waits for the thread, and a thumbnail for another path is dropped.
    start_job(pool_, [self, path] {
        // The job works with a QImage only; the widgets and the QPixmap are left to
        // thumbnail_ready, which it reaches through post_call.
        const Picture picture = decode_picture(path, FORM_THUMBNAIL);
        const QString fault = picture.ok() ? QString() : picture_fault_text(picture.fault, path);
        post_call(self, [self, path, image = picture.thumbnail, fault] {
            self->thumbnail_ready(path, image, fault);
        });
    });
}

void QuestionForm::thumbnail_ready(const QString& path, const QImage& image, const QString& fault)
{
    for (std::size_t at = 0; at < 2; ++at) {
        // Compared by path and not by field: a result for a path no longer wanted is passed over,
        // and when both pictures name the same file, one result fills both.
        if (waiting_for_[at] != path || !media_[at].thumbnail) continue;
        if (image.isNull()) {
            media_[at].thumbnail->setText(tr("rusak"));
            media_[at].thumbnail->setToolTip(fault.toHtmlEscaped());
        } else {
            media_[at].thumbnail->setPixmap(QPixmap::fromImage(image));
            media_[at].thumbnail->setToolTip(QString());
        }
    }
}

void QuestionForm::change(EditedField field, const std::function<void(Question&)>& how)
{
    // Stops the signals that show_question causes, and edits while no question is shown.
    if (showing_ || !has_question_) return;
    Question after = shown_;
    how(after);
    // Set before the signal, so that the next edit builds on this one. The signal carries the
    // local copy, because a receiver may call show_question and replace shown_ while it is still
    // using the question.
    shown_ = after;
    emit edited(field, after);
}

void QuestionForm::choose(EditedField field)
{
    if (!has_question_) return;
    const bool clip = field == EditedField::Clip;
    const MediaRef& now = media_of(shown_, field);
    // Begins in the folder of the present file, then in folder_ if it is set, and otherwise in the
    // home folder.
    const QString start = !now.path.isEmpty() ? QFileInfo(now.path).absolutePath()
                          : folder_.isEmpty() ? QDir::homePath()
                                              : folder_;
    const std::optional<QString> chosen = dialogs_.choose_file(
        window(), clip ? tr("Pilih Suara") : tr("Pilih Gambar"), start,
        clip ? tr("Suara (*.wav *.ogg *.mp3 *.flac);;Semua berkas (*)")
             : tr("Gambar (*.png *.jpg *.jpeg *.gif *.webp *.svg *.bmp);;Semua berkas (*)"));
    if (!chosen) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // A new reference with an empty fault, so a complaint about the former file goes with it.
    change(field, [this, field, path](Question& q) { media_of(q, field) = MediaRef{path, {}}; });
    // Brings the row up to date even if nobody answers edited with show_question. If somebody did,
    // the path is already in waiting_for_ and no second job starts.
    show_media(field);
}

void QuestionForm::clear(EditedField field)
{
    // Empties both the path and the fault; show_media then clears the thumbnail and forgets any
    // result still to come.
    change(field, [this, field](Question& q) { media_of(q, field) = MediaRef{}; });
    show_media(field);
}
