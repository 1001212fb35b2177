#pragma once

#include "model/photo_final.h"
#include "service/base_service.h"
#include "service/photo_lookup.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The retouched finals of a project. `remove` answers "0102" or "0103" like
// the drafts' deletion.
class PhotoFinalService final : public BaseService
{
public:
    static constexpr int kPageSize = 50;

    static QCoro::Task<QList<PhotoFinal>> getList(qint64 pid, qint64 offset);
    // The same page, nothing when the request failed.
    static QCoro::Task<std::optional<RecordList<PhotoFinal>>> getPage(qint64 pid, qint64 offset);
    static QCoro::Task<Result<PhotoFinal>> create(qint64 pid, QString key, QString name, qint64 size, QJsonObject exif,
                                                  std::optional<qint64> shootingTime = std::nullopt);
    // One page, from `offset`, of a search for the photos stored under `keys`
    // (registrations whose answers were lost may have been made).
    static QCoro::Task<PhotoLookup<PhotoFinal>> findByKeys(qint64 pid, QSet<QString> keys, qint64 offset);
    static QCoro::Task<Result<bool>> remove(qint64 pid, QList<qint64> ids);
};
