// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/answer.h"

#include <string>

// What the phones' server says to a browser it does not serve: a small page in the program's
// language that tells the person holding the phone what to do. Each page is made from its text
// alone, so nothing of a request can ever appear in one.
namespace phone_answers {

enum class Refusal {
    OldLink,       // a team's link for another address, or a page of another origin
    OldScreenLink, // the browser screen's link without its current code
    ScreenHost,    // the browser screen's link for another address, or a page of another origin
    NoPage,        // a path the server never serves
    PhonesOff,     // a team's link while the phone buzzers are off
    ScreenOff,     // the browser screen's link while it is not served
    Full,          // the server, or this address, has no room for another connection now
    BadRequest,    // a request, or an upgrade, that is not one a browser sends
    TooLarge,      // a request's head over the limit
};
inline constexpr int REFUSALS = 9;

// The HTTP status of each.
unsigned status(Refusal refusal);
// The page, UTF-8, in the program's language (QCoreApplication::translate, "phone_pages").
std::string page(Refusal refusal);
// The whole answer, for the hall's server: the status, the page and the pages' policy below.
Answer answer(Refusal refusal);

// These pages load nothing; their own style is inline, and the icon the browser asks for by
// itself is this server's.
inline constexpr const char* CSP = "default-src 'none'; style-src 'unsafe-inline'; img-src "
                                   "'self'; base-uri 'none'; form-action 'none'; "
                                   "frame-ancestors 'none'";

} // namespace phone_answers
