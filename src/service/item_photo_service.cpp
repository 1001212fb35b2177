/*
 * Sends the photo requests of both kinds, PhotoPort and PhotoCombo, from one set of template
 * bodies. The methods build a query or JSON body first, put the kind's path before the action with
 * path<Photo>, await the reply and let Reduce turn it into the declared result. No state is kept
 * between calls, so the page offset and the ids come from the caller.
 */
#include "service/item_photo_service.h"

#include "service/item_photo_ids.h"

namespace {

// Declared without a general body: a Photo type with no specialization below cannot be built,
// rather than falling back to some other kind's path.
template <class Photo> QString path(const char *action);

template <> QString path<PhotoPort>(const char *action)
{
    return QStringLiteral("/photo/port/") + QLatin1String(action);
}

template <> QString path<PhotoCombo>(const char *action)
{
    return QStringLiteral("/photo/combo/") + QLatin1String(action);
}

} // namespace

template <class Photo> QCoro::Task<QList<Photo>> ItemPhotoService<Photo>::getList(qint64 pid, qint64 offset)
{
    const Query query{
        {QStringLiteral("pid"), pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(path<Photo>("list"), query);
    co_return Reduce::list<Photo>(reply);
}

template <class Photo>
QCoro::Task<Result<Photo>> ItemPhotoService<Photo>::create(qint64 pid, QString key, QString name, qint64 size,
                                                           QString exif)
{
    const QJsonObject body{{QStringLiteral("pid"), pid},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("size"), size},
                           {QStringLiteral("exif"), exif}};
    const QJsonObject reply = co_await postData(path<Photo>("create"), body);
    co_return Reduce::envelope<Photo>(reply);
}

template <class Photo>
QCoro::Task<PhotoLookup<Photo>> ItemPhotoService<Photo>::findByKeys(qint64 pid, QSet<QString> keys, qint64 offset)
{
    // Not a coroutine itself: it hands on the task of findOnPage. List path and page size are
    // those of getList, so one offset means the same page in both.
    return PhotoLookups::findOnPage<Photo>(path<Photo>("list"), pid, std::move(keys), offset, kPageSize);
}

template <class Photo> QCoro::Task<bool> ItemPhotoService<Photo>::remove(qint64 pid, QList<qint64> ids)
{
    // The ids travel as one text, not a JSON array: 3, 7 and 12 become "3,7,12".
    const QJsonObject body{{QStringLiteral("pid"), pid}, {QStringLiteral("ids"), joinPhotoIds(ids)}};
    const QJsonObject reply = co_await postData(path<Photo>("remove"), body);
    co_return Reduce::success(reply);
}

template <class Photo> QCoro::Task<bool> ItemPhotoService<Photo>::reorder(qint64 pid, qint64 oldId, qint64 newId)
{
    const QJsonObject body{
        {QStringLiteral("pid"), pid}, {QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(path<Photo>("reorder"), body);
    co_return Reduce::flag(reply);
}

template <class Photo>
QCoro::Task<bool> ItemPhotoService<Photo>::reorderByName(qint64 pid) requires std::same_as<Photo, PhotoPort>
{
    const QJsonObject body{{QStringLiteral("pid"), pid}};
    // The action may hold a slash of its own: this gives "/photo/port/reorder/name".
    const QJsonObject reply = co_await postData(path<Photo>("reorder/name"), body);
    co_return Reduce::flag(reply);
}

template class ItemPhotoService<PhotoPort>;
// The requires clause leaves reorderByName out of this instantiation. The header declares both as
// extern, so a further kind needs its line here as well as its path.
template class ItemPhotoService<PhotoCombo>;
