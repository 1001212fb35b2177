/*
 * Turns a photo's EXIF values, time, count and pixel size into display texts and a landscape flag,
 * with no state kept between calls.
 */
#include "utils/photo_texts.h"

#include "utils/common_util.h"
#include "utils/date_format_util.h"

#include <QStringList>

namespace PhotoTexts {

QString exifTooltip(const QJsonObject &exif)
{
    const auto value = [&exif](const char *key) {
        const QJsonValue v = exif.value(QLatin1String(key));
        // Strings are taken as they are and numbers converted; other kinds, a missing key and an
        // empty string all end as the "未知" text.
        const QString text = v.isString() ? v.toString() : v.isDouble() ? v.toVariant().toString() : QString();
        return text.isEmpty() ? QStringLiteral("未知") : text;
    };
    return QStringLiteral("设备：") + value("Model") + QStringLiteral("\n快门：") + value("ExposureTime") +
           QStringLiteral("\n光圈：") + value("FNumber") + QStringLiteral("\nISO：") + value("ISOSpeedRatings");
}

QString time(qint64 ms)
{
    // In these pieces "mm" is the month and "nn" the minutes, unlike Qt's own format letters.
    return DateFormatUtil::formatSimple(ms, {QStringLiteral("yyyy"), QStringLiteral("-"), QStringLiteral("mm"),
                                             QStringLiteral("-"), QStringLiteral("dd"), QStringLiteral(" "),
                                             QStringLiteral("HH"), QStringLiteral(":"), QStringLiteral("nn")});
}

QString count(int n)
{
    return QString::number(n) + QStringLiteral("张");
}

bool isLandscape(const QString &url)
{
    const QStringList parts = CommonUtil::getSizeStr(url).split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    // "4000x3000" compares 3000 < 4000 and is landscape; a square photo is not.
    return parts.at(1).toInt() < parts.at(0).toInt();
}

} // namespace PhotoTexts
