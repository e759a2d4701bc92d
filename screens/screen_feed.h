// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

class Countdown;
class Quiz;

// What the audience window shows, as JSON for the browser screen (assets/screen/layar.html):
// one snapshot for a viewer that joins, then one small change after each operation that changes
// what is shown (sent from the event loop once the operation's signals are all out). It follows the
// quiz's and the countdown's signals as the audience window does, and reads nothing back from a
// widget. Every value is the text the window shows, already formatted ("Jawab: …", "Taruhan: 50",
// "07"), so that the page formats nothing and shows every text literally (textContent, never
// markup).
//
// The page is served at /layar?v=<viewer token> (its script and style at /layar.js and
// /layar.css) and joins ws(s)://<host>/layar/ws?v=<viewer token>. The protocol (version 1), one
// JSON object per WebSocket text message, all from the program:
//
//   {"t":"snap","v":1,"seq":N,
//    "look":{"title":…,"bg":"#000000","caption":"#00ff00","question":"#ffffff",
//            "answer":"#7cfc00","stake":"#800000","buzz":"#ffff00","timer":"#ff0000",
//            "font":"Arial","timer_font":"Impact"},
//    "screen":{"caption":…,"question":…,"answer":…,"picture":…,"timer":…,
//              "mode":"biasa"|"pertaruhan","standings":null},
//    "teams":[{"name":…,"colour":"#rrggbb","score":"0","stake":"","buzz":false},…]}
//
//   {"t":"chg","seq":N,"screen":{only the fields that changed},
//    "teams":[{"i":team index,only the fields that changed},…]}
//
// "question" is empty until the question is shown, "answer" until it is revealed. "picture" is
// the URL of the question's picture while it is shown ("" for none) and "standings" the
// standings while they are up (null for none); both are kept empty until the program has them.
// "mode" is the scoring mode; the audience window shows it only through the caption and the
// stakes, so the page shows it no other way. The team list never changes length within a run.
//
// seq counts the messages: a snapshot carries the number of the last change it holds, and each
// change is one more. A viewer that sees a change whose seq is not one more than the last it
// applied has missed one: it throws its state away and reconnects, and the snapshot at its new
// join puts it right. (A viewer sends nothing of its own, so that is how it asks again.)
class ScreenFeed final : public QObject {
    Q_OBJECT

public:
    static constexpr int PROTOCOL_VERSION = 1;

    ScreenFeed(const Quiz& quiz, const Countdown& countdown, QObject* parent = nullptr);

    // The whole screen now, for a viewer that joins.
    QByteArray snapshot() const;
    // The number of the last change sent.
    quint64 sequence() const { return seq_; }

signals:
    // One change message, already numbered.
    void changed(const QByteArray& message);

private:
    struct TeamShown {
        QString name;
        QString colour;
        QString score;
        QString stake;
        bool buzz = false;
    };

    QJsonObject screen_now() const;
    QList<TeamShown> teams_now() const;
    static QJsonObject team_json(const TeamShown& team);
    // One operation of the quiz may emit several signals, and in between them the quiz may
    // hold what the hall must not see yet (the next question's answer, before it is hidden
    // again). So a signal only asks for an update, which runs once the operation is over.
    void schedule();
    // Compares what is shown now with what was sent, and sends what differs.
    void update();

    const Quiz& quiz_;
    QString timer_;
    quint64 seq_ = 0;
    bool pending_ = false;
    QJsonObject screen_;
    QList<TeamShown> teams_;
};
