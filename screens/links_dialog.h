// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QVBoxLayout;

// "Tautan": the links that the operator reads out or copies (the phones' links, the browser
// screen's), each section shown while its service runs. The control panel keeps the room for the
// contest: it opens this from the menu bar.
class LinksDialog final : public QDialog {
    Q_OBJECT

public:
    explicit LinksDialog(QWidget* parent);

    // A section of its own, in the order added; its owner shows and hides it.
    void add_section(QWidget* section);
    // Whether a section is shown: with none, there is nothing to open.
    bool has_links() const;

signals:
    void linksChanged(bool has_links);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_sections();

    QVBoxLayout* sections_ = nullptr;
    bool had_links_ = false;
};
