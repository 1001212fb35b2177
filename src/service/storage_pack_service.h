#pragma once

#include "model/storage_pack.h"
#include "service/base_service.h"

#include <QList>

// Storage packs on sale and held, and their payment codes.
class StoragePackService final : public BaseService
{
public:
    static constexpr int kMyPackLimit = 100; // the first hundred held packs

    static QCoro::Task<QList<StoragePack>> getList();
    // The packs on sale, or nothing when they could not be had: for the
    // buying dialog, which says so rather than stay blank.
    static QCoro::Task<std::optional<RecordList<StoragePack>>> readList();
    static QCoro::Task<RecordList<MyStoragePack>> getMyList();
    // The same list, or nothing when the reply carries none: for a caller
    // that must tell "holds no pack" from "could not tell".
    static QCoro::Task<std::optional<RecordList<MyStoragePack>>> readMyList();
    // Whatever the reply's code; nothing without data.
    static QCoro::Task<std::optional<MyStoragePack>> getInfo(qint64 myPackId);
    // The text the buying dialog draws as a QR code.
    static QCoro::Task<std::optional<QString>> getPayCode(qint64 storageId);
    static QCoro::Task<std::optional<QString>> getRenewalPayCode(qint64 myPackId);
    static QCoro::Task<bool> remove(qint64 myPackId);
};
