// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// What the server says to a request it does not serve: a page of its own, made from its text
// alone, so that nothing of a request can appear in it.
struct Answer {
    unsigned status = 404;
    std::string page;
    // The page's Content-Security-Policy.
    std::string csp = "default-src 'none'";
};
