#include "app/velundra_app.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    // The program takes no options: only the program name reaches Qt.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);
    VelundraApp::prepare_toolkit();

    QMainWindow window;
    VelundraApp app(&window);
    if (!app.started()) return 0;
    return QApplication::exec();
}
