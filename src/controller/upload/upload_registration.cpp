// The queue's registration of stored photos with the service, and the export
// of the failed items' names.
#include "controller/upload/name_list_export.h"
#include "controller/upload/upload_controller.h"
#include "event_bus.h"
#include "imaging/image_metadata.h"
#include "platform/clock.h"
#include "service/combo_service.h"
#include "service/photo_combo_service.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "service/photo_port_service.h"

#include <QPointer>

namespace {

QVariantMap photoArg(const QString &owner, qint64 id, const QVariant &photo)
{
    return {{owner, id}, {QStringLiteral("photo"), photo}};
}

} // namespace

QCoro::Task<bool> UploadController::notifyToService(ImageFile image, UploadItemPtr item)
{
    QPointer<UploadController> self(this);
    const qint64 pid = item->target.id;
    const QString key = item->key.value_or(QString());
    const QString name = item->name;
    const qint64 size = image.size;
    const std::optional<qint64> shootingTime = getShootingTime(image.exif);

    // Every row but the cover: the reply's code decides, and its message is
    // what a failure shows. The events follow a success, once the item shows it.
    const auto settle = [&](const QString &code, const QString &message) {
        if (checkServerSuccess(code)) {
            setStatus(item, UploadStatus::success);
            return true;
        }
        fail(item, message);
        return false;
    };

    switch (item->type) {
    case UploadItem::Draft: {
        const QJsonObject exif = image.exif.toJson();
        const std::optional<qint64> score = scoreOf(image.exif);
        QCoro::Task<Result<PhotoDraft>> call =
            PhotoDraftService::create(pid, key, name, size, exif, score, shootingTime);
        const Result<PhotoDraft> r = co_await std::move(call);
        if (!self || !self->live() || !settle(r.code, r.message))
            co_return false;
        announceReloads({{Events::storageUpdated, {}}, {Events::projectUpdated, Events::valueArg(pid)}});
        if (r.data)
            bus().emit(Events::uploadDraftSuccess,
                       photoArg(QStringLiteral("projectId"), pid, QVariant::fromValue(*r.data)));
        co_return true;
    }
    case UploadItem::Final: {
        const QJsonObject exif = image.exif.toJson();
        QCoro::Task<Result<PhotoFinal>> call = PhotoFinalService::create(pid, key, name, size, exif, shootingTime);
        const Result<PhotoFinal> r = co_await std::move(call);
        if (!self || !self->live() || !settle(r.code, r.message))
            co_return false;
        announceReloads({{Events::storageUpdated, {}}, {Events::projectUpdated, Events::valueArg(pid)}});
        if (r.data)
            bus().emit(Events::uploadFinalSuccess,
                       photoArg(QStringLiteral("projectId"), pid, QVariant::fromValue(*r.data)));
        co_return true;
    }
    case UploadItem::Port: {
        const QString exif = image.exif.toJsonText();
        QCoro::Task<Result<PhotoPort>> call = PhotoPortService::create(pid, key, name, size, exif);
        const Result<PhotoPort> r = co_await std::move(call);
        if (!self || !self->live() || !settle(r.code, r.message))
            co_return false;
        announceReloads({{Events::storageUpdated, {}}, {Events::portfolioUpdated, pid}});
        if (r.data)
            bus().emit(Events::uploadPortSuccess,
                       photoArg(QStringLiteral("portfolioId"), pid, QVariant::fromValue(*r.data)));
        co_return true;
    }
    case UploadItem::Combo: {
        if (item->isCover) {
            QCoro::Task<bool> call = ComboService::uploadCover(pid, key);
            const bool ok = co_await std::move(call);
            if (!self || !self->live())
                co_return false;
            if (!ok) {
                // The service gives no message here; an earlier one stays.
                fail(item, std::nullopt);
                co_return false;
            }
            setStatus(item, UploadStatus::success);
            announceReloads({{Events::comboUpdated, pid}});
            co_return true;
        }
        const QString exif = image.exif.toJsonText();
        QCoro::Task<Result<PhotoCombo>> call = PhotoComboService::create(pid, key, name, size, exif);
        const Result<PhotoCombo> r = co_await std::move(call);
        if (!self || !self->live() || !settle(r.code, r.message))
            co_return false;
        announceReloads({{Events::storageUpdated, {}}, {Events::comboUpdated, pid}});
        if (r.data)
            bus().emit(Events::uploadComboSuccess,
                       photoArg(QStringLiteral("comboId"), pid, QVariant::fromValue(*r.data)));
        co_return true;
    }
    default:
        fail(item, std::nullopt);
        co_return false;
    }
}

void UploadController::announceReloads(const Reloads &reloads)
{
    if (!m_reloadWindowOpen) {
        openReloadWindow();
        for (const auto &[event, argument] : reloads)
            bus().emit(event, argument);
        return;
    }
    for (const auto &reload : reloads) {
        if (!m_heldReloads.contains(reload))
            m_heldReloads << reload;
    }
}

void UploadController::openReloadWindow()
{
    m_reloadWindowOpen = true;
    QPointer<UploadController> self(this);
    Clock::instance().singleShot(kReloadWindow, this, [self] {
        if (self)
            self->flushReloads();
    });
}

void UploadController::flushReloads()
{
    m_reloadWindowOpen = false;
    // A session that has ended reloads nothing.
    if (!live() || m_heldReloads.isEmpty()) {
        m_heldReloads.clear();
        return;
    }
    const Reloads held = std::exchange(m_heldReloads, {});
    // What arrives during these reloads waits for the next window.
    openReloadWindow();
    for (const auto &[event, argument] : held)
        bus().emit(event, argument);
}

QCoro::Task<> UploadController::exportErrorTxt(QObject *view)
{
    // The names are taken once a place is chosen: uploads go on meanwhile.
    QPointer<UploadController> self(this);
    return exportNameList(this, view, QStringLiteral("上传失败_%1.txt").arg(Clock::instance().nowMs()), [self] {
        QStringList names;
        for (const UploadItemPtr &item : std::as_const(self->m_items)) {
            if (item->status == UploadStatus::error)
                names << item->name;
        }
        return names;
    });
}
