/*
 * Holds what the item lists share whatever their record type: choosing a category, paging on
 * scroll, reading event ids and calling the catalog service.
 */
#include "controller/catalog/item_list_controller.h"

#include "controller/shell.h"
#include "model/combo.h"
#include "model/portfolio.h"
#include "service/catalog_service.h"

#include <QVariantMap>

QCoro::Task<> ItemListControllerBase::changeCurrent(int index)
{
    if (index < 0 || index >= categoryCount())
        co_return;
    // Must precede the load, which takes its category from m_current.
    m_current = index;
    update(); // the category bar shows the choice at once
    co_await loadItemList();
}

void ItemListControllerBase::onScroll(int offset, int maxOffset)
{
    // A list too short to scroll reports 0 of 0; the first test keeps it from asking for pages.
    if (offset > 0 && offset >= maxOffset && !m_isLoadingMore)
        loadMore();
}

qint64 itemEventId(const QVariant &argument)
{
    // Both 7 and {"value": 7} give 7; a map without that key gives 0.
    if (argument.typeId() == QMetaType::QVariantMap)
        return argument.toMap().value(QStringLiteral("value")).toLongLong();
    return argument.toLongLong();
}

void ItemListControllerBase::tellCreateFailed(const QString &text)
{
    if (isMounted())
        shell().notify(context(), {.title = text});
}

template <class Item> QCoro::Task<QList<CatalogCategory<Item>>> CatalogListCalls<Item>::categories()
{
    return CatalogCategoryService<Item>::getList();
}

template <class Item> QCoro::Task<qint64> CatalogListCalls<Item>::count()
{
    return CatalogService<Item>::getCount();
}

template <class Item> QCoro::Task<std::optional<Item>> CatalogListCalls<Item>::info(qint64 id)
{
    return CatalogService<Item>::getInfo(id);
}

template <class Item> QCoro::Task<bool> CatalogListCalls<Item>::reorderCall(qint64 oldId, qint64 newId)
{
    return CatalogService<Item>::reorder(oldId, newId);
}

// These instantiations give the list templates in the header something to link against.
template struct CatalogListCalls<Portfolio>;
template struct CatalogListCalls<Combo>;
