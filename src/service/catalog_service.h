#pragma once

#include "model/combo.h"
#include "model/portfolio.h"
#include "service/base_service.h"

#include <QList>

// The requests portfolios (under "/portfolio") and packages (under "/combo")
// answer alike: one set, the kind's path before each. PortfolioService and
// ComboService add what only their kind has.
template <class Item> class CatalogService : public BaseService
{
public:
    using Setting = CatalogSetting<Item>;

    // The page of a list a settling read asks for.
    static constexpr int kPageSize = 20;
    static constexpr int kMiniCodeWidth = 375;

    static QCoro::Task<qint64> getCount();
    static QCoro::Task<std::optional<Item>> getInfo(qint64 id);
    // Moves `oldId` into the place of `newId`.
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
    static QCoro::Task<Result<bool>> removeForever(qint64 id);
    static QCoro::Task<Result<Item>> updateSetting(QJsonObject body);
    static QCoro::Task<std::optional<Setting>> getGlobalSetting();
    static QCoro::Task<Result<Setting>> updateGlobalSetting(QJsonObject body);
    // A data URL of the code picture; whatever the reply's code.
    static QCoro::Task<std::optional<QString>> getMiniCode(qint64 pid);
    static QCoro::Task<std::optional<QString>> getListMiniCode(qint64 tab);
};

// The categories of portfolios (under "/portfolio/category") or of packages
// (under "/combo/category").
template <class Item> class CatalogCategoryService final : public BaseService
{
public:
    using Category = CatalogCategory<Item>;

    static QCoro::Task<QList<Category>> getList();
    // Sent once; an answer lost on the way is settled by the list
    // (CreateLookups). The whole envelope, so that a lost answer reads as one.
    static QCoro::Task<Result<Category>> create(QString title);
    static QCoro::Task<std::optional<Category>> update(qint64 id, QString title);
    static QCoro::Task<bool> remove(qint64 id);
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
};

using PortfolioCategoryService = CatalogCategoryService<Portfolio>;
using ComboCategoryService = CatalogCategoryService<Combo>;

extern template class CatalogService<Portfolio>;
extern template class CatalogService<Combo>;
extern template class CatalogCategoryService<Portfolio>;
extern template class CatalogCategoryService<Combo>;
