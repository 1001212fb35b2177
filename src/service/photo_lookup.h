#pragma once

#include "service/base_service.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <optional>

// Where a search for uploaded photos stands after a page of the list.
enum class PhotoLookState
{
    Absent,  // the list ended: a key not found by now is not there
    Further, // the list goes on at `nextOffset`
    Unknown  // the page could not be read: a key not found may be there or not
};

// One page of a search for uploaded photos, by the keys they were stored
// under, among the photos the service lists for their project, portfolio or
// package. (The upload queue holds the photo of any kind as a QVariant.)
template <class Photo> struct PhotoLookup
{
    using State = PhotoLookState;
    State state = State::Unknown;
    // The keys found on the page, with the photo when it could be read.
    QHash<QString, std::optional<Photo>> found;
    qint64 nextOffset = 0;
};

namespace PhotoLookups {

// A photo's address is the object key under the picture host (a thumbnail's
// query may follow it): the key is its path, or the part of it after one of
// its "/". The key holds a random UUID: no other photo has it.
inline std::optional<QString> keyAmong(const QString &url, const QSet<QString> &keys)
{
    const QString path = QUrl(url).path();
    if (keys.contains(path))
        return path;
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString tail = path.mid(slash + 1);
        if (!tail.isEmpty() && keys.contains(tail))
            return tail;
    }
    return std::nullopt;
}

// The page of the list at `path` ("pid", "offset", "limit") from `offset`,
// searched for the photos stored under `keys`.
template <class Photo>
QCoro::Task<PhotoLookup<Photo>> findOnPage(QString path, qint64 pid, QSet<QString> keys, qint64 offset, qint64 pageSize)
{
    using State = typename PhotoLookup<Photo>::State;
    const BaseService::Query query{
        {QStringLiteral("pid"), pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), pageSize}};
    const QJsonObject reply = co_await BaseService::getData(path, query);
    const Result<QJsonValue> page = Reduce::envelope<QJsonValue>(reply);
    const QJsonValue data = page.data.value_or(QJsonValue());
    PhotoLookup<Photo> out;
    if (!page.isOk() || !(data.isArray() || data.isNull()))
        co_return out;
    // Counted as sent, readable or not: a short page is the list's end.
    const QJsonArray list = data.toArray();
    keys.remove(QString());
    for (const QJsonValue &entry : list) {
        const QJsonObject photo = entry.toObject();
        if (const std::optional<QString> key = keyAmong(photo.value(QLatin1String("url")).toString(), keys))
            out.found.insert(*key, Photo::fromJson(photo));
    }
    out.state = list.size() < pageSize ? State::Absent : State::Further;
    out.nextOffset = offset + list.size();
    co_return out;
}

} // namespace PhotoLookups
