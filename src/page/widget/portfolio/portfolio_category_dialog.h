#pragma once

#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/name_dialog.h"
#include "page/widget/navigation/navigator.h"

// "编辑作品分类": the portfolio categories as chips. Registers its
// PortfolioCategoryController as it is built and removes it as it closes.
class PortfolioCategoryDialog final : public CategoryDialogBody
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioCategoryDialog)
public:
    explicit PortfolioCategoryDialog(QWidget *parent = nullptr);
    ~PortfolioCategoryDialog() override;

    // In the common dialog frame, 600 x 600; a click outside does not close it.
    static RouteHandle open();
};

namespace portfolio {
// The name dialogs of portfolio categories (the settings' "#添加" uses the first).
using NewCatDialog = catalog::CategoryNameDialog;
using UpdateCatDialog = catalog::CategoryNameDialog;
} // namespace portfolio
