#include "controller/combo/combo_controller.h"

#include "service/catalog_service.h"
#include "service/combo_service.h"
#include "service/create_lookup.h"

QCoro::Task<QList<ComboCategory>> ComboListTraits::categories()
{
    return ComboCategoryService::getList();
}

QCoro::Task<qint64> ComboListTraits::count()
{
    return ComboService::getCount();
}

QCoro::Task<RecordList<Combo>> ComboListTraits::page(qint64 catId, qint64 offset)
{
    return ComboService::getList(catId, offset, ItemListControllerBase::kPageSize);
}

QCoro::Task<std::optional<Combo>> ComboListTraits::info(qint64 id)
{
    return ComboService::getInfo(id);
}

QCoro::Task<bool> ComboListTraits::reorderCall(qint64 oldId, qint64 newId)
{
    return ComboService::reorder(oldId, newId);
}

ComboController::ComboController(QObject *view)
{
    setContext(view);
}

QCoro::Task<std::optional<ComboSimple>> ComboController::createCombo(QString title)
{
    QPointer<ComboController> self(this);
    Result<ComboSimple> reply = co_await ComboService::create(title, currentCategoryId());
    if (!self || self->isClosed())
        co_return std::move(reply.data);
    if (!reply.isOk()) {
        if (self->isMounted())
            self->shell().notify(self->context(),
                                 {.title = CreateLookups::failureText(reply, QStringLiteral("系统繁忙，请稍后再试"))});
        co_return std::nullopt;
    }
    // Made, also when the record could not be read: the list shows it.
    self->countCreated();
    co_return std::move(reply.data);
}
