#include "page/login_page.h"

#include "controller/controller_registry.h"
#include "controller/login_controller.h"

#include <QLabel>
#include <QVBoxLayout>

LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    auto *login = ControllerRegistry::instance().put(std::make_unique<LoginController>());
    login->setContext(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("验证码快捷登录"), this), 0, Qt::AlignCenter);
}

LoginPage::~LoginPage()
{
    auto &registry = ControllerRegistry::instance();
    if (auto *login = registry.find<LoginController>(); login && login->context() == this)
        registry.remove<LoginController>();
}
