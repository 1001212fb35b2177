#pragma once

#include "imaging/image_file.h"
#include "platform/upload_task.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

struct Combo;
struct Portfolio;
struct Project;

// Where an item of the upload queue stands.
enum class UploadStatus
{
    wait,
    compressing,
    uploading,
    processing,
    success,
    error,
    cancel,
    // Registered, but the answer was lost and the photo was not in the list
    // yet: looked for again once the registration can no longer be on its way.
    confirming
};

// Why an item failed: its row explains it.
enum class UploadFailure
{
    network,     // the photo did not reach the store, or the service, on the way
    unconfirmed, // registered, but whether the service took it could not be told
    unreadable,  // the file could not be read
    picture,     // the file is not a picture that can be prepared
    refused      // the service answered with a refusal (its message)
};

namespace UploadStatusUtil {
// "排队中", "压缩中", "上传中", "正在处理", "已完成", "网络异常", "已取消", "上传结果待确认".
[[nodiscard]] QString getStatusDesc(UploadStatus status);
[[nodiscard]] QColor getStatusColor(UploadStatus status);
// Compressing, uploading or registering: holds one of the five places.
[[nodiscard]] bool isInFlight(UploadStatus status);
// Waiting, in flight or its outcome still to be confirmed: on its way still.
[[nodiscard]] bool isUnfinished(UploadStatus status);
} // namespace UploadStatusUtil

// The record a photo goes to: the queue needs its id, the task centre its title.
struct UploadTarget
{
    qint64 id = 0;
    QString title;

    static UploadTarget of(const Project &project);
    static UploadTarget of(const Portfolio &portfolio);
    static UploadTarget of(const Combo &combo);
};

// One photo on its way to the cloud store. The queue owns it once added and
// changes it on the UI loop only; a running attempt keeps it alive by its
// shared handle after the photographer removed it.
struct UploadItem
{
    enum Type
    {
        Draft = 1,
        Final = 2,
        Port = 3,
        Combo = 4
    };

    int type = Draft;
    UploadTarget target;
    QString name; // the file's name: registered, and the key's extension
    QString file; // the photo on disk
    qint64 fileSize = 0;
    std::optional<qint64> uploadSize; // compressed length, once known
    int quality = 75;                 // 100 or more: uploaded unchanged
    qint64 maxPixels = 2'000'000;
    bool isCover = false;
    UploadStatus status = UploadStatus::wait;
    std::optional<QString> errorMsg;
    UploadFailure failure = UploadFailure::network; // when it failed
    std::optional<QString> key;
    UploadTaskPtr putController;
    // Its registration went out and the answer was lost: the service may
    // hold the photo. The values it was registered with (without the bytes,
    // which are in the store under `key`): a retry looks the photo up first
    // and registers it again only when it is not there, never uploads it again.
    std::optional<ImageFile> unconfirmed;
    // When, on the program's clock, that registration can no longer be on
    // its way to the service: a look before then that does not find the
    // photo proves nothing.
    qint64 settlesAtMs = 0;
    // A look at the list since then did not find it: the next attempt
    // registers it without looking again.
    bool seenAbsent = false;

    [[nodiscard]] bool isUnchanged() const { return quality >= 100; }
};
using UploadItemPtr = std::shared_ptr<UploadItem>;

namespace UploadKeys {

// "photo/draft" (type 1 and anything unknown), "photo/final", "photo/port", "photo/combo".
[[nodiscard]] QString prefixOf(int type);

// The text after the last "." of `name` as written (the whole name without a
// dot) when it is 1 to 5 ASCII letters or digits; otherwise `fallback`, the
// extension of the format actually sent.
[[nodiscard]] QString extensionOf(const QString &name, const QString &fallback);

// prefix "/" 32 hex digits of a random UUID "-" width "x" height "-." extension.
[[nodiscard]] QString makeKey(int type, int width, int height, const QString &name, const QString &fallbackExtension);

} // namespace UploadKeys
