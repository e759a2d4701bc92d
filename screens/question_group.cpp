// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/question_group.h"

#include "quiz/question_bank.h"
#include "quiz/quiz.h"
#include "screens/buzzer_focus.h"
#include "screens/dialogs.h"
#include "screens/fit_label.h"
#include "screens/question_media.h"
#include "screens/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace style;

namespace {

// The question's preview and the thumbnails beside it take at least this many average
// characters, the preview alone never fewer than the second.
constexpr int QUESTION_CHARS = 50;
constexpr int QUESTION_CHARS_BESIDE = 20;

} // namespace

// A thumbnail to click. It draws its picture itself: an icon would keep every thumbnail shown in
// Qt's pixmap cache, up to its 10 MB.
class Thumbnail final : public QAbstractButton {
public:
    explicit Thumbnail(QWidget* parent)
        : QAbstractButton(parent)
    {
        // Without a focus policy, a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // A null image is allowed: paintEvent then writes the waiting text in its place.
    void show_image(const QImage& image)
    {
        image_ = image;
        update();
    }
    // The same size with or without a picture, so the row does not shift when a decode ends. The 8
    // extra pixels leave 4 on each side for the button's edge: 168x98 for a 160x90 thumbnail.
    QSize sizeHint() const override { return THUMBNAIL_SIZE + QSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        // initFrom copies the general widget state, such as enabled and hovered, but knows nothing
        // of a button being held down; that is added by hand below.
        option.initFrom(this);
        if (isDown()) option.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        if (image_.isNull()) {
            painter.drawText(rect(), Qt::AlignCenter, style::text(TEXT_PICTURE_WAITING));
            return;
        }
        // Drawn centred and unscaled: decode_picture has already made the thumbnail fit
        // THUMBNAIL_SIZE.
        QRect placed(QPoint(), image_.size());
        placed.moveCenter(rect().center());
        painter.drawImage(placed, image_);
    }

private:
    QImage image_;
};

QuestionGroup::QuestionGroup(Quiz& quiz, BuzzerFocus& focus, QWidget* parent)
    : QGroupBox(literal_title(text(TITLE_QUESTIONS)), parent)
    , quiz_(quiz)
    , focus_(focus)
{
    setObjectName(QStringLiteral("question_group"));
    setFont(make_font(FONT_GROUP_TITLE));
    // The window colour only, so that the buttons inside keep the toolkit's own unless they are
    // given one; and only the title is blue, as the labels inside have text colours of their own.
    QPalette look = palette();
    look.setColor(QPalette::Window, COLOR_QUESTION_GROUP);
    look.setColor(QPalette::WindowText, BLUE);
    setPalette(look);
    setAutoFillBackground(true);
    const QFont plain = default_font();
    QVBoxLayout* inner = stack_of(this);

    QHBoxLayout* nav = row_with({0, 5, 0, 5});
    auto* prev = make_button(text(TEXT_PREV), plain, this);
    lbl_q_counter_ = make_label(QString(), make_font(FONT_COUNTER), this);
    lbl_q_counter_->setObjectName(QStringLiteral("lbl_q_counter"));
    // The labels fill their own rows flat, over the shading that the style gives a group's inside.
    set_background(lbl_q_counter_, COLOR_QUESTION_GROUP);
    set_text_color(lbl_q_counter_, QApplication::palette().color(QPalette::WindowText));
    auto* next = make_button(text(TEXT_NEXT), plain, this);
    auto* hide = make_button(text(TEXT_HIDE), plain, this);
    set_background(hide, GREY);
    set_text_color(hide, WHITE);
    auto* show_q = make_button(text(TEXT_SHOW_QUESTION), plain, this);
    set_background(show_q, YELLOW);
    auto* show_a = make_button(text(TEXT_SHOW_ANSWER), plain, this);
    set_background(show_a, LIGHT_GREEN);
    add_spaced(nav, prev, 5, 5);
    add_spaced(nav, lbl_q_counter_, 10, 10);
    add_spaced(nav, next, 5, 5);
    nav->addStretch(1);
    add_spaced(nav, hide, 5, 5);
    add_spaced(nav, show_q, 2, 2);
    add_spaced(nav, show_a, 2, 2);
    inner->addLayout(nav);
    connect(prev, &QPushButton::clicked, &quiz_, &Quiz::prev_question);
    connect(next, &QPushButton::clicked, &quiz_, &Quiz::next_question);
    connect(hide, &QPushButton::clicked, &quiz_, &Quiz::hide_all_question);
    connect(show_q, &QPushButton::clicked, &quiz_, &Quiz::show_question);
    connect(show_a, &QPushButton::clicked, &quiz_, &Quiz::show_answer);

    // The question and its answer, and beside them in a bank with pictures the thumbnails: every
    // part keeps its height from one question to the next, so that nothing below moves.
    auto* body = row_with({0, 0, 0, 0});
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    txt_q_operator_ = focus.text_field(this);
    txt_q_operator_->setObjectName(QStringLiteral("txt_q_operator"));
    txt_q_operator_->setFont(make_font(FONT_PREVIEW));
    txt_q_operator_->setMinimumWidth(chars_width(txt_q_operator_, QUESTION_CHARS));
    txt_q_operator_->setFixedHeight(
        txt_q_operator_->fontMetrics().lineSpacing() * 2 +
        2 * static_cast<int>(txt_q_operator_->document()->documentMargin()) +
        2 * txt_q_operator_->frameWidth());
    add_with_margins(texts, txt_q_operator_, {5, 5, 5, 5});

    // A long answer takes a second line and ends in "…", the whole of it in the tooltip: it never
    // widens the panel. The second line's room is kept for a short one too.
    const QFont answer_font = make_font(FONT_ANSWER_PREVIEW);
    lbl_a_operator_ = new FitLabel(QString(), answer_font, this);
    lbl_a_operator_->setObjectName(QStringLiteral("lbl_a_operator"));
    lbl_a_operator_->set_wrapping();
    lbl_a_operator_->set_line_budget(2);
    lbl_a_operator_->set_smallest_point_size(answer_font.pointSizeF());
    lbl_a_operator_->set_whole_text_tooltip(true);
    QSizePolicy answer_policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    answer_policy.setHeightForWidth(true);
    lbl_a_operator_->setSizePolicy(answer_policy);
    lbl_a_operator_->setMinimumHeight(
        QFontMetrics(answer_font).size(0, QStringLiteral("x\nx")).height());
    set_background(lbl_a_operator_, COLOR_QUESTION_GROUP);
    set_text_color(lbl_a_operator_, GREEN);
    lbl_a_operator_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    add_with_margins(texts, lbl_a_operator_, {5, 2, 5, 2});
    texts->addStretch(1);
    body->addLayout(texts, 1);

    media_thumbs_ = new QWidget(this);
    media_thumbs_->setObjectName(QStringLiteral("media_thumbs"));
    auto* thumbs = new QHBoxLayout(media_thumbs_);
    thumbs->setContentsMargins(5, 5, 5, 2);
    const char* thumb_names[] = {"btn_thumb_question", "btn_thumb_answer"};
    const char* thumb_titles[] = {TITLE_PICTURE_QUESTION, TITLE_PICTURE_ANSWER};
    for (int which = 0; which < 2; ++which) {
        auto* thumb = thumbs_[which] = new Thumbnail(media_thumbs_);
        thumb->setObjectName(QString::fromLatin1(thumb_names[which]));
        thumb->setToolTip(text(thumb_titles[which]));
        thumbs->addWidget(thumb);
        connect(thumb, &QAbstractButton::clicked, this, [this, which] { open_picture(which); });
    }
    body->addWidget(media_thumbs_, 0, Qt::AlignTop);
    inner->addLayout(body);
    media_thumbs_->hide();

    // What is wrong with the question's media and its clip, on one line under the question:
    // whatever is cut short is whole in the tooltip.
    media_line_ = new QWidget(this);
    media_line_->setObjectName(QStringLiteral("media_line"));
    auto* line = new QHBoxLayout(media_line_);
    line->setContentsMargins(5, 2, 5, 2);
    lbl_media_control_ = new FitLabel(QString(), plain, media_line_);
    lbl_media_control_->setObjectName(QStringLiteral("lbl_media_control"));
    lbl_media_control_->set_smallest_point_size(plain.pointSizeF());
    lbl_media_control_->set_whole_text_tooltip(true);
    lbl_media_control_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    set_text_color(lbl_media_control_, RED);
    line->addWidget(lbl_media_control_, 1);
    lbl_clip_control_ = make_label(QString(), plain, media_line_);
    lbl_clip_control_->setObjectName(QStringLiteral("lbl_clip_control"));
    lbl_clip_control_->setTextFormat(Qt::PlainText);
    line->addWidget(lbl_clip_control_);
    // As tall with nothing to say as with a line of it.
    media_line_->setFixedHeight(media_line_->sizeHint().height());
    inner->addWidget(media_line_);
    media_line_->hide();

    connect(&quiz, &Quiz::questionChanged, this, &QuestionGroup::update_question_ui);
    update_question_ui();
}

// Keeps plain pointers and takes no ownership, so both objects must outlive their use here. Each
// call adds another pair of connections, so one call per group is enough. The slot ignores the
// signals' arguments and refreshes the row for the current question, whichever question was
// reported.
void QuestionGroup::show_media_from(QuestionMedia& media, Dialogs& dialogs)
{
    media_ = &media;
    dialogs_ = &dialogs;
    connect(&media, &QuestionMedia::pictureReady, this, &QuestionGroup::update_media);
    connect(&media, &QuestionMedia::faultsChanged, this, &QuestionGroup::update_media);
    update_media();
}

void QuestionGroup::show_clip(const QString& line)
{
    lbl_clip_control_->setText(line);
    // The label sits in media_row_, so it is seen only while that row is shown too.
    lbl_clip_control_->setVisible(!line.isEmpty());
}

void QuestionGroup::update_media()
{
    if (!media_) return;
    // The bank decides which thumbnails have a place, the question which of them show: a place
    // stays when its question has no picture of that kind. A bank is looked through once, not
    // for every picture decoded or fault found in it.
    const QList<Question>& bank = quiz_.questions();
    if (bank.constData() != named_in_ || bank.size() != named_count_) {
        named_in_ = bank.constData();
        named_count_ = bank.size();
        named_[0] = named_[1] = false;
        for (const Question& question : bank) {
            named_[0] = named_[0] || question.gambar.named();
            named_[1] = named_[1] || question.gambar_jawaban.named();
        }
    }
    const bool* named = named_;
    const bool has_media = media_->bank_has_media();
    const bool thumbs = has_media && (named[0] || named[1]);
    media_line_->setVisible(has_media);
    media_thumbs_->setVisible(thumbs);
    const int at = quiz_.current_q_index();
    for (int which = 0; which < 2; ++which) {
        Thumbnail* thumb = thumbs_[which];
        const auto kind = static_cast<QuestionMedia::Which>(which);
        const Picture* picture = media_->picture(at, kind);
        QSizePolicy kept = thumb->sizePolicy();
        kept.setRetainSizeWhenHidden(named[which]);
        thumb->setSizePolicy(kept);
        thumb->setVisible(media_->may_show(at, kind));
        thumb->show_image(picture ? picture->thumbnail : QImage());
        thumb->setEnabled(picture != nullptr);
    }
    // The thumbnails take their width from the question's, never the panel's: two teams' panel
    // holds both.
    const int column = thumbs ? media_thumbs_->sizeHint().width() : 0;
    txt_q_operator_->setMinimumWidth(std::max(chars_width(txt_q_operator_, QUESTION_CHARS) - column,
                                              chars_width(txt_q_operator_, QUESTION_CHARS_BESIDE)));
    lbl_media_control_->show_text(media_->faults(at).join(QStringLiteral("; ")));
}

void QuestionGroup::open_picture(int which)
{
    const auto kind = static_cast<QuestionMedia::Which>(which);
    // The picture is looked up at the click and not remembered from the last refresh, so a stale
    // pointer is never followed. Null, or no dialogs yet, skips the dialog.
    const Picture* picture = media_ ? media_->picture(quiz_.current_q_index(), kind) : nullptr;
    if (picture && dialogs_) {
        // This copy shares the pixels and keeps them alive even if QuestionMedia lets its Picture
        // go in the meantime.
        const QImage image = picture->image;
        dialogs_->show_picture(window(),
                               text(kind == QuestionMedia::Which::Question ? TITLE_PICTURE_QUESTION
                                                                           : TITLE_PICTURE_ANSWER),
                               image);
    }
    // Done whether or not a picture was shown.
    focus_.give_keys_back();
}

// Pulls the question, answer and counter from the quiz, then the media row.
void QuestionGroup::update_question_ui()
{
    // An empty bank has no current question to read, so the section keeps what it showed before.
    if (quiz_.questions().isEmpty()) return;
    const Question& question = quiz_.current_question();
    // No longer than the reader takes from a file, whatever the quiz was given.
    txt_q_operator_->setPlainText(question.tanya.left(QUESTION_TEXT_UNITS));
    lbl_a_operator_->show_text(text(TEXT_ANSWER_PREVIEW).arg(question.jawab));
    // The index counts from 0 and the display from 1: index 0 of 20 questions gives 1 and 20.
    lbl_q_counter_->setText(
        text(TEXT_COUNTER).arg(quiz_.current_q_index() + 1).arg(quiz_.questions().size()));
    update_media();
}
