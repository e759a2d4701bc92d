// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/projector_menu.h"

#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/style.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

// Connects two menu actions to the audience window and carries the window's answers back to the
// panel. After construction the object does no work of its own; the connections do it all.
ProjectorMenu::ProjectorMenu(ControlPanel& panel, AudienceWindow& audience)
    : QObject(&panel)
{
    QMenu* view = panel.menu(ControlPanel::Menu::Tampilan);
    QAction* full = view->addAction(style::text(style::TEXT_FULL_SCREEN));
    full->setCheckable(true);
    full->setShortcut(QKeySequence(Qt::Key_F11));
    connect(full, &QAction::toggled, &audience, &AudienceWindow::set_full_screen);
    // Keeps the check mark right when full screen changes by another way than the menu. setChecked
    // emits nothing if the mark already matches, so this does not loop.
    connect(&audience, &AudienceWindow::fullScreenChanged, full, &QAction::setChecked);
    QAction* next = view->addAction(style::text(style::TEXT_NEXT_SCREEN));
    next->setShortcut(QKeySequence(Qt::Key_F10));
    connect(next, &QAction::triggered, &audience, &AudienceWindow::move_to_next_screen);
    // The panel is the connection's context because the lambda uses it. An empty text clears the
    // status again.
    connect(&audience, &AudienceWindow::onlyOneScreen, &panel, [&panel](bool only) {
        panel.show_status(ControlPanel::Status::Projector,
                          only ? style::text(style::TEXT_ONLY_ONE_SCREEN) : QString());
    });
}
