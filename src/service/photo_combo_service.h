#pragma once

#include "model/item_photo.h"
#include "service/base_service.h"
#include "service/photo_lookup.h"

#include <QList>
#include <QSet>

// Photos of a package (packages have no reorder by name).
class PhotoComboService final : public BaseService
{
public:
    static constexpr int kPageSize = 50;

    static QCoro::Task<QList<PhotoCombo>> getList(qint64 pid, qint64 offset);
    static QCoro::Task<Result<PhotoCombo>> create(qint64 pid, QString key, QString name, qint64 size, QString exif);
    // One page, from `offset`, of a search for the photos stored under `keys`
    // (registrations whose answers were lost may have been made).
    static QCoro::Task<PhotoLookup<PhotoCombo>> findByKeys(qint64 pid, QSet<QString> keys, qint64 offset);
    static QCoro::Task<bool> remove(qint64 pid, QList<qint64> ids);
    static QCoro::Task<bool> reorder(qint64 pid, qint64 oldId, qint64 newId);
};
