#pragma once

#include "controller/catalog/category_controller.h"
#include "model/portfolio.h"

struct PortfolioCategoryTraits : CatalogCategoryCalls<Portfolio>
{
    static const QString &changedEvent() { return Events::catChanged; }
};

// The portfolio categories of the category dialog ("编辑作品分类"): no
// synthetic "all" entry. Lives from the dialog's opening to its closing.
class PortfolioCategoryController final : public CategoryController<PortfolioCategoryTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioCategoryController)
public:
    explicit PortfolioCategoryController(QObject *dialog = nullptr) { setContext(dialog); }
};
