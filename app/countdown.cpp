#include "app/velundra_app.h"

void VelundraApp::set_timer() {}
void VelundraApp::start_timer() {}
void VelundraApp::stop_timer() {}
void VelundraApp::run_timer() {}
void VelundraApp::update_timer_label() {}
void VelundraApp::schedule_next_tick() {}
