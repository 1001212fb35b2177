#pragma once

#include "service/base_service.h"

#include <QJsonArray>
#include <QUrl>

#include <optional>

// Where a search for an uploaded photo stands after a page of the list.
enum class PhotoLookState
{
    Found,
    Absent,  // the list ended without it
    Further, // not on this page; the list goes on at `nextOffset`
    Unknown  // the page could not be read: the photo may be there or not
};

// One page of a search for an uploaded photo among the photos the service
// lists for its project, portfolio or package. (The upload queue holds the
// photo of any kind as a QVariant.)
template <class Photo> struct PhotoLookup
{
    using State = PhotoLookState;
    State state = State::Unknown;
    std::optional<Photo> photo; // when found and readable
    qint64 nextOffset = 0;

    [[nodiscard]] bool found() const { return state == State::Found; }
};

namespace PhotoLookups {

// A photo's address is the object key under the picture host (a thumbnail's
// query may follow it). The key holds a random UUID: no other photo has it.
inline bool addressHoldsKey(const QString &url, const QString &key)
{
    if (key.isEmpty())
        return false;
    const QString path = QUrl(url).path();
    return path == key || path.endsWith(QLatin1Char('/') + key);
}

// The page of the list at `path` ("pid", "offset", "limit") from `offset`,
// searched for a photo stored under `key`.
template <class Photo>
QCoro::Task<PhotoLookup<Photo>> findOnPage(QString path, qint64 pid, QString key, qint64 offset, qint64 pageSize)
{
    using State = typename PhotoLookup<Photo>::State;
    const BaseService::Query query{
        {QStringLiteral("pid"), pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), pageSize}};
    const QJsonObject reply = co_await BaseService::getData(path, query);
    const Result<QJsonValue> page = Reduce::envelope<QJsonValue>(reply);
    const QJsonValue data = page.data.value_or(QJsonValue());
    if (!page.isOk() || !(data.isArray() || data.isNull()))
        co_return PhotoLookup<Photo>{State::Unknown, std::nullopt};
    // Counted as sent, readable or not: a short page is the list's end.
    const QJsonArray list = data.toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject photo = entry.toObject();
        if (addressHoldsKey(photo.value(QLatin1String("url")).toString(), key))
            co_return PhotoLookup<Photo>{State::Found, Photo::fromJson(photo)};
    }
    if (list.size() < pageSize)
        co_return PhotoLookup<Photo>{State::Absent, std::nullopt};
    co_return PhotoLookup<Photo>{State::Further, std::nullopt, offset + list.size()};
}

} // namespace PhotoLookups
