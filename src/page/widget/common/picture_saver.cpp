/*
 * Saves a widget as a PNG file in a chain: paint it, encode the image on one pool, ask for a path,
 * write the bytes on another pool. save() drives the chain, and painting comes before its first
 * suspension because widgets may be painted on the UI thread alone. The area can be deleted while
 * the coroutine waits, so its QPointer is tested again before later use.
 */
#include "page/widget/common/picture_saver.h"

#include "controller/controller.h"
#include "imaging/png_codec.h"
#include "imaging/work_pools.h"
#include "page/widget/navigation/view_util.h"
#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace PictureSaver {

namespace {

constexpr int kPngLevel = 6;

const FileFilter kPng{QStringLiteral("png"), {QStringLiteral("png")}};

// The chosen file is replaced only by a complete picture.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // Discards the temporary file after a short write, so a file already at `path` stays as it
        // was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

qreal ratioFor(qreal devicePixelRatio)
{
    return std::max(devicePixelRatio, kMinRatio);
}

QImage render(QWidget *area, qreal ratio)
{
    if (!area || ratio <= 0)
        return {};
    // Rounds up so a partial pixel still has a place: 101 * 3.25 = 328.25 gives 329. The tiny
    // subtraction stops floating-point noise from adding a column, as when 1080.0000001 would
    // become 1081.
    const QSize pixels(int(std::ceil(area->width() * ratio - 1e-6)), int(std::ceil(area->height() * ratio - 1e-6)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    area->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

QByteArray encodePng(const QImage &picture)
{
    return PngCodec::encode(picture, kPngLevel);
}

QCoro::Task<bool> save(QPointer<QWidget> area, QString suggestedName, QString successText, QString failureText)
{
    if (!area)
        co_return false;
    const qreal dpr = area->window() ? area->window()->devicePixelRatioF() : area->devicePixelRatioF();
    const QImage picture = render(area, ratioFor(dpr));
    // Named, not temporaries in the co_await: g++ 12 frees their captures twice.
    QFuture<QByteArray> encoding = onPicturePool(&encodePng, picture);
    const QByteArray png = co_await encoding;
    if (!area)
        co_return false; // the card went while it was being encoded
    const std::optional<QString> path = co_await FileDialogs::saveFile(suggestedName, kPng, area);
    if (!path)
        co_return false;
    bool written = false;
    // No bytes means the encoding failed: `written` stays false, the failure text is shown, and
    // the chosen file is not replaced by an empty one.
    if (!png.isEmpty()) {
        QFuture<bool> writing = onFilePool(&writeFile, *path, png);
        written = co_await writing;
    }
    if (area && Controller::isShown(area)) {
        if (written)
            ViewUtil::showInfoBar(area, {.title = successText, .severity = ViewUtil::Severity::Success});
        else
            ViewUtil::showInfoBar(area, {.title = failureText});
    }
    co_return written;
}

} // namespace PictureSaver
