#pragma once

#include "controller/catalog/category_controller.h"
#include "model/combo.h"

struct ComboCategoryTraits : CatalogCategoryCalls<Combo>
{
    static const QString &changedEvent() { return Events::catComboChanged; }
};

// The package categories of the category dialog ("编辑套系分类"): no
// synthetic "all" entry. Lives from the dialog's opening to its closing.
class ComboCategoryController final : public CategoryController<ComboCategoryTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboCategoryController)
public:
    explicit ComboCategoryController(QObject *dialog = nullptr) { setContext(dialog); }
};
