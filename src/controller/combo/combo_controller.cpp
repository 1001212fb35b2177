/*
 * Fetches pages of packages for the list and creates a package in the category that is current
 * when createCombo() is called.
 */
#include "controller/combo/combo_controller.h"

#include "service/combo_service.h"
#include "service/create_lookup.h"

QCoro::Task<RecordList<Combo>> ComboListTraits::page(qint64 catId, qint64 offset)
{
    return ComboService::getList(catId, offset, ItemListControllerBase::kPageSize);
}

ComboController::ComboController(QObject *view)
{
    setContext(view);
}

QCoro::Task<std::optional<ComboSimple>> ComboController::createCombo(QString title)
{
    QPointer<ComboController> self(this);
    Result<ComboSimple> reply = co_await ComboService::create(title, currentCategoryId());
    // Built before the reply is moved into settleCreate(), which gets a null pointer if the pane
    // died during the wait.
    const QString failure = CreateLookups::failureText(reply, QStringLiteral("系统繁忙，请稍后再试"));
    co_return settleCreate(self.data(), std::move(reply), failure);
}
