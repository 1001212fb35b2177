#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class Controller;

// The upload of a watermark picture to the cloud store, shared by the project
// settings, the portfolio and package settings and the global presets.
namespace WatermarkUpload {

inline constexpr qint64 kMaxKb = 200; // counted in thousands of bytes

// A picture of this many bytes is refused (200 KB or more).
[[nodiscard]] inline bool tooLarge(qint64 bytes)
{
    return bytes / 1000 >= kMaxKb;
}

// The key's extension: from the file name alone, lower-cased (or as written
// when `keepCase`), and only a picture the store takes (jpg, jpeg, png, in
// any case); nothing for anything else.
[[nodiscard]] std::optional<QString> extensionOf(const QString &file, bool keepCase = false);

// "image/watermark/" + `owner` + time + "-" + W "x" H + "-." + extension.
// `owner` carries its own separator ("123-<hex>-", "combo-123-<hex>-", "combo-7-").
[[nodiscard]] QString objectKey(const QString &owner, qint64 ms, QSize size, const QString &extension);

// An owner part that no other photographer or upload shares: the
// photographer's id and a random part ("<photogId>-<hex>-").
[[nodiscard]] QString photographerOwner();

// Uploads `file` for `controller`, its key starting with `owner`: shows the
// loading ring over the controller's view for as long as it runs, checks the
// extension and the size (before reading more than the limit), reads the
// picture's size from its headers on a worker and sends it. The stored key,
// or nothing on any failure, which closes the ring and shows "水印上传失败"
// with the reason while the view is on screen. Nothing once the controller
// is closed or gone.
// The project settings keep the extension's case as written (`keepCase`).
QCoro::Task<std::optional<QString>> upload(QPointer<Controller> controller, QString file, QString owner,
                                           bool keepCase = false);

} // namespace WatermarkUpload
