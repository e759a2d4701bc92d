// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/bank_check.h"

#include "quiz/question_bank.h"
#include "quiz/rules.h"
#include "screens/picture.h"
#include "screens/style.h"
#include "threads/handoff.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace {

// Walks a question bank on a worker thread and hands each problem found back to the object that
// asked for it. check_bank does the walk and depends on nothing but its arguments; BankCheck
// copies the questions into a job, runs it on a pool of one thread and passes progress and result
// back through post_call. Each run has a stop flag and a generation number. The flag ends the walk
// early, and the number makes calls already posted by a dropped run do nothing.
QString tr(const char* text)
{
    return QCoreApplication::translate("BankCheck", text);
}

// Two questions are the same when they read the same aloud: case and runs of blanks aside.
QString spoken(const QString& text)
{
    // simplified() trims the ends and turns each inner run of whitespace into one space, so "Apa
    // ibu Kota?" and "apa ibu kota?" give the same key.
    return text.simplified().toCaseFolded();
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QList<BankFault> check_bank(const QList<Question>& questions, const QList<quint64>& ids,
                            const ClipCheck& clips, QSize picture_bound,
                            const std::atomic<bool>* stop, const std::function<void(int)>& done)
{
    QList<BankFault> faults;
    // A picture or clip named by many questions is read once.
    QHash<QString, QString> pictures;
    QHash<QString, QString> sounds;
    // Maps a question's spoken text to the row that had it first. Later repeats all point there:
    // with the same text in rows 2, 5 and 9, both 5 and 9 are told "Sama dengan soal 3".
    QHash<QString, int> first_with;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        // Looked at between questions, so a stop waits for at most the question in hand. Relaxed
        // order is enough: the flag guards no other data.
        if (stop && stop->load(std::memory_order_relaxed)) break;
        const Question& question = questions.at(i);
        const int row = static_cast<int>(i);
        // value() gives 0 when ids is empty or too short, which is the number BankFault keeps for
        // the quiz's own bank.
        const quint64 id = ids.value(i);
        const auto add = [&](const QString& text) { faults.append({row, id, text}); };

        if (blank(question.tanya)) add(tr("Soal kosong"));
        if (blank(question.jawab)) add(tr("Jawaban kosong"));
        if (longer_than_limit(question.tanya))
            add(tr("Soal lebih dari %1 karakter").arg(QUESTION_TEXT_LIMIT));
        if (longer_than_limit(question.jawab))
            add(tr("Jawaban lebih dari %1 karakter").arg(QUESTION_TEXT_LIMIT));
        if (question.points < 0 || question.points > ContestRules::MAX_POINTS)
            add(tr("poin lebih dari %1").arg(ContestRules::MAX_POINTS));
        if (question.seconds < 0 || question.seconds > ContestRules::MAX_SECONDS)
            add(tr("waktu lebih dari %1").arg(ContestRules::MAX_SECONDS));
        for (const QString& fault : question.faults)
            add(fault);
        for (const QString& fault : answer_member_faults(question))
            add(fault);
        for (const MediaRef* media : {&question.gambar, &question.gambar_jawaban}) {
            if (!media->fault.isEmpty()) add(media->fault);
            if (media->path.isEmpty()) continue;
            auto known = pictures.constFind(media->path);
            // An empty text in the cache means the file was read and is good; a missing entry
            // means it has not been read yet.
            if (known == pictures.cend()) {
                const Picture picture = decode_picture(media->path, picture_bound);
                // A decode that reports no fault and still yields no usable picture counts as
                // broken.
                const PictureFault fault = picture.fault == PictureFault::None && !picture.ok()
                                               ? PictureFault::Broken
                                               : picture.fault;
                known = pictures.insert(media->path, picture_fault_text(fault, media->path));
            }
            if (!known->isEmpty()) add(*known);
        }
        if (!question.suara.fault.isEmpty()) add(question.suara.fault);
        if (!question.suara.path.isEmpty() && clips) {
            auto known = sounds.constFind(question.suara.path);
            if (known == sounds.cend()) {
                const QString why = clips(question.suara.path);
                known = sounds.insert(question.suara.path,
                                      why.isEmpty()
                                          ? QString()
                                          : style::text(style::TEXT_CLIP_UNPLAYABLE)
                                                .arg(QFileInfo(question.suara.path).fileName()));
            }
            if (!known->isEmpty()) add(*known);
        }
        // Blank questions are left out here, or each one after the first would also be named as a
        // repeat.
        if (!blank(question.tanya)) {
            const QString key = spoken(question.tanya);
            if (const auto same = first_with.constFind(key); same != first_with.cend())
                add(tr("Sama dengan soal %1").arg(*same + 1));
            else
                first_with.insert(key, row);
        }
        if (done) done(row + 1);
    }
    return faults;
}

BankCheck::BankCheck(ClipCheck clips, QObject* parent, QSize picture_bound)
    : QObject(parent)
    , clips_(std::move(clips))
    , bound_(picture_bound)
{
    pool_.setMaxThreadCount(1);
    // Below the GUI thread's, as the pictures' decoders are: a buzz never waits for the check.
    pool_.setThreadPriority(QThread::LowPriority);
    pool_.setObjectName(QStringLiteral("bank check"));
}

BankCheck::~BankCheck()
{
    // The job holds a bare pointer to this object, so its thread must end first. Cancelling before
    // the wait keeps the wait short.
    cancel();
    pool_.waitForDone();
}

// Works with no check under way too. The job keeps its own reference to the flag, so resetting
// stop_ here does not pull it away, and a cancelled run emits no finished().
void BankCheck::cancel()
{
    if (stop_) stop_->store(true);
    stop_.reset();
    ++generation_;
    running_ = false;
}

void BankCheck::start(const QList<Question>& questions, const QList<quint64>& ids)
{
    cancel();
    // A new flag for each run: lowering the old one again would let the dropped job carry on.
    auto stop = stop_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = generation_;
    running_ = true;
    const int total = static_cast<int>(questions.size());
    emit progress(0, total);
    // The destructor waits for the thread: the check never outlives this object.
    BankCheck* self = this;
    start_job(pool_,
              [self, stop, generation, questions, ids, clips = clips_, bound = bound_, total] {
                  // Told at most every few percent: the list of a large bank is long enough.
                  const int step = std::max(1, total / 50);
                  // With 1000 questions the step is 20, which gives 50 reports; with 30 questions
                  // 30 / 50 is 0, so the step is raised to 1. The last question is reported
                  // whatever the step.
                  const auto report_progress = [&](int done) {
                      if (done % step != 0 && done != total) return;
                      post_call(self, [self, generation, done, total] {
                          if (self->generation_ == generation) emit self->progress(done, total);
                      });
                  };
                  QList<BankFault> faults =
                      check_bank(questions, ids, clips, bound, stop.get(), report_progress);
                  // A stopped walk returns a partial list, which must not pass for a result.
                  if (stop->load()) return;
                  post_call(self, [self, generation, faults = std::move(faults)] {
                      // A cancel can still come between the test of the flag and this call, so the
                      // generation is compared again here.
                      if (self->generation_ != generation) return;
                      self->running_ = false;
                      emit self->finished(faults);
                  });
              });
}
