// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;

// The section in "Tautan" for the audience screen in a browser while it is served: its link
// and the overlay's, as text to select and copy, and how many browsers are watching.
class ScreenLinks final : public QGroupBox {
public:
    explicit ScreenLinks(QWidget* parent);
    void show_links(const QString& link, const QString& overlay_link);
    void show_viewers(int viewers);

private:
    QLabel* link_ = nullptr;
    QLabel* overlay_link_ = nullptr;
    QLabel* viewers_ = nullptr;
};
