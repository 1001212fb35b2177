#include "app/startup_probe.h"
#include "widget/theme.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The fair yardstick for the program's start-up: the bare window with the
// program's theme and one Chinese label in its font, so the fonts a page of
// Han text needs are counted on both sides.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Theme::apply(app);
    QWidget window;
    window.resize(1280, 720);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(Theme::label(QStringLiteral("验证码快捷登录"), {.px = 26}), 0, Qt::AlignCenter);
    StartupProbe::attach(&window);
    window.show();
    return app.exec();
}
