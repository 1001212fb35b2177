#include "page/widget/common/picture_saver.h"

#include "controller/controller.h"
#include "imaging/imaging_pool.h"
#include "imaging/png_codec.h"
#include "page/widget/navigation/view_util.h"
#include "platform/file_dialogs.h"
#include "utils/save_name.h"

#include <QCoroFuture>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>
#include <QtConcurrent>

#include <cmath>

namespace PictureSaver {

namespace {

constexpr int kPngLevel = 6;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray encodePng(const QImage &picture)
{
    return PngCodec::encode(picture, kPngLevel);
}

} // namespace

qreal ratioFor(const QWidget *area)
{
    const qreal dpr = area && area->window() ? area->window()->devicePixelRatioF() : 1.0;
    return std::max(dpr, kMinRatio);
}

QImage render(QWidget *area, qreal ratio)
{
    const QSize logical = area->size();
    QImage image(QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    area->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QCoro::Task<bool> save(QPointer<QWidget> area, QString suggestedName, QString successText)
{
    if (!area)
        co_return false;
    const QImage picture = render(area, ratioFor(area));
    const QByteArray png = co_await QtConcurrent::run(&imagingPool(), encodePng, picture);
    if (!area)
        co_return false; // the card went while it was being encoded
    const std::optional<QString> path = co_await FileDialogs::saveFile(SaveName::sanitize(suggestedName), {}, area);
    if (!path)
        co_return false;
    bool written = false;
    if (!png.isEmpty())
        written = co_await QtConcurrent::run(&imagingPool(), writeFile, *path, png);
    if (area && Controller::isShown(area)) {
        if (written)
            ViewUtil::showInfoBar(area, {.title = successText, .severity = ViewUtil::Severity::Success});
        else
            ViewUtil::showInfoBar(area, {.title = QStringLiteral("保存失败")});
    }
    co_return written;
}

} // namespace PictureSaver
