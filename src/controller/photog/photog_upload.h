#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

// The pictures of the profile and the business card go to the cloud store as
// soon as they are chosen: an upload token, the bytes (as they are, or
// re-encoded in a worker), then the stored key.
class HomeController;

namespace PhotogUpload {

inline const QString kAvatarPrefix = QStringLiteral("image/avatar/");
inline const QString kWxQrPrefix = QStringLiteral("image/wxqr/");
inline const QString kCardPrefix = QStringLiteral("image/card/");

// <prefix><photographer id>-<ms since the epoch>.<extension>. The extension
// is ".jpg" for re-encoded bytes; for a file sent as it is, its own name's
// extension lower-cased, and only jpg, jpeg or png (nothing otherwise). Only
// the file's name is read, never a folder of its path.
[[nodiscard]] std::optional<QString> objectKey(const QString &prefix, qint64 photogId, qint64 nowMs,
                                               const QString &file, bool reencoded);

struct Outcome
{
    std::optional<QString> key; // the stored key
    QString error;              // why not, for the user
};

inline const QString kNoToken = QStringLiteral("无法获取上传凭证");
inline const QString kUnsupported = QStringLiteral("请选择jpg、jpeg或png格式的图片");

// What an upload goes with: a token and the key `file` is stored under.
struct Ticket
{
    QString token;
    QString key;
    QString error; // why there is none, for the user: kNoToken, kUnsupported
};

// Asks for an upload token, then names `file` with objectKey() under `prefix`
// for the signed-in photographer of `home` as it is then.
QCoro::Task<Ticket> ticket(QString prefix, QPointer<HomeController> home, QString file, bool reencoded);

// Uploads `file` under `key` with `token`: as it is, or, with `maxPixels`,
// re-encoded as a JPEG within that many pixels in the imaging pool.
QCoro::Task<Outcome> upload(QString file, QString key, QString token, std::optional<qint64> maxPixels);

} // namespace PhotogUpload
