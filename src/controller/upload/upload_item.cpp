/*
 * Supplies the stateless helpers around an upload: the text and colour shown for a status, the
 * status groups that scheduling asks about, the id and title taken from an owning record, and the
 * store key for a photo. The key is built from a prefix chosen by type, a fresh UUID, the
 * dimensions and a checked extension.
 */
#include "controller/upload/upload_item.h"

#include "model/combo.h"
#include "model/portfolio.h"
#include "model/project.h"

#include <QUuid>

namespace UploadStatusUtil {

QString getStatusDesc(UploadStatus status)
{
    switch (status) {
    case UploadStatus::wait:
        return QStringLiteral("排队中");
    case UploadStatus::compressing:
        return QStringLiteral("压缩中");
    case UploadStatus::uploading:
        return QStringLiteral("上传中");
    case UploadStatus::processing:
        return QStringLiteral("正在处理");
    case UploadStatus::success:
        return QStringLiteral("已完成");
    case UploadStatus::error:
        return QStringLiteral("网络异常");
    case UploadStatus::cancel:
        return QStringLiteral("已取消");
    case UploadStatus::confirming:
        return QStringLiteral("上传结果待确认");
    }
    // Reached only by a value outside the enum, which gives a null string.
    return {};
}

QColor getStatusColor(UploadStatus status)
{
    switch (status) {
    case UploadStatus::compressing:
    case UploadStatus::uploading:
    case UploadStatus::processing:
    case UploadStatus::confirming:
        return QColor(0xFF, 0xFF, 0xFF);
    case UploadStatus::error:
        return QColor::fromRgba(0xFFEB3030);
    case UploadStatus::wait:
    case UploadStatus::success:
    case UploadStatus::cancel:
        break;
    }
    // White at alpha 0x4D (77 of 255, about 30%), so waiting, finished and cancelled rows look
    // dimmed.
    return QColor(0xFF, 0xFF, 0xFF, 0x4D);
}

// Leaves out confirming: lookWhenDue holds back while this is true for an item of the same list,
// so a confirming item would block its own look-up.
bool isInFlight(UploadStatus status)
{
    return status == UploadStatus::compressing || status == UploadStatus::uploading ||
           status == UploadStatus::processing;
}

bool isUnfinished(UploadStatus status)
{
    return status == UploadStatus::wait || status == UploadStatus::confirming || isInFlight(status);
}

} // namespace UploadStatusUtil

UploadTarget UploadTarget::of(const Project &project)
{
    return {project.id, project.title};
}

UploadTarget UploadTarget::of(const Portfolio &portfolio)
{
    return {portfolio.id, portfolio.title};
}

UploadTarget UploadTarget::of(const Combo &combo)
{
    return {combo.id, combo.title};
}

namespace UploadKeys {

QString prefixOf(int type)
{
    switch (type) {
    case UploadItem::Final:
        return QStringLiteral("photo/final");
    case UploadItem::Port:
        return QStringLiteral("photo/port");
    case UploadItem::Combo:
        return QStringLiteral("photo/combo");
    default:
        return QStringLiteral("photo/draft");
    }
}

QString extensionOf(const QString &name, const QString &fallback)
{
    // Without a dot, lastIndexOf gives -1 and mid starts at 0; "photo." leaves an empty text and
    // so the fallback.
    const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (ext.isEmpty() || ext.size() > 5)
        return fallback;
    for (const QChar c : ext) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!ok)
            return fallback;
    }
    return ext;
}

QString makeKey(int type, int width, int height, const QString &name, const QString &fallbackExtension)
{
    // Each call gives a new key, so a retry of a stored photo must keep the item's existing one.
    const QString uuid = QUuid::createUuid().toString(QUuid::Id128);
    // Each later arg fills the lowest marker left, so the order matters: type 2, 800 by 600,
    // "a.JPG" ends as "photo/final/", the UUID, then "-800x600-.JPG".
    return QStringLiteral("%1/%2-%3x%4-.%5")
        .arg(prefixOf(type), uuid)
        .arg(width)
        .arg(height)
        .arg(extensionOf(name, fallbackExtension));
}

} // namespace UploadKeys
