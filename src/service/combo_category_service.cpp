/*
 * Each operation makes its request on a /combo/category path and reduces the JSON reply to a typed
 * value. Nothing is kept between calls, so a caller learns of a change from the reply or from a
 * new getList(). create() differs: CreateLookups reads the same list before it posts, and again if
 * the answer is lost.
 */
#include "service/combo_category_service.h"

#include "service/create_lookup.h"

QCoro::Task<QList<ComboCategory>> ComboCategoryService::getList()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/combo/category/list"));
    co_return Reduce::list<ComboCategory>(reply);
}

QCoro::Task<Result<ComboCategory>> ComboCategoryService::create(QString title)
{
    QJsonObject body{{QStringLiteral("title"), title}};
    CreateLookup<ComboCategory> lookup;
    // The offset is ignored and pageSize stays 0, so look() takes this one read as the whole list.
    lookup.page = [](qint64) {
        return CreateLookups::listPage<ComboCategory>(QStringLiteral("/combo/category/list"), {});
    };
    // The title is captured by value, as the check still runs after this function has returned.
    lookup.isAsSent = [title](const ComboCategory &c) { return CreateLookups::sameText(c.title, title); };
    return CreateLookups::create(QStringLiteral("/combo/category/create"), std::move(body), std::move(lookup));
}

QCoro::Task<std::optional<ComboCategory>> ComboCategoryService::update(qint64 id, QString title)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/category/update"), body);
    co_return Reduce::record<ComboCategory>(reply);
}

QCoro::Task<bool> ComboCategoryService::remove(qint64 id)
{
    const QJsonObject body{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/category/remove"), body);
    co_return Reduce::flag(reply);
}

QCoro::Task<bool> ComboCategoryService::reorder(qint64 oldId, qint64 newId)
{
    const QJsonObject body{{QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/combo/category/reorder"), body);
    co_return Reduce::flag(reply);
}
