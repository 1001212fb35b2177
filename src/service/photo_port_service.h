#pragma once

#include "model/item_photo.h"
#include "service/base_service.h"
#include "service/photo_lookup.h"

#include <QList>
#include <QSet>

// Photos of a portfolio.
class PhotoPortService final : public BaseService
{
public:
    static constexpr int kPageSize = 50;

    static QCoro::Task<QList<PhotoPort>> getList(qint64 pid, qint64 offset);
    // Registers an uploaded photo: its object key, file name, bytes and EXIF values as JSON text.
    static QCoro::Task<Result<PhotoPort>> create(qint64 pid, QString key, QString name, qint64 size, QString exif);
    // One page, from `offset`, of a search for the photos stored under `keys`
    // (registrations whose answers were lost may have been made).
    static QCoro::Task<PhotoLookup<PhotoPort>> findByKeys(qint64 pid, QSet<QString> keys, qint64 offset);
    static QCoro::Task<bool> remove(qint64 pid, QList<qint64> ids);
    static QCoro::Task<bool> reorder(qint64 pid, qint64 oldId, qint64 newId);
    static QCoro::Task<bool> reorderByName(qint64 pid);
};
