/*
 * Implements the requests that portfolios and packages share, once as templates over the item
 * type. path() puts the kind's prefix before an action, the base class sends the request, and a
 * Reduce function turns the reply map into the declared return type. Reads go out as GET; changes
 * and the code pictures go out as POST, so the base class's stricter resend rule applies to them.
 * Creating a category takes a longer way through CreateLookups, which can consult the list
 * afterwards. The explicit instantiations at the end provide the code that other sources link to.
 */
#include "service/catalog_service.h"

#include "service/create_lookup.h"

namespace {

// Declared without a general body: a kind lacking its own specialization has no prefix to fall
// back on. For Portfolio, "count" gives "/portfolio/count".
template <class Item> QString path(const char *action);

template <> QString path<Portfolio>(const char *action)
{
    return QStringLiteral("/portfolio/") + QLatin1String(action);
}

template <> QString path<Combo>(const char *action)
{
    return QStringLiteral("/combo/") + QLatin1String(action);
}

// A portfolio's record is read at its second version.
template <class Item> const char *infoAction();

template <> const char *infoAction<Portfolio>()
{
    return "info/v2";
}

template <> const char *infoAction<Combo>()
{
    return "info";
}

} // namespace

template <class Item> QCoro::Task<qint64> CatalogService<Item>::getCount()
{
    const QJsonObject reply = co_await getData(path<Item>("count"));
    co_return Reduce::count(reply);
}

// For id 7 this reads "/portfolio/info/v2?id=7" or "/combo/info?id=7", as infoAction() chooses.
template <class Item> QCoro::Task<std::optional<Item>> CatalogService<Item>::getInfo(qint64 id)
{
    const Query query{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await getData(path<Item>(infoAction<Item>()), query);
    co_return Reduce::record<Item>(reply);
}

// Both ids belong to items, not to positions in the list.
template <class Item> QCoro::Task<bool> CatalogService<Item>::reorder(qint64 oldId, qint64 newId)
{
    const QJsonObject body{{QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(path<Item>("reorder"), body);
    co_return Reduce::flag(reply);
}

template <class Item> QCoro::Task<Result<bool>> CatalogService<Item>::removeForever(qint64 id)
{
    const QJsonObject body{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await postData(path<Item>("remove/forever"), body);
    co_return Reduce::envelope<bool>(reply);
}

// The body goes out unchanged, so the caller has to put in whatever identifies the item.
template <class Item> QCoro::Task<Result<Item>> CatalogService<Item>::updateSetting(QJsonObject body)
{
    const QJsonObject reply = co_await postData(path<Item>("setting/save"), body);
    co_return Reduce::envelope<Item>(reply);
}

template <class Item>
QCoro::Task<std::optional<typename CatalogService<Item>::Setting>> CatalogService<Item>::getGlobalSetting()
{
    const QJsonObject reply = co_await getData(path<Item>("global/setting"));
    co_return Reduce::record<Setting>(reply);
}

template <class Item>
QCoro::Task<Result<typename CatalogService<Item>::Setting>> CatalogService<Item>::updateGlobalSetting(QJsonObject body)
{
    const QJsonObject reply = co_await postData(path<Item>("global/setting/save"), body);
    co_return Reduce::envelope<Setting>(reply);
}

template <class Item> QCoro::Task<std::optional<QString>> CatalogService<Item>::getMiniCode(qint64 pid)
{
    // The width is fixed by kMiniCodeWidth; the caller chooses only the item.
    const QJsonObject body{{QStringLiteral("width"), kMiniCodeWidth}, {QStringLiteral("pid"), pid}};
    const QJsonObject reply = co_await postData(path<Item>("mini/code"), body);
    co_return Reduce::data<QString>(reply);
}

template <class Item> QCoro::Task<std::optional<QString>> CatalogService<Item>::getListMiniCode(qint64 tab)
{
    const QJsonObject body{{QStringLiteral("width"), kMiniCodeWidth}, {QStringLiteral("tab"), tab}};
    const QJsonObject reply = co_await postData(path<Item>("list/mini/code"), body);
    co_return Reduce::data<QString>(reply);
}

template <class Item>
QCoro::Task<QList<typename CatalogCategoryService<Item>::Category>> CatalogCategoryService<Item>::getList()
{
    const QJsonObject reply = co_await getData(path<Item>("category/list"));
    co_return Reduce::list<Category>(reply);
}

// Not a coroutine itself: it fills in the lookup and returns the task of CreateLookups::create(),
// so nothing here may refer to this function's locals once it has returned.
template <class Item>
QCoro::Task<Result<typename CatalogCategoryService<Item>::Category>> CatalogCategoryService<Item>::create(QString title)
{
    QJsonObject body{{QStringLiteral("title"), title}};
    CreateLookup<Category> lookup;
    // The page number is ignored because the category list is requested whole, without parameters.
    lookup.page = [](qint64) { return CreateLookups::listPage<Category>(path<Item>("category/list"), {}); };
    // Recognizes the new category by its title, the one field that was sent. The title is captured
    // by copy since the check can run after this function has returned.
    lookup.isAsSent = [title](const Category &c) { return CreateLookups::sameText(c.title, title); };
    return CreateLookups::create(path<Item>("category/create"), std::move(body), std::move(lookup));
}

template <class Item>
QCoro::Task<std::optional<typename CatalogCategoryService<Item>::Category>>
CatalogCategoryService<Item>::update(qint64 id, QString title)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    const QJsonObject reply = co_await postData(path<Item>("category/update"), body);
    co_return Reduce::record<Category>(reply);
}

// Unlike create(), a lost answer is not looked up in the list; the caller gets just the flag
// reduced from the reply.
template <class Item> QCoro::Task<bool> CatalogCategoryService<Item>::remove(qint64 id)
{
    const QJsonObject body{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await postData(path<Item>("category/remove"), body);
    co_return Reduce::flag(reply);
}

template <class Item> QCoro::Task<bool> CatalogCategoryService<Item>::reorder(qint64 oldId, qint64 newId)
{
    const QJsonObject body{{QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(path<Item>("category/reorder"), body);
    co_return Reduce::flag(reply);
}

// These match the extern template lines in the header, which keep other sources from instantiating
// the classes themselves. A further kind needs a line in both places, plus its own path() and, for
// CatalogService, infoAction().
template class CatalogService<Portfolio>;
template class CatalogService<Combo>;
template class CatalogCategoryService<Portfolio>;
template class CatalogCategoryService<Combo>;
