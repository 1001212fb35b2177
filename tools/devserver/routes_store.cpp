#include "dev_codes.h"
#include "dev_pictures.h"
#include "dev_server.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QUuid>

// The cloud store: form uploads kept in memory, and the picture host under
// "/img/" that serves them by key, or a generated placeholder for any other
// address, at the size the address names.
namespace {

struct StoreState
{
    QHash<QString, QByteArray> objects;               // key -> uploaded bytes
    QCache<QString, QByteArray> pictures{256 * 1024}; // rendered answers, cost in KiB
};

StoreState &state()
{
    static StoreState s;
    return s;
}

MiniHttp::Response jsonAnswer(int status, const QJsonObject &o)
{
    return {status, QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

MiniHttp::Response storeError(int status, const QString &message)
{
    return jsonAnswer(status, QJsonObject{{QStringLiteral("error"), message}});
}

// The store's content hash ("etag"): SHA-1 of the data, or of the SHA-1s of
// its 4 MiB blocks, URL-safe base64 with a one-byte prefix.
QString contentHash(const QByteArray &data)
{
    constexpr qsizetype kBlock = 4 * 1024 * 1024;
    QByteArray digest;
    if (data.size() <= kBlock) {
        digest = char(0x16) + QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    } else {
        QByteArray blocks;
        for (qsizetype at = 0; at < data.size(); at += kBlock)
            blocks += QCryptographicHash::hash(data.mid(at, kBlock), QCryptographicHash::Sha1);
        digest = char(0x96) + QCryptographicHash::hash(blocks, QCryptographicHash::Sha1);
    }
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding));
}

MiniHttp::Response upload(const MiniHttp::Request &request)
{
    if (request.method != "POST" || request.path != QLatin1String("/upload"))
        return storeError(405, QStringLiteral("only POST /upload"));
    QString token;
    QString key;
    std::optional<QByteArray> file;
    for (const MiniHttp::FormPart &part : MiniHttp::parseMultipart(request)) {
        if (part.name == "token")
            token = QString::fromUtf8(part.data);
        else if (part.name == "key")
            key = QString::fromUtf8(part.data);
        else if (part.name == "file")
            file = part.data;
    }
    if (token.isEmpty())
        return storeError(401, QStringLiteral("token not specified"));
    if (!file)
        return storeError(400, QStringLiteral("file not specified"));
    const QString hash = contentHash(*file);
    if (key.isEmpty())
        key = hash;
    const auto existing = state().objects.constFind(key);
    if (existing != state().objects.constEnd() && *existing != *file)
        return storeError(614, QStringLiteral("file exists"));
    state().objects.insert(key, *file);
    return jsonAnswer(200, QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("hash"), hash}});
}

QByteArray contentTypeOf(const QString &key, const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    if (bytes.startsWith("\xff\xd8"))
        return "image/jpeg";
    return key.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png" : "application/octet-stream";
}

// A stored upload, as it is or as a thumbnail.
MiniHttp::Response storedPicture(const QString &key, const QString &query)
{
    const QByteArray bytes = state().objects.value(key);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const QSize wanted = DevPictures::thumbnailSize(full, query);
    if (!full.isValid() || wanted == full)
        return {200, bytes, contentTypeOf(key, bytes)};
    reader.setScaledSize(wanted);
    const QImage image = reader.read();
    if (image.isNull())
        return {200, bytes, contentTypeOf(key, bytes)};
    return {200, DevPictures::encodeJpeg(image), "image/jpeg"};
}

MiniHttp::Response picture(const MiniHttp::Request &request)
{
    if (request.method != "GET")
        return storeError(405, QStringLiteral("only GET"));
    const QString key = request.path.mid(int(QStringLiteral("/img/").size()));
    const QString query = request.query.query(QUrl::FullyDecoded);
    if (state().objects.contains(key))
        return storedPicture(key, query);

    // The showcase layouts' previews are phone screens drawn in their layout.
    if (const QImage preview = DevPictures::templatePreview(key); !preview.isNull())
        return {200, DevPictures::encodeJpeg(preview), "image/jpeg", {{"Cache-Control", "public, max-age=86400"}}};
    // A WeChat QR code looks like one.
    if (key.startsWith(QLatin1String("image/wxqr/"))) {
        const QSize side = DevPictures::thumbnailSize(QSize(430, 430), query);
        return {200, DevPictures::encodeJpeg(DevCodes::codeImage(key, side.width()), 92), "image/jpeg"};
    }
    const QSize size = DevPictures::thumbnailSize(DevPictures::sizeFromAddress(request.path), query);
    if (DevPictures::isPhotoLike(key))
        return {200, DevPictures::photoLikeJpeg(key, size), "image/jpeg", {{"Cache-Control", "public, max-age=86400"}}};
    const QString cacheKey = QStringLiteral("%1|%2x%3").arg(key).arg(size.width()).arg(size.height());
    QByteArray jpeg;
    if (const QByteArray *cached = state().pictures.object(cacheKey)) {
        jpeg = *cached;
    } else {
        jpeg = DevPictures::encodeJpeg(DevPictures::placeholder(key, size));
        state().pictures.insert(cacheKey, new QByteArray(jpeg), jpeg.size() / 1024 + 1);
    }
    return {200, jpeg, "image/jpeg", {{"Cache-Control", "public, max-age=86400"}}};
}

} // namespace

DEV_ROUTES(store)
{
    // The upload token comes from routes_photo; the store accepts any non-empty token.
    server.rawPrefix(QStringLiteral("/upload"), &upload);
    server.rawPrefix(QStringLiteral("/img/"), &picture);
}
