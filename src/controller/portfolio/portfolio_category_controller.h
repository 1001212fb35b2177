#pragma once

#include "controller/catalog/category_controller.h"
#include "model/portfolio.h"

struct PortfolioCategoryTraits
{
    using Category = PortfolioCategory;

    static const QString &changedEvent() { return Events::catChanged; }
    static QCoro::Task<QList<PortfolioCategory>> list();
    static QCoro::Task<Result<PortfolioCategory>> create(QString title);
    // A lost answer not settled, or an earlier create not told yet; nothing for a refusal.
    static std::optional<QString> createFailure(const Result<PortfolioCategory> &reply);
    static QCoro::Task<std::optional<PortfolioCategory>> update(qint64 id, QString title);
    static QCoro::Task<bool> remove(qint64 id);
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
};

// The portfolio categories of the category dialog ("编辑作品分类"): no
// synthetic "all" entry. Lives from the dialog's opening to its closing.
class PortfolioCategoryController final : public CategoryController<PortfolioCategoryTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioCategoryController)
public:
    PortfolioCategoryController() = default;
};
