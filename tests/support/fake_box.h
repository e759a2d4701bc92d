// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A buzzer box as the program sees one: a pseudo-terminal whose far end this holds. The program
// is given a fixed path, a link to the terminal's own, so that a box plugged in again (a new
// terminal) is found where the old one was.
class FakeBox {
public:
    FakeBox();
    ~FakeBox();
    FakeBox(const FakeBox&) = delete;
    FakeBox& operator=(const FakeBox&) = delete;

    const QString& path() const { return path_; }

    void plug();
    // The cable pulled: the program's end reads an error from now on.
    void unplug();

    // Written whole, however full the terminal's buffer gets (the event loop turns meanwhile);
    // false after timeout_ms.
    bool send(const QByteArray& bytes, int timeout_ms = 10000);
    // As much as the terminal takes now, without waiting; how much that was.
    qsizetype send_some(const QByteArray& bytes);

    // Everything the program has written to the box since the last forget_received().
    QByteArray received();
    void forget_received();

private:
    QTemporaryDir dir_;
    QString path_;
    int master_ = -1;
    QByteArray received_;
};
