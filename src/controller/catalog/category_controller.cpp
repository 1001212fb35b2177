/*
 * Passes the category dialog's requests on to the catalog service of the item kind, which keeps
 * the service headers out of the views' sight. Only a failed create is judged here, to decide
 * whether the user is told.
 */
#include "controller/catalog/category_controller.h"

#include "model/combo.h"
#include "model/portfolio.h"
#include "service/catalog_service.h"
#include "service/create_lookup.h"

template <class Item> QCoro::Task<QList<CatalogCategory<Item>>> CatalogCategoryCalls<Item>::list()
{
    return CatalogCategoryService<Item>::getList();
}

template <class Item> QCoro::Task<Result<CatalogCategory<Item>>> CatalogCategoryCalls<Item>::create(QString title)
{
    return CatalogCategoryService<Item>::create(std::move(title));
}

template <class Item>
std::optional<QString> CatalogCategoryCalls<Item>::createFailure(const Result<CatalogCategory<Item>> &reply)
{
    // Any other code yields nothing, and createCat() then ends without a message.
    if (reply.code != ResultCode::network && reply.code != CreateLookups::kEarlierUnknownCode)
        return std::nullopt;
    return CreateLookups::failureText(reply, reply.message);
}

template <class Item>
QCoro::Task<std::optional<CatalogCategory<Item>>> CatalogCategoryCalls<Item>::update(qint64 id, QString title)
{
    return CatalogCategoryService<Item>::update(id, std::move(title));
}

template <class Item> QCoro::Task<bool> CatalogCategoryCalls<Item>::remove(qint64 id)
{
    return CatalogCategoryService<Item>::remove(id);
}

template <class Item> QCoro::Task<bool> CatalogCategoryCalls<Item>::reorder(qint64 oldId, qint64 newId)
{
    return CatalogCategoryService<Item>::reorder(oldId, newId);
}

// The member bodies are visible only here, so a further item kind needs its own instantiation, or
// linking fails.
template struct CatalogCategoryCalls<Portfolio>;
template struct CatalogCategoryCalls<Combo>;
