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

// What the service answered to a registration; `photo` holds the new record when it came.
struct Registered
{
    QString code;
    QString message;
    QVariant photo;
};

template <class Photo> Registered registeredOf(const Result<Photo> &r)
{
    return {r.code, r.message, r.data ? QVariant::fromValue(*r.data) : QVariant()};
}

template <class Photo> UploadLook lookedOf(const PhotoLookup<Photo> &l)
{
    return {l.state, l.photo ? std::optional(QVariant::fromValue(*l.photo)) : std::nullopt, l.nextOffset};
}

// The codes the client makes itself when no answer it could read came back:
// the service may have acted on the request.
bool answerLost(const QString &code)
{
    return code == ResultCode::network || code == ResultCode::busy;
}

// Per kind: the event telling the new photo, the key naming its owner in
// it, and the reload of the owner.
struct KindEvents
{
    QString success;
    QString owner;
    QString reload;
    bool reloadTakesValueArg;
};

const KindEvents &eventsOf(int type)
{
    static const KindEvents draft{Events::uploadDraftSuccess, QStringLiteral("projectId"), Events::projectUpdated,
                                  true};
    static const KindEvents finals{Events::uploadFinalSuccess, QStringLiteral("projectId"), Events::projectUpdated,
                                   true};
    static const KindEvents port{Events::uploadPortSuccess, QStringLiteral("portfolioId"), Events::portfolioUpdated,
                                 false};
    static const KindEvents combo{Events::uploadComboSuccess, QStringLiteral("comboId"), Events::comboUpdated, false};
    switch (type) {
    case UploadItem::Final:
        return finals;
    case UploadItem::Port:
        return port;
    case UploadItem::Combo:
        return combo;
    default:
        return draft;
    }
}

bool isKnownKind(int type)
{
    return type == UploadItem::Draft || type == UploadItem::Final || type == UploadItem::Port ||
           type == UploadItem::Combo;
}

QCoro::Task<Registered> sendRegistration(int type, qint64 pid, QString key, QString name, ImageFile image)
{
    const std::optional<qint64> shootingTime = getShootingTime(image.exif);
    switch (type) {
    case UploadItem::Draft: {
        const QJsonObject exif = image.exif.toJson();
        const std::optional<qint64> score = UploadController::scoreOf(image.exif);
        QCoro::Task<Result<PhotoDraft>> call =
            PhotoDraftService::create(pid, key, name, image.size, exif, score, shootingTime);
        const Result<PhotoDraft> r = co_await std::move(call);
        co_return registeredOf(r);
    }
    case UploadItem::Final: {
        const QJsonObject exif = image.exif.toJson();
        QCoro::Task<Result<PhotoFinal>> call =
            PhotoFinalService::create(pid, key, name, image.size, exif, shootingTime);
        const Result<PhotoFinal> r = co_await std::move(call);
        co_return registeredOf(r);
    }
    case UploadItem::Port: {
        QCoro::Task<Result<PhotoPort>> call =
            PhotoPortService::create(pid, key, name, image.size, image.exif.toJsonText());
        const Result<PhotoPort> r = co_await std::move(call);
        co_return registeredOf(r);
    }
    default: {
        QCoro::Task<Result<PhotoCombo>> call =
            PhotoComboService::create(pid, key, name, image.size, image.exif.toJsonText());
        const Result<PhotoCombo> r = co_await std::move(call);
        co_return registeredOf(r);
    }
    }
}

QCoro::Task<UploadLook> findOnPage(int type, qint64 pid, QString key, qint64 offset)
{
    switch (type) {
    case UploadItem::Draft: {
        QCoro::Task<PhotoLookup<PhotoDraft>> call = PhotoDraftService::findByKey(pid, key, offset);
        const PhotoLookup<PhotoDraft> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    case UploadItem::Final: {
        QCoro::Task<PhotoLookup<PhotoFinal>> call = PhotoFinalService::findByKey(pid, key, offset);
        const PhotoLookup<PhotoFinal> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    case UploadItem::Port: {
        QCoro::Task<PhotoLookup<PhotoPort>> call = PhotoPortService::findByKey(pid, key, offset);
        const PhotoLookup<PhotoPort> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    default: {
        QCoro::Task<PhotoLookup<PhotoCombo>> call = PhotoComboService::findByKey(pid, key, offset);
        const PhotoLookup<PhotoCombo> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    }
}

} // namespace

QCoro::Task<> UploadController::registerItem(UploadItemPtr item, ImageFile image, bool lookFirst)
{
    QPointer<UploadController> self(this);
    if (!isKnownKind(item->type)) {
        fail(item, std::nullopt);
        co_return;
    }
    const int type = item->type;
    const qint64 pid = item->target.id;
    const QString key = item->key.value_or(QString());
    if (lookFirst) {
        QCoro::Task<UploadLook> look = lookFor(item);
        const UploadLook looked = co_await std::move(look);
        if (!self || !self->live())
            co_return;
        if (self->endIfFound(item, looked))
            co_return;
        if (looked.state == PhotoLookState::Unknown) {
            self->fail(item, ResultText::network);
            co_return;
        }
        if (item->status == UploadStatus::cancel)
            co_return; // removed while it was looked for: not registered now
        if (Clock::instance().nowMs() < item->settlesAtMs) {
            self->awaitOutcome(item); // the earlier registration may still arrive
            co_return;
        }
    }

    // The reply's code decides, and its message is what a failure shows. The
    // events follow a success, once the item shows it.
    QCoro::Task<Registered> call = sendRegistration(type, pid, key, item->name, image);
    const Registered r = co_await std::move(call);
    if (!self || !self->live())
        co_return;
    if (checkServerSuccess(r.code)) {
        item->unconfirmed.reset();
        self->succeed(item, r.photo);
        co_return;
    }
    if (!answerLost(r.code)) {
        item->unconfirmed.reset();
        self->fail(item, r.message);
        co_return;
    }
    // The service may have registered the photo before its answer was lost,
    // or may yet: a registration the client gave up on can still be on its
    // way (a proxy may hold it far longer than the client waits). It is
    // looked for at once; when it is not seen, it is looked for again once
    // it can no longer arrive, and only then called failed. It is kept for
    // a retry that looks again rather than sending it twice.
    image.bytes = QByteArray();
    item->unconfirmed = std::move(image);
    item->settlesAtMs = Clock::instance().nowMs() + qint64(kOutcomeSettles.count());
    item->errorMsg = r.message; // what it says should it fail
    QCoro::Task<UploadLook> look = lookFor(item);
    const UploadLook looked = co_await std::move(look);
    if (!self || !self->live() || item->status == UploadStatus::cancel)
        co_return;
    if (!self->endIfFound(item, looked))
        self->awaitOutcome(item);
}

void UploadController::awaitOutcome(const UploadItemPtr &item)
{
    setStatus(item, UploadStatus::confirming);
    QPointer<UploadController> self(this);
    const std::weak_ptr<UploadItem> weak = item;
    const qint64 wait = std::max<qint64>(0, item->settlesAtMs - Clock::instance().nowMs());
    Clock::instance().singleShot(std::chrono::milliseconds(wait), this, [self, weak] {
        const UploadItemPtr it = weak.lock();
        if (self && self->live() && it && it->status == UploadStatus::confirming && self->m_items.contains(it))
            self->confirmOutcome(it);
    });
}

QCoro::Task<> UploadController::confirmOutcome(UploadItemPtr item)
{
    QPointer<UploadController> self(this);
    QCoro::Task<UploadLook> look = lookFor(item);
    const UploadLook looked = co_await std::move(look);
    // Removed meanwhile, or the session is over: nothing follows.
    if (!self || !self->live() || item->status != UploadStatus::confirming)
        co_return;
    if (!self->endIfFound(item, looked))
        self->fail(item, std::nullopt); // a retry looks again before it registers
}

bool UploadController::endIfFound(const UploadItemPtr &item, const UploadLook &looked)
{
    if (looked.state != PhotoLookState::Found)
        return false;
    item->unconfirmed.reset();
    succeed(item, looked.photo.value_or(QVariant()));
    return true;
}

QCoro::Task<UploadLook> UploadController::lookFor(UploadItemPtr item)
{
    QPointer<UploadController> self(this);
    const int type = item->type;
    const qint64 pid = item->target.id;
    const QString key = item->key.value_or(QString());
    qint64 offset = 0;
    for (int page = 0; page < kMaxLookPages; ++page) {
        QCoro::Task<UploadLook> call = findOnPage(type, pid, key, offset);
        const UploadLook looked = co_await std::move(call);
        // Nothing more is asked once the session is over; the caller drops the answer.
        if (!self || !self->live() || looked.state != PhotoLookState::Further)
            co_return looked;
        offset = looked.nextOffset;
    }
    co_return UploadLook{};
}

void UploadController::succeed(const UploadItemPtr &item, const QVariant &photo)
{
    setStatus(item, UploadStatus::success);
    const KindEvents &events = eventsOf(item->type);
    const qint64 pid = item->target.id;
    announceReloads({{Events::storageUpdated, {}},
                     {events.reload, events.reloadTakesValueArg ? Events::valueArg(pid) : QVariant(pid)}});
    if (photo.isValid())
        bus().emit(events.success, photoArg(events.owner, pid, photo));
}

QCoro::Task<> UploadController::registerCover(UploadItemPtr item)
{
    QPointer<UploadController> self(this);
    QCoro::Task<bool> call = ComboService::uploadCover(item->target.id, item->key.value_or(QString()));
    const bool ok = co_await std::move(call);
    if (!self || !self->live())
        co_return;
    if (!ok) {
        // The service gives no message here; an earlier one stays.
        fail(item, std::nullopt);
        co_return;
    }
    setStatus(item, UploadStatus::success);
    announceReloads({{Events::comboUpdated, item->target.id}});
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
