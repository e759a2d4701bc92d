// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/question_media.h"

#include "quiz/quiz.h"
#include "threads/handoff.h"

#include <QMetaObject>
#include <QThread>

namespace {

// Checks a bank's media and keeps the pictures near the current question decoded. load_bank checks
// the files' headers and collects faults; preload then picks the wanted pictures and decode hands
// each to the pool. Results come back through a queued call to take, so the maps are touched only
// on this object's thread. A generation number, raised when the bank is loaded or the bound grows,
// makes late results of older decodes count for nothing.
const MediaRef& ref_of(const Question& question, QuestionMedia::Which which)
{
    return which == QuestionMedia::Which::Question ? question.gambar : question.gambar_jawaban;
}

// Also the order of decoding: a question's picture is queued before its answer's.
constexpr QuestionMedia::Which BOTH[] = {QuestionMedia::Which::Question,
                                         QuestionMedia::Which::Answer};

} // namespace

QuestionMedia::QuestionMedia(const Quiz& quiz, QObject* parent, PictureLimits limits)
    : QObject(parent)
    , quiz_(quiz)
    , limits_(limits)
{
    // Two threads: the next and the previous question's pictures at once, and the rest of the
    // machine's cores left to the buzzers and the windows.
    pool_.setMaxThreadCount(2);
    // Below the GUI thread's: a buzz never waits for a decode.
    pool_.setThreadPriority(QThread::LowPriority);
    connect(&quiz, &Quiz::questionChanged, this, &QuestionMedia::preload);
}

// Decodes still running finish before the object they report to goes.
QuestionMedia::~QuestionMedia()
{
    // Drops the jobs not yet started, so that only the running ones are waited for.
    pool_.clear();
    pool_.waitForDone();
}

void QuestionMedia::load_bank()
{
    ++generation_;
    decoded_.clear();
    pending_.clear();
    refused_.clear();
    const QList<Question>& bank = quiz_.questions();
    bank_ = bank.constData();
    faults_.clear();
    faults_.resize(bank.size());
    bank_has_media_ = false;
    for (qsizetype i = 0; i < bank.size(); ++i) {
        const Question& question = bank.at(i);
        // The row beside the question also says what of "poin" or "waktu" was left out.
        bank_has_media_ = bank_has_media_ || question.has_media() || !question.faults.isEmpty();
        for (const MediaRef* ref : {&question.gambar, &question.gambar_jawaban, &question.suara}) {
            if (!ref->fault.isEmpty()) faults_[i].append(ref->fault);
        }
        // Said with the media's, in the same warning and beside the question.
        faults_[i] += question.faults;
        for (Which which : BOTH) {
            const MediaRef& ref = ref_of(question, which);
            if (ref.path.isEmpty()) continue;
            if (const PictureFault fault = check_picture(ref.path, limits_);
                fault != PictureFault::None) {
                faults_[i].append(picture_fault_text(fault, ref.path));
                refused_.insert({static_cast<int>(i), static_cast<int>(which)});
            }
        }
    }
    for (qsizetype i = 0; i < bank.size(); ++i)
        if (!faults_[i].isEmpty()) emit faultsChanged(static_cast<int>(i));
    preload();
}

// The bound only grows. From 1280x720, a request for 1024x768 gives 1280x768, and everything is
// decoded again; a request that already fits changes nothing.
void QuestionMedia::fit_pictures_to(QSize bound)
{
    if (bound.width() <= bound_.width() && bound.height() <= bound_.height()) return;
    bound_ = bound_.expandedTo(bound);
    ++generation_;
    decoded_.clear();
    pending_.clear();
    preload();
}

QStringList QuestionMedia::faults(int question) const
{
    // value() gives an empty list for an index out of range.
    return faults_.value(question);
}

// A text already listed for the question is not added or reported twice.
void QuestionMedia::add_fault(int question, const QString& text)
{
    if (question < 0 || question >= faults_.size() || faults_[question].contains(text)) return;
    faults_[question].append(text);
    emit faultsChanged(question);
}

QList<int> QuestionMedia::faulty_questions() const
{
    QList<int> faulty;
    // Numbers count from 1, as the operator's counter does.
    for (qsizetype i = 0; i < faults_.size(); ++i)
        if (!faults_[i].isEmpty()) faulty.append(static_cast<int>(i) + 1);
    return faulty;
}

QString QuestionMedia::path_of(int question, Which which) const
{
    // The empty path for an index out of range lets preload ask for the neighbours of the first
    // and last question unchecked.
    if (question < 0 || question >= quiz_.questions().size()) return {};
    return ref_of(quiz_.questions().at(question), which).path;
}

bool QuestionMedia::current_bank() const
{
    return quiz_.questions().constData() == bank_;
}

// True also while the picture is still being decoded; picture() tells whether it is ready.
bool QuestionMedia::may_show(int question, Which which) const
{
    return current_bank() && !path_of(question, which).isEmpty() &&
           !refused_.contains({question, static_cast<int>(which)});
}

// The pointer belongs to decoded_ and holds only until the picture is let go, so callers should
// not keep it.
const Picture* QuestionMedia::picture(int question, Which which) const
{
    if (!current_bank()) return nullptr;
    const auto found = decoded_.constFind({question, static_cast<int>(which)});
    if (found == decoded_.constEnd() || !(*found)->ok()) return nullptr;
    return found->get();
}

// The question under the cursor first, then the next and the previous; the others' pictures are
// let go, so that a bank of many pictures holds no more than three questions' worth.
void QuestionMedia::preload()
{
    // A bank replaced is checked first (load_bank): until then nothing of the old one shows.
    if (!current_bank()) return;
    const int at = quiz_.current_q_index();
    QList<Key> wanted;
    // At question 0 the candidates are 0, 1 and -1, and may_show drops -1.
    for (int question : {at, at + 1, at - 1})
        for (Which which : BOTH)
            if (may_show(question, which)) wanted.append({question, static_cast<int>(which)});
    for (auto it = decoded_.begin(); it != decoded_.end();)
        it = wanted.contains(it.key()) ? std::next(it) : decoded_.erase(it);
    // Forgetting a key does not stop its job; take discards the result when it finds no entry. If
    // the key is wanted again before that job ends, the first result to arrive is taken and the
    // other dropped.
    for (auto it = pending_.begin(); it != pending_.end();)
        it = wanted.contains(it.key()) ? std::next(it) : pending_.erase(it);
    for (const Key& key : std::as_const(wanted))
        if (!decoded_.contains(key) && !pending_.contains(key))
            decode(key, path_of(key.first, static_cast<Which>(key.second)));
}

void QuestionMedia::decode(Key key, const QString& path)
{
    const quint64 generation = generation_;
    pending_.insert(key, generation);
    const QSize bound = bound_;
    const PictureLimits limits = limits_;
    start_job(pool_, [this, key, generation, path, bound, limits] {
        auto picture = std::make_shared<Picture>(decode_picture(path, bound, limits));
        post_call(this, [this, key, generation, picture] { take(key, generation, picture); });
    });
}

void QuestionMedia::take(Key key, quint64 generation, std::shared_ptr<Picture> picture)
{
    const auto pending = pending_.constFind(key);
    if (generation != generation_ || pending == pending_.constEnd() || *pending != generation)
        return;
    pending_.remove(key);
    const Which which = static_cast<Which>(key.second);
    if (!picture->ok()) {
        // The header promised a picture that its data does not hold.
        const PictureFault fault =
            picture->fault == PictureFault::None ? PictureFault::Broken : picture->fault;
        // Refused before the fault is reported, so a listener that asks may_show on the signal
        // already gets false.
        refused_.insert(key);
        add_fault(key.first, picture_fault_text(fault, path_of(key.first, which)));
        return;
    }
    // Stored before the signal, so that a listener calling picture() finds it.
    decoded_.insert(key, std::move(picture));
    emit pictureReady(key.first, which);
}
