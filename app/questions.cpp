#include "app/velundra_app.h"

void VelundraApp::load_questions() {}
void VelundraApp::update_question_ui() {}
void VelundraApp::next_question() {}
void VelundraApp::prev_question() {}
void VelundraApp::show_question() {}
void VelundraApp::show_answer() {}
void VelundraApp::hide_all_question() {}
