// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/stderr_capture.h"

#include <cstdio>
#include <unistd.h>

// Points descriptor 2 at a temporary file and keeps a duplicate of the old one to put back, so
// writes that bypass stdio are caught too.
StderrCapture::StderrCapture()
{
    if (!file_.open()) qFatal("no temporary file for stderr");
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_.handle(), STDERR_FILENO);
}

QStringList StderrCapture::lines()
{
    restore();
    file_.seek(0);
    return QString::fromLocal8Bit(file_.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void StderrCapture::restore()
{
    // Lets the destructor run after lines has already restored.
    if (saved_ < 0) return;
    // Text still buffered belongs to the capture, so it goes out before the switch.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}
