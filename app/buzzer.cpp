#include "app/velundra_app.h"

void VelundraApp::activate_buzzer(int) {}
void VelundraApp::reset_buzzer() {}
