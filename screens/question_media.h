// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"
#include "screens/picture.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <memory>

class Quiz;

// The bank's pictures, for both windows: what is wrong with each question's media, and the
// pictures of the question under the cursor and of its neighbours, decoded ahead on threads of
// its own, so that showing one is a paint and the GUI thread never waits for a decode.
class QuestionMedia final : public QObject {
    Q_OBJECT

public:
    enum class Which { Question, Answer };

    explicit QuestionMedia(const Quiz& quiz, QObject* parent = nullptr, PictureLimits limits = {});
    ~QuestionMedia() override;

    // A bank was loaded, or read again: every picture is checked anew (its file and header),
    // and those near the cursor are decoded again.
    void load_bank();
    // Pictures are decoded to fit this, the audience window's size in pixels; a larger one
    // decodes them again.
    void fit_pictures_to(QSize bound);

    // What the control panel says beside the question, one line per medium that cannot be used
    // and per "poin" or "waktu" left out.
    QStringList faults(int question) const;
    // Another one, found outside (a clip that does not play); said once.
    void add_fault(int question, const QString& text);
    // Every question with a fault, numbered from 1 as the counter shows them.
    QList<int> faulty_questions() const;
    // Some question names media, or has a member left out: the row beside the question shows.
    bool bank_has_media() const { return bank_has_media_; }

    // The decoded picture, or null: none named, a fault, or not decoded yet (pictureReady
    // follows).
    const Picture* picture(int question, Which which) const;
    // Whether the question names this picture and it has no fault (yet).
    bool may_show(int question, Which which) const;

    // Decodes still running or waiting.
    int decodes_pending() const { return static_cast<int>(pending_.size()); }
    // Whether this picture is being decoded (anew, for a larger window, or for the first time).
    bool decoding(int question, Which which) const
    {
        return pending_.contains({question, static_cast<int>(which)});
    }

signals:
    void pictureReady(int question, QuestionMedia::Which which);
    void faultsChanged(int question);

private:
    using Key = std::pair<int, int>; // question, Which
    void preload();
    void decode(Key key, const QString& path);
    void take(Key key, quint64 generation, std::shared_ptr<Picture> picture);
    QString path_of(int question, Which which) const;
    bool current_bank() const;

    const Quiz& quiz_;
    PictureLimits limits_;
    QSize bound_{1000, 700};
    QList<QStringList> faults_;
    QHash<Key, std::shared_ptr<const Picture>> decoded_;
    QHash<Key, quint64> pending_;
    // Pictures that will not show: their file or their data is at fault.
    QSet<Key> refused_;
    // A bank read again, or a new bound, makes every decode still running stale.
    quint64 generation_ = 0;
    bool bank_has_media_ = false;
    // The bank load_bank checked, as the quiz holds it: another list is another bank.
    const Question* bank_ = nullptr;
    QThreadPool pool_;
};
