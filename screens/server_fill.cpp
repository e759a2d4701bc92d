// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/server_fill.h"

#include <QColor>
#include <QGuiApplication>
#include <QWidget>

#if VELUNDRA_SERVER_FILL
#include <xcb/xcb.h>

namespace {

// The X server's connection where the windows are on one. Other platforms may answer for X11
// too (the offscreen one does, with no server behind it).
xcb_connection_t* x_server()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

void prepare_server_fill(QWidget* widget)
{
#if VELUNDRA_SERVER_FILL
    if (x_server()) widget->setAttribute(Qt::WA_NativeWindow);
#else
    Q_UNUSED(widget);
#endif
}

void fill_on_server(QWidget* widget, const QColor& colour)
{
#if VELUNDRA_SERVER_FILL
    xcb_connection_t* connection = x_server();
    if (!connection || !widget->testAttribute(Qt::WA_NativeWindow) ||
        !widget->testAttribute(Qt::WA_WState_Created) || !widget->isVisible())
        return;
    // The pixel below is 0xRRGGBB, which is what a true-colour screen of depth 24 or 32 takes.
    if (xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root_depth < 24) return;
    const auto window = static_cast<xcb_window_t>(widget->winId());
    // Qt's windows have no background of their own, so that exposing one never flickers; it gets
    // one only for the fill, and loses it again before anything else can expose it.
    const uint32_t pixel = colour.rgb() & 0xffffffu;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(connection);
#else
    Q_UNUSED(widget);
    Q_UNUSED(colour);
#endif
}
