// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/writer.h"

#include <QString>
#include <QStringView>

#include <memory>

// The browser screen's viewer token: the v= of /layar?v=…. It only ever lets a viewer read the
// audience screen, never press; it is made apart from the teams' tokens, so that "Tautan Baru"
// (new phone links) leaves a stream running, and only renew() ("Tautan Layar Baru") changes it.
// It is kept in the state folder (mode 0600, written whole or not at all by the writer's thread),
// so that a TV or a stream that holds the link joins again after a restart.
class ViewerToken {
public:
    // 192 bits from the system's random source, in URL-safe base64 without padding.
    static constexpr int BYTES = 24;
    static constexpr int LENGTH = 32;
    static constexpr const char* FILE_NAME = "layar.token";

    // The token kept in state_dir, or a new one kept there when there is none or what is there
    // is not a token. An empty state_dir keeps nothing. writer: the thread that writes it;
    // null: one of its own.
    explicit ViewerToken(const QString& state_dir, store::Writer* writer = nullptr);
    ~ViewerToken();
    ViewerToken(const ViewerToken&) = delete;
    ViewerToken& operator=(const ViewerToken&) = delete;

    const QString& value() const { return token_; }
    // The whole candidate against the whole token, in a time that does not depend on where they
    // first differ.
    bool matches(QStringView candidate) const;
    // A new token, handed to the writer at once; links with the old one stop working.
    void renew();
    // The file as the writer keeps it, with its signal: while it is not kept, the token lasts
    // only until the program ends. Null without a state folder.
    store::File* file() const { return file_.get(); }
    // Returns once the token is written (or has failed).
    void flush();

    static QString make();
    static bool well_formed(QStringView token);

private:
    QString path_;
    QString token_;
    std::unique_ptr<store::Writer> own_writer_;
    std::unique_ptr<store::File> file_;
};
