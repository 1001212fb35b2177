#include "controller/catalog/item_list_controller.h"

#include <QVariantMap>

QCoro::Task<> ItemListControllerBase::changeCurrent(int index)
{
    if (index < 0 || index >= categoryCount())
        co_return;
    m_current = index;
    update(); // the category bar shows the choice at once
    co_await loadItemList();
}

void ItemListControllerBase::onScroll(int offset, int maxOffset)
{
    if (offset > 0 && offset >= maxOffset && !m_isLoadingMore)
        loadMore();
}

qint64 itemEventId(const QVariant &argument)
{
    if (argument.typeId() == QMetaType::QVariantMap)
        return argument.toMap().value(QStringLiteral("value")).toLongLong();
    return argument.toLongLong();
}
