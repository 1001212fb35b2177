/*
 * Builds the category editor for packages and ties its controller to the dialog's lifetime, from
 * registration in the constructor to removal in the destructor.
 */
#include "page/widget/combo/combo_category_dialog.h"

#include "controller/combo/combo_category_controller.h"
#include "controller/controller_registry.h"
#include "page/widget/common/common_dialog.h"

ComboCategoryDialog::ComboCategoryDialog(QWidget *parent)
    : CategoryDialogBody(ControllerRegistry::instance().put(std::make_unique<ComboCategoryController>()),
                         QStringLiteral("套系"), true, parent)
{
    setObjectName(QStringLiteral("comboCategoryDialog"));
}

ComboCategoryDialog::~ComboCategoryDialog()
{
    // Runs before the base destructor, so teardown in CategoryDialogBody must not expect to find
    // the controller in the registry.
    ControllerRegistry::instance().remove<ComboCategoryController>();
}

RouteHandle ComboCategoryDialog::open()
{
    return CommonDialog::open(new CommonDialog({.width = 600, .height = 600, .title = QStringLiteral("编辑套系分类")},
                                               new ComboCategoryDialog));
}
