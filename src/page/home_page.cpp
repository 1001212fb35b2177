#include "page/home_page.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"

#include <QLabel>
#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    ControllerRegistry::instance().put(std::make_unique<HomeController>(this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("青柚册"), this), 0, Qt::AlignCenter);
}

HomePage::~HomePage()
{
    auto &registry = ControllerRegistry::instance();
    if (auto *home = registry.find<HomeController>(); home && home->context() == this)
        registry.remove<HomeController>();
}
