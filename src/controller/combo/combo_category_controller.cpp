/*
 * Forwards the category dialog's list, create, rename, delete and reorder calls to
 * ComboCategoryService; createFailure() alone decides something here, namely which failed creates
 * get a text from CreateLookups.
 */
#include "controller/combo/combo_category_controller.h"

#include "service/catalog_service.h"
#include "service/create_lookup.h"

QCoro::Task<QList<ComboCategory>> ComboCategoryTraits::list()
{
    return ComboCategoryService::getList();
}

QCoro::Task<Result<ComboCategory>> ComboCategoryTraits::create(QString title)
{
    return ComboCategoryService::create(std::move(title));
}

std::optional<QString> ComboCategoryTraits::createFailure(const Result<ComboCategory> &reply)
{
    // Just these two codes get a text; any other code yields nullopt, so the caller must not read
    // nullopt as success.
    if (reply.code != ResultCode::network && reply.code != CreateLookups::kEarlierUnknownCode)
        return std::nullopt;
    return CreateLookups::failureText(reply, reply.message);
}

QCoro::Task<std::optional<ComboCategory>> ComboCategoryTraits::update(qint64 id, QString title)
{
    return ComboCategoryService::update(id, std::move(title));
}

QCoro::Task<bool> ComboCategoryTraits::remove(qint64 id)
{
    return ComboCategoryService::remove(id);
}

QCoro::Task<bool> ComboCategoryTraits::reorder(qint64 oldId, qint64 newId)
{
    return ComboCategoryService::reorder(oldId, newId);
}
