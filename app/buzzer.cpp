#include "app/velundra_app.h"
#include "screens/styling.h"

#include <QFrame>

namespace {

// The panel and the labels directly inside it; only backgrounds change, so the stake label
// keeps its maroon text.
void paint_panel(QFrame* panel, const QColor& color)
{
    set_background(panel, color);
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        set_background(child, color);
}

} // namespace

void VelundraApp::activate_buzzer(int idx)
{
    if (idx < 0 || idx >= teams.size() || buzzer_locked) return;
    buzzer_locked = true;
    play_sound(QStringLiteral("buzzer.wav"));
    paint_panel(display_frames[idx], QColor(COLOR_ACTIVE));
}

void VelundraApp::reset_buzzer()
{
    buzzer_locked = false;
    for (int i = 0; i < teams.size(); ++i)
        paint_panel(display_frames[i], QColor(teams[i].orig_color));
}
