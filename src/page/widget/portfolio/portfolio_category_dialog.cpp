/*
 * Shows the portfolio category editor in a framed dialog. The controller goes into the registry
 * while the base class is being constructed, because the base takes it as an argument, and leaves
 * again with the dialog.
 */
#include "page/widget/portfolio/portfolio_category_dialog.h"

#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_category_controller.h"
#include "page/widget/common/common_dialog.h"

PortfolioCategoryDialog::PortfolioCategoryDialog(QWidget *parent)
    : CategoryDialogBody(ControllerRegistry::instance().put(std::make_unique<PortfolioCategoryController>()),
                         QStringLiteral("作品"), true, parent)
{
    setObjectName(QStringLiteral("portfolioCategoryDialog"));
}

PortfolioCategoryDialog::~PortfolioCategoryDialog()
{
    // Removal goes by type alone, since this class keeps no pointer to the controller.
    ControllerRegistry::instance().remove<PortfolioCategoryController>();
}

RouteHandle PortfolioCategoryDialog::open()
{
    return CommonDialog::open(new CommonDialog({.width = 600, .height = 600, .title = QStringLiteral("编辑作品分类")},
                                               new PortfolioCategoryDialog));
}
