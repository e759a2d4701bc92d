// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

class HallView;
class QImage;

// What the hall sees, as JSON for the browser screen (assets/screen/layar.html): one snapshot
// for a viewer that joins, then one small change after each operation that changes what is shown
// (sent from the event loop once the operation's signals are all out), the differences of the
// hall view's state. Every value is the text that the hall view formed for the audience window
// ("Jawab: …", "Taruhan: 50", "07"), so that the page formats nothing and shows every text
// literally (textContent, never markup). The phones' codes and the buzzer check are the
// projector's alone.
//
// The page is served at /layar?v=<viewer token> (its script and style at /layar.js and
// /layar.css) and joins ws(s)://<host>/layar/ws?v=<viewer token>. The protocol (version 1), one
// JSON object per WebSocket text message, all from the program:
//
//   {"t":"snap","v":1,"seq":N,
//    "look":{"title":…,"bg":"#000000","caption":"#00ff00","question":"#ffffff",
//            "answer":"#7cfc00","stake":"#800000","buzz":"#ffff00","timer":"#ff0000",
//            "tally":"#00ffff","entered":"#000080","right":"#006400","wrong":"#b00000",
//            "font":"Arial","timer_font":"Impact"},
//    "screen":{"caption":…,"question":…,"answer":…,"picture":…,"timer":…,
//              "mode":"biasa"|"pertaruhan","standings":null|{"title":…,"rows":[…]},
//              "options":["A. Jakarta",…],"tally":"Jawaban masuk: 3 / 5"},
//    "teams":[{"name":…,"colour":"#rrggbb","score":"0","stake":"","buzz":false,
//              "player":"","players":false,"round":false,"entered":"","answer":"","verdict":"","right":false},…]}
//
//   {"t":"chg","seq":N,"screen":{only the fields that changed},
//    "teams":[{"i":team index,only the fields that changed},…]}
//
// A team's "player" is the name of the player who buzzed while the team has the floor ("" when
// none is known); "players": some team has players, and every panel keeps that line.
// "question" is empty until the question is shown, "answer" until it is revealed. "options" are a
// multiple-choice question's, lettered, under it; "tally" counts the answers of a round (or the
// secret stakes) that are in. A team's "entered" says that its answer (or stake) is in, never what
// it is ("round": every panel has that line now); "answer" is its answer once "LIHAT JAWABAN" shows the round's, and "verdict" the ✓ or ✗
// beside it once it is scored ("right" says which, for its colour). "mode" is the
// scoring mode; the audience window shows it only through the caption and the stakes, so the
// page shows it no other way. The team list never changes length within a run.
//
// "picture" is the path of the picture the window shows under the question, "" for none:
// /layar/gambar/<32 url-safe base64 characters>.png, a PNG of what the window shows (an
// animation's still, a drawing drawn), at most 1920 x 1080. Each picture shown gets a path of its
// own, never used again, and pictureChanged hands the server its bytes before any message names
// it, so a viewer never asks for a picture the server does not have yet.
//
// "standings" is null, or while "Klasemen" is up what the window shows in place of the question,
// its picture and the team panels (the caption and the countdown stay):
//   {"title":"LOMBA — KLASEMEN","rows":[{"place":"1.","name":…,"score":"250",
//                                        "colour":"#rrggbb","buzz":false},…]}
// top down, each row on its team's colour, or on "look"'s buzz colour while "buzz". Any change in
// it sends it whole.
//
// seq counts the messages: a snapshot carries the number of the last change it holds, and each
// change is one more. A viewer that sees a change whose seq is not one more than the last it
// applied has missed one: it throws its state away and reconnects, and the snapshot at its new
// join puts it right. (A viewer sends nothing of its own, so that is how it asks again.)
class ScreenFeed final : public QObject {
    Q_OBJECT

public:
    static constexpr int PROTOCOL_VERSION = 1;

    explicit ScreenFeed(const HallView& hall, QObject* parent = nullptr);

    // The whole screen now, for a viewer that joins.
    QByteArray snapshot() const;
    // The number of the last change sent.
    quint64 sequence() const { return seq_; }

    // The picture the hall view shows; null for none. The PNG is made on a thread of the global
    // pool, and a picture that is no longer shown by the time it is ready is dropped.
    void set_picture(const QImage& image);

    // Pictures are sent no larger than this.
    static constexpr QSize PICTURE_BOUND{1920, 1080};

signals:
    // One change message, already numbered.
    void changed(const QByteArray& message);
    // The picture to serve at path from now on, in place of any before it; a null path: none.
    void pictureChanged(const QString& path, const QByteArray& png);

private:
    struct TeamShown {
        QString name;
        QString colour;
        QString score;
        QString stake;
        bool buzz = false;
        QString player;
        bool player_line = false;
        bool in_round = false;
        QString entered;
        QString answer;
        QString verdict;
        bool right = false;
    };

    QJsonObject screen_now() const;
    QJsonValue standings_now() const;
    void take_picture(quint64 generation, const QString& path, const QByteArray& png);
    QList<TeamShown> teams_now() const;
    static QJsonObject team_json(const TeamShown& team);
    // One operation of the quiz may emit several signals, and in between them the quiz may
    // hold what the hall must not see yet (the next question's answer, before it is hidden
    // again). So a signal only asks for an update, which runs once the operation is over.
    void schedule();
    // Compares what is shown now with what was sent, and sends what differs.
    void update();

    const HallView& hall_;
    QString picture_;
    // Counts the pictures asked for: a PNG made for an older one is stale.
    quint64 picture_generation_ = 0;
    quint64 seq_ = 0;
    bool pending_ = false;
    QJsonObject screen_;
    QList<TeamShown> teams_;
};
