// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class AudienceWindow;
class ControlPanel;

// The projector's actions in the menu "Tampilan": "Layar Penuh" (F11) and "Pindah Layar" (F10).
// The control panel holds the menu, the audience window does the work; the foot of the panel
// says when there is only one screen to show it on.
class ProjectorMenu final : public QObject {
public:
    ProjectorMenu(ControlPanel& panel, AudienceWindow& audience);
};
