// The queue's registration of stored photos with the service, and the export
// of the failed items' names.
#include "controller/upload/name_list_export.h"
#include "controller/upload/upload_controller.h"
#include "event_bus.h"
#include "imaging/image_metadata.h"
#include "platform/clock.h"
#include "service/combo_service.h"
#include "service/item_photo_service.h"
#include "service/lost_answers.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "service/session.h"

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
    UploadLook out{l.state, {}, l.nextOffset};
    for (auto it = l.found.begin(); it != l.found.end(); ++it)
        out.found.insert(it.key(), it.value() ? std::optional(QVariant::fromValue(*it.value())) : std::nullopt);
    return out;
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

// What the record of lost answers keeps of a registration: all it takes to
// show the photo again after a restart, look it up and register it again.
QJsonObject detailOf(const UploadItem &item, const ImageFile &image)
{
    return {{QStringLiteral("type"), item.type},
            {QStringLiteral("ownerId"), item.target.id},
            {QStringLiteral("ownerTitle"), item.target.title},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("file"), item.file},
            {QStringLiteral("fileSize"), item.fileSize},
            {QStringLiteral("size"), image.size},
            {QStringLiteral("width"), image.width},
            {QStringLiteral("height"), image.height},
            {QStringLiteral("extension"), image.extension},
            {QStringLiteral("exif"), image.exif.toJson()},
            {QStringLiteral("message"), item.errorMsg.value_or(QString())}};
}

qint64 signedInId()
{
    const std::optional<Photog> &photog = Session::instance().photog();
    return Session::instance().isSignedIn() && photog ? photog->id : 0;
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

QCoro::Task<UploadLook> findOnPage(int type, qint64 pid, QSet<QString> keys, qint64 offset)
{
    switch (type) {
    case UploadItem::Draft: {
        QCoro::Task<PhotoLookup<PhotoDraft>> call = PhotoDraftService::findByKeys(pid, std::move(keys), offset);
        const PhotoLookup<PhotoDraft> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    case UploadItem::Final: {
        QCoro::Task<PhotoLookup<PhotoFinal>> call = PhotoFinalService::findByKeys(pid, std::move(keys), offset);
        const PhotoLookup<PhotoFinal> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    case UploadItem::Port: {
        QCoro::Task<PhotoLookup<PhotoPort>> call = PhotoPortService::findByKeys(pid, std::move(keys), offset);
        const PhotoLookup<PhotoPort> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    default: {
        QCoro::Task<PhotoLookup<PhotoCombo>> call = PhotoComboService::findByKeys(pid, std::move(keys), offset);
        const PhotoLookup<PhotoCombo> l = co_await std::move(call);
        co_return lookedOf(l);
    }
    }
}

} // namespace

QCoro::Task<> UploadController::registerItem(UploadItemPtr item, ImageFile image)
{
    QPointer<UploadController> self(this);
    if (!isKnownKind(item->type)) {
        fail(item, std::nullopt);
        co_return;
    }
    const int type = item->type;
    const qint64 pid = item->target.id;
    const QString key = item->key.value_or(QString());

    // Kept in the record of lost answers while it is out and until its
    // outcome is told: a sign-out, a close or a crash meanwhile leaves it to
    // the next session, which shows it again and looks it up.
    LostAnswers &record = LostAnswers::instance();
    LostAnswers::Entry entry{.kind = LostAnswers::Kind::Registration,
                             .key = key,
                             .photogId = signedInId(),
                             .sentMs = Clock::instance().nowMs(),
                             .detail = detailOf(*item, image)};
    record.keep(entry);

    // The reply's code decides, and its message is what a failure shows. The
    // events follow a success, once the item shows it.
    QCoro::Task<Registered> call = sendRegistration(type, pid, key, item->name, image);
    const Registered r = co_await std::move(call);
    const bool told = checkServerSuccess(r.code) || !answerLost(r.code);
    if (told)
        record.forget(LostAnswers::Kind::Registration, key);
    if (!self || !self->live())
        co_return;
    if (checkServerSuccess(r.code)) {
        item->unconfirmed.reset();
        self->succeed(item, r.photo);
        co_return;
    }
    if (!answerLost(r.code)) {
        item->unconfirmed.reset();
        self->fail(item, r.message, UploadFailure::refused);
        co_return;
    }
    // The service may have registered the photo before its answer was lost,
    // or may yet: a registration the client gave up on can still be on its
    // way (a proxy may hold it far longer than the client waits). It is
    // looked for once it can no longer arrive, and only then called failed.
    // It is kept for a retry, which registers it again only when the list
    // showed it is not there.
    image.bytes = QByteArray();
    item->errorMsg = r.message; // what it says should it fail
    // Its span runs from the loss: the client may have been the one holding it.
    const qint64 sentMs = Clock::instance().nowMs();
    entry.sentMs = sentMs;
    entry.detail = detailOf(*item, image);
    record.keep(entry);
    item->unconfirmed = std::move(image);
    item->seenAbsent = false;
    item->settlesAtMs = sentMs + qint64(kOutcomeSettles.count());
    self->awaitOutcome(item, false);
}

void UploadController::awaitOutcome(const UploadItemPtr &item, bool retry)
{
    const LookOwner owner{item->type, item->target.id};
    m_looks[owner].waiting.append({item, retry});
    setStatus(item, UploadStatus::confirming);
    // The record's look-up says when it is due, whatever the timer does.
    LostAnswers::instance().lookAt(LostAnswers::Kind::Registration, item->key.value_or(QString()),
                                   std::max(item->settlesAtMs, Clock::instance().nowMs()));
    lookWhenDue(owner);
}

static_assert(UploadController::kOutcomeSettles == LostAnswers::kAgreementSpan);

QCoro::Task<> UploadController::lookUpDue(QStringList keys)
{
    QSet<LookOwner> owners;
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it) {
        for (const Looked &l : it->waiting) {
            if (l.item->key && keys.contains(*l.item->key))
                owners.insert(it.key());
        }
    }
    for (const LookOwner &owner : std::as_const(owners))
        lookWhenDue(owner);
    co_return;
}

void UploadController::resumeLost()
{
    const qint64 me = signedInId();
    for (const LostAnswers::Entry &entry : LostAnswers::instance().entries(LostAnswers::Kind::Registration)) {
        const QJsonObject d = entry.detail;
        const bool known = std::any_of(m_items.cbegin(), m_items.cend(),
                                       [&entry](const UploadItemPtr &i) { return i->key == entry.key; });
        if (entry.photogId != me || known || !isKnownKind(d.value(QStringLiteral("type")).toInt()))
            continue;
        auto item = std::make_shared<UploadItem>();
        item->type = d.value(QStringLiteral("type")).toInt();
        item->target.id = d.value(QStringLiteral("ownerId")).toInteger();
        item->target.title = d.value(QStringLiteral("ownerTitle")).toString();
        item->name = d.value(QStringLiteral("name")).toString();
        item->file = d.value(QStringLiteral("file")).toString();
        item->fileSize = d.value(QStringLiteral("fileSize")).toInteger();
        item->key = entry.key;
        if (const QString message = d.value(QStringLiteral("message")).toString(); !message.isEmpty())
            item->errorMsg = message;
        ImageFile image;
        image.size = d.value(QStringLiteral("size")).toInteger();
        item->uploadSize = image.size;
        image.width = d.value(QStringLiteral("width")).toInt();
        image.height = d.value(QStringLiteral("height")).toInt();
        image.extension = d.value(QStringLiteral("extension")).toString();
        image.exif = ExifMap::fromJson(d.value(QStringLiteral("exif")).toObject());
        item->unconfirmed = std::move(image);
        item->settlesAtMs = entry.settledAtMs();
        m_items.append(item);
        awaitOutcome(item, false);
    }
}

void UploadController::lookWhenDue(LookOwner owner)
{
    const auto at = m_looks.find(owner);
    if (at == m_looks.end() || at->reading || !live())
        return;
    // Items removed meanwhile (cancelled) are not looked for.
    at->waiting.removeIf([](const Looked &l) { return l.item->status != UploadStatus::confirming; });
    if (at->waiting.isEmpty()) {
        m_looks.erase(at);
        return;
    }
    // One read for the whole batch: not while a registration looked for may
    // still reach the service, nor while photos of the same list are still
    // on their way (their answers may be lost too).
    const qint64 now = Clock::instance().nowMs();
    for (const Looked &l : std::as_const(at->waiting)) {
        if (l.item->settlesAtMs > now)
            return;
    }
    for (const UploadItemPtr &item : std::as_const(m_items)) {
        if (item->type == owner.type && item->target.id == owner.id &&
            (item->status == UploadStatus::wait || UploadStatusUtil::isInFlight(item->status)))
            return;
    }
    at->reading = true;
    readOutcomes(owner, std::exchange(at->waiting, {}));
}

QCoro::Task<> UploadController::readOutcomes(LookOwner owner, QList<Looked> looked)
{
    QPointer<UploadController> self(this);
    QSet<QString> keys;
    for (const Looked &l : std::as_const(looked))
        keys.insert(l.item->key.value_or(QString()));
    QCoro::Task<UploadLook> reading = readList(owner, keys);
    const UploadLook read = co_await std::move(reading);
    // The session is over: nothing follows.
    if (!self || !self->live())
        co_return;
    // Still marked as reading while the outcomes are told: what they set off
    // starts no other read of this list before they are all told.
    bool registerAgain = false;
    for (const Looked &l : std::as_const(looked)) {
        const UploadItemPtr &item = l.item;
        if (item->status != UploadStatus::confirming)
            continue; // removed meanwhile
        const QString key = item->key.value_or(QString());
        const auto found = read.found.constFind(key);
        // Told, one way or the other: the record lets it go.
        if (found != read.found.cend() || read.state == PhotoLookState::Absent)
            LostAnswers::instance().forget(LostAnswers::Kind::Registration, key);
        if (found != read.found.cend()) {
            item->unconfirmed.reset();
            self->succeed(item, found->value_or(QVariant()));
        } else if (read.state != PhotoLookState::Absent) {
            // Not known: a retry looks again before it registers.
            self->fail(item, l.retry ? std::optional(ResultText::network) : std::nullopt, UploadFailure::unconfirmed);
        } else if (l.retry) {
            // The photographer asked again, and the service plainly has it not.
            item->seenAbsent = true;
            self->setStatus(item, UploadStatus::wait);
            registerAgain = true;
        } else {
            // Never registered: the photographer's retry registers it, without another look.
            item->seenAbsent = true;
            self->fail(item, std::nullopt, UploadFailure::unconfirmed);
        }
    }
    self->m_looks[owner].reading = false;
    if (registerAgain)
        self->uploadList();
    self->lookWhenDue(owner); // what was lost meanwhile
}

QCoro::Task<UploadLook> UploadController::readList(LookOwner owner, QSet<QString> keys)
{
    QPointer<UploadController> self(this);
    UploadLook read;
    qint64 offset = 0;
    for (int page = 0; page < kMaxLookPages && !keys.isEmpty(); ++page) {
        QCoro::Task<UploadLook> call = findOnPage(owner.type, owner.id, keys, offset);
        const UploadLook looked = co_await std::move(call);
        // Nothing more is asked once the session is over; the caller drops the answer.
        if (!self || !self->live())
            co_return UploadLook{};
        for (auto it = looked.found.begin(); it != looked.found.end(); ++it) {
            read.found.insert(it.key(), it.value());
            keys.remove(it.key());
        }
        if (looked.state != PhotoLookState::Further) {
            read.state = looked.state;
            co_return read;
        }
        offset = looked.nextOffset;
    }
    // Every key found, or the list longer than it is read.
    read.state = keys.isEmpty() ? PhotoLookState::Absent : PhotoLookState::Unknown;
    co_return read;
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
