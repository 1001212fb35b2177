#include "app/startup_probe.h"

#include <QApplication>
#include <QWidget>

// The smallest Qt Widgets program with one 1280x720 window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    StartupProbe::attach(&window);
    window.show();
    return app.exec();
}
