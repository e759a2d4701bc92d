// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

// "Periksa": the whole bank checked as the hall will meet it, on a thread of its own. Every
// picture is decoded whole, as the audience window decodes it (a PNG or JPEG cut short is found
// here, not when the hall is waiting), every clip opened, every limit of the reader held to, and
// questions that are the same once case and blanks are set aside are named.

// One thing wrong with one question.
struct BankFault {
    int row = 0;    // from 0, as the bank was when checked
    quint64 id = 0; // the question's number in the editor; 0 for the quiz's own bank
    QString text;   // "Gambar rusak: peta.png", "Sama dengan soal 3"

    bool operator==(const BankFault&) const = default;
};

// Why a clip cannot be played, or nothing when it can. Called on the check's thread.
using ClipCheck = std::function<QString(const QString& path)>;

// The check itself, for any thread: stop, when given, ends it early (what was found so far is
// returned); done is told how many questions are checked. ids: the questions' numbers, or none.
QList<BankFault> check_bank(const QList<Question>& questions, const QList<quint64>& ids,
                            const ClipCheck& clips, QSize picture_bound,
                            const std::atomic<bool>* stop = nullptr,
                            const std::function<void(int done)>& done = {});

class BankCheck final : public QObject {
    Q_OBJECT

public:
    // Pictures are decoded to fit picture_bound, as the hall's window would take them.
    explicit BankCheck(ClipCheck clips, QObject* parent = nullptr,
                       QSize picture_bound = QSize(1000, 700));
    // Stops a check under way and waits for its thread.
    ~BankCheck() override;

    // Checks these questions; a check under way is dropped for it. Returns at once.
    void start(const QList<Question>& questions, const QList<quint64>& ids = {});
    void cancel();
    bool running() const { return running_; }

signals:
    void progress(int done, int total);
    void finished(const QList<BankFault>& faults);

private:
    ClipCheck clips_;
    QSize bound_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> stop_;
    quint64 generation_ = 0;
    bool running_ = false;
};
