#include "app/run.h"
#include "app/velundra_app.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program takes no options: only the program name reaches Qt.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);
    return run_velundra(AppServices{});
}
