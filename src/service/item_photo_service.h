#pragma once

#include "model/item_photo.h"
#include "service/base_service.h"
#include "service/photo_lookup.h"

#include <QList>
#include <QSet>

#include <concepts>

// The photos of a portfolio (PhotoPort, under "/photo/port") or of a package
// (PhotoCombo, under "/photo/combo"): one set of requests, the kind's path
// before each.
template <class Photo> class ItemPhotoService final : public BaseService
{
public:
    static constexpr int kPageSize = 50;

    static QCoro::Task<QList<Photo>> getList(qint64 pid, qint64 offset);
    // Registers an uploaded photo: its object key, file name, bytes and EXIF values as JSON text.
    static QCoro::Task<Result<Photo>> create(qint64 pid, QString key, QString name, qint64 size, QString exif);
    // One page, from `offset`, of a search for the photos stored under `keys`
    // (registrations whose answers were lost may have been made).
    static QCoro::Task<PhotoLookup<Photo>> findByKeys(qint64 pid, QSet<QString> keys, qint64 offset);
    static QCoro::Task<bool> remove(qint64 pid, QList<qint64> ids);
    static QCoro::Task<bool> reorder(qint64 pid, qint64 oldId, qint64 newId);
    // Packages have no reorder by name.
    static QCoro::Task<bool> reorderByName(qint64 pid) requires std::same_as<Photo, PhotoPort>;
};

using PhotoPortService = ItemPhotoService<PhotoPort>;
using PhotoComboService = ItemPhotoService<PhotoCombo>;

extern template class ItemPhotoService<PhotoPort>;
extern template class ItemPhotoService<PhotoCombo>;
