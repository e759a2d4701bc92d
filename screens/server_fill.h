// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QColor;
class QWidget;

// On an X server, Qt repaints a region that it flushed before only after a round trip to the
// server, since the server may still be reading its shared image; on the projector that wait was
// most of a buzz's time. A widget prepared here is a window of its own on the server, which
// fill_on_server() fills with a colour at once, the way a plain X program does, ahead of Qt's own
// repaint of the same widget. Elsewhere (offscreen, Wayland) both do nothing.
void prepare_server_fill(QWidget* widget);
void fill_on_server(QWidget* widget, const QColor& colour);
