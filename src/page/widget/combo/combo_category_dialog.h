#pragma once

#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/name_dialog.h"
#include "page/widget/navigation/navigator.h"

// "编辑套系分类": the package categories as chips. Registers its
// ComboCategoryController as it is built and removes it as it closes.
class ComboCategoryDialog final : public CategoryDialogBody
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboCategoryDialog)
public:
    explicit ComboCategoryDialog(QWidget *parent = nullptr);
    ~ComboCategoryDialog() override;

    // In the common dialog frame, 600 x 600; a click outside does not close it.
    static RouteHandle open();
};

namespace combo {
// The name dialogs of package categories.
using NewCatDialog = catalog::CategoryNameDialog;
using UpdateCatDialog = catalog::CategoryNameDialog;
} // namespace combo
