#include "app/run.h"

#include "app/velundra_app.h"

#include <QApplication>
#include <QMainWindow>

int run_velundra(const AppServices& services)
{
    VelundraApp::prepare_toolkit();
    QMainWindow window;
    VelundraApp app(&window, services);
    if (!app.started()) return 0;
    return QApplication::exec();
}
