// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// The browser screen's viewer token: the v= of /layar?v=…. It only ever lets a viewer read the
// audience screen, never press; it is made apart from the teams' tokens, so that "Tautan Baru"
// (new phone links) leaves a stream running, and only renew() ("Tautan Layar Baru") changes it.
// It is kept in the state folder (mode 0600, written whole or not at all), so that a TV or a
// stream that holds the link joins again after a restart.
class ViewerToken {
public:
    // 192 bits from the system's random source, in URL-safe base64 without padding.
    static constexpr int BYTES = 24;
    static constexpr int LENGTH = 32;
    static constexpr const char* FILE_NAME = "layar.token";

    // The token kept in state_dir, or a new one kept there when there is none or what is there
    // is not a token. An empty state_dir keeps nothing.
    explicit ViewerToken(const QString& state_dir);

    const QString& value() const { return token_; }
    // The whole candidate against the whole token, in a time that does not depend on where they
    // first differ.
    bool matches(QStringView candidate) const;
    // A new token, kept at once; links with the old one stop working.
    void renew();
    // Why the token could not be kept (it then lasts until the program ends), or empty.
    const QString& keep_error() const { return keep_error_; }

    static QString make();
    static bool well_formed(QStringView token);

private:
    void keep();

    QString path_;
    QString token_;
    QString keep_error_;
};
