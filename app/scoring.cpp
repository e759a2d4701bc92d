#include "app/velundra_app.h"

void VelundraApp::toggle_mode() {}
void VelundraApp::change_ui_mode_color(const QColor&) {}
void VelundraApp::set_wager_amount(int) {}
void VelundraApp::process_answer(int, bool) {}
void VelundraApp::manual_edit(int) {}
void VelundraApp::refresh_score_ui(int, Score) {}
void VelundraApp::update_info_text() {}
