/*
 * Fills the drafts pane page by page and carries out its own two actions, recommending the
 * selected drafts and changing the order of the list. Both actions show a loading indicator, wait
 * for the service, and then reach the controller through a QPointer, as the pane may be gone by
 * then. A recommendation is patched into the loaded drafts by id, while a new order needs a
 * reload. The order itself belongs to the project's detail controller, which is changed first and
 * put back on failure.
 */
#include "controller/project/photo/wait_select_controller.h"

#include "controller/project/project_detail_controller.h"
#include "platform/held_keys.h"
#include "service/photo_draft_service.h"
#include "service/project_service.h"
#include "utils/photo_keys.h"

#include <QPointer>

WaitSelectController::WaitSelectController(qint64 projectId, QObject *context)
    : PhotoPaneController(projectId, context)
{}

const QList<QPair<QString, int>> &WaitSelectController::orderTypes()
{
    static const QList<QPair<QString, int>> types{
        {QStringLiteral("拍摄时间排序"), 1}, {QStringLiteral("文件名排序"), 2}, {QStringLiteral("随机乱序"), 3}};
    return types;
}

QCoro::Task<std::optional<RecordList<PhotoDraft>>> WaitSelectController::fetchPage(qint64 offset)
{
    return PhotoDraftService::getPage(projectId, offset);
}

QCoro::Task<Result<bool>> WaitSelectController::removeCall(QList<qint64> ids)
{
    return PhotoDraftService::remove(projectId, std::move(ids));
}

bool WaitSelectController::isAllRecommend() const
{
    for (const PhotoDraft &p : selectedPhotos()) {
        if (p.isRecommend == 0)
            return false;
    }
    return true;
}

QCoro::Task<> WaitSelectController::recommendPhotos()
{
    return setRecommend(true);
}

QCoro::Task<> WaitSelectController::unRecommendPhotos()
{
    return setRecommend(false);
}

QCoro::Task<> WaitSelectController::toggleRecommend()
{
    // With flags 1, 0, 1 this recommends all three drafts, and a second call withdraws all three.
    // With nothing selected it asks for a withdrawal, which setRecommend() drops at its empty
    // check.
    return setRecommend(!isAllRecommend());
}

QCoro::Task<> WaitSelectController::setRecommend(bool on)
{
    QPointer<WaitSelectController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    if (selection().isEmpty())
        co_return;
    // A copy, because the selection may change during the request; the flags set at the end must
    // belong to the ids that were sent.
    const QList<qint64> ids = selection().ids();
    bool ok = false;
    if (on)
        ok = co_await PhotoDraftService::recommend(projectId, ids);
    else
        ok = co_await PhotoDraftService::unRecommend(projectId, ids);
    if (!self || self->isClosed())
        co_return;
    loading.hide();
    if (!ok)
        co_return;
    self->shell().notify(self->context(), {.title = on ? QStringLiteral("已推荐") : QStringLiteral("已取消推荐"),
                                           .severity = Shell::Severity::Success});
    self->setRecommendFlag(ids, on ? 1 : 0);
}

QCoro::Task<> WaitSelectController::changeOrder(int orderType, bool force)
{
    QPointer<WaitSelectController> self(this);
    QPointer<ProjectDetailController> d = detail();
    if (!d)
        co_return;
    // Read before setOrderType() overwrites it. On failure it is put back only if the order is
    // still the one set here: when 2 is asked for and then 3, a late refusal of 2 finds 3 and
    // leaves it.
    const qint64 previous = d->project().orderType;
    d->setOrderType(orderType);
    Shell::Loading loading = shell().showLoading(context());
    const PlainResult result = co_await ProjectService::reorder(projectId, orderType, force);
    if (!result.isOk()) {
        // The list stays in the order the service keeps: so does the choice shown.
        if (d && d->project().orderType == orderType)
            d->setOrderType(previous);
        // The order is put back even when this pane is gone, as the detail controller can outlive
        // it; only the message needs the pane.
        if (self) {
            loading.hide();
            self->shell().notify(self->context(), {.title = QStringLiteral("排序失败"), .content = result.message});
        }
        co_return;
    }
    if (self && !self->isClosed())
        co_await self->loadPhotos();
}

void WaitSelectController::handleKeys()
{
    PhotoPaneController::handleKeys();
    // The task is not awaited: it runs on by itself after the key handling returns.
    if (PhotoKeys::gridFor(HeldKeys::instance()).toggleRecommend)
        toggleRecommend();
}
