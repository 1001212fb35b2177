#include "utils/common_util.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

constexpr double kKbPerGb = 1024.0 * 1024.0;
constexpr double kBytesPerMb = 1024.0 * 1024.0;
// Below this many GB (or MB for files) a size is written in the smaller unit.
constexpr double kLargerUnitFrom = 0.9;
const QString kThumbQuery = QStringLiteral("?imageView2/2/w/");
const QString kDefaultSize = QStringLiteral("720x720");
constexpr double kMaxAspect = 100;

// The shortest decimal text that reads back as the same double; whole numbers
// keep ".0", and very large or very small magnitudes use an exponent ("1e+21"),
// so every figure is written the same way on every screen.
QString shortestDecimal(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double mag = std::fabs(v);
    if (mag != 0.0 && (mag < 1e-6 || mag >= 1e21)) {
        QString s = QString::number(v, 'e', QLocale::FloatingPointShortest);
        // Qt pads the exponent to two digits ("1e-07"); a plain exponent reads better.
        const qsizetype e = s.indexOf(u'e');
        qsizetype digits = e + 2;
        while (digits < s.size() - 1 && s.at(digits) == u'0')
            s.remove(digits, 1);
        return s;
    }
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

// Cuts (never rounds) the text after two digits behind the point.
QString cutTwoDecimals(const QString &s)
{
    const qsizetype point = s.indexOf(u'.');
    return point < 0 ? s : s.left(point + 3);
}

} // namespace

namespace CommonUtil {

QString scaleImage(const QString &url, double width)
{
    const qint64 w = std::isfinite(width) ? static_cast<qint64>(std::trunc(width)) : 0;
    return url + kThumbQuery + QString::number(w);
}

QString getStorageSize(qint64 kb)
{
    const double g = static_cast<double>(kb) / 1024.0 / 1024.0;
    double value = g;
    QString unit = QStringLiteral("GB");
    if (g < kLargerUnitFrom) {
        value = g * 1024.0;
        unit = QStringLiteral("MB");
    } else if (g >= 1024.0) {
        value = g / 1024.0;
        unit = QStringLiteral("TB");
    }
    return cutTwoDecimals(shortestDecimal(value)) + unit;
}

QString getFileSize(qint64 bytes)
{
    const double m = static_cast<double>(bytes) / kBytesPerMb;
    if (m >= kLargerUnitFrom)
        return QString::number(m, 'f', 2) + QStringLiteral("MB");
    return QString::number(static_cast<qint64>(std::trunc(m * 1024.0))) + QStringLiteral("KB");
}

QString formatPrice(double yuan)
{
    QString s = shortestDecimal(yuan);
    const qsizetype point = s.indexOf(u'.');
    if (point < 0 || s.contains(u'e'))
        return s;
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString formatMobile(const QString &mobile)
{
    QStringList groups;
    qsizetype at = 0;
    for (const qsizetype len : {3, 4, 4}) {
        if (at >= mobile.size())
            break;
        groups << mobile.mid(at, len);
        at += len;
    }
    if (at < mobile.size())
        groups << mobile.mid(at);
    return groups.join(u' ');
}

QString formatStarMobile(const QString &mobile)
{
    // Only ever given 11 characters; a shorter text shows what it has, never more.
    return mobile.left(3) + QStringLiteral("****") + mobile.mid(7, 4);
}

QString getSizeStr(const QString &url)
{
    const QStringList parts = url.split(u'-');
    return parts.size() >= 2 ? parts.at(parts.size() - 2) : kDefaultSize;
}

double getPhotoHeight(const QString &url, double width)
{
    const QStringList wh = getSizeStr(url).split(u'x');
    bool okW = false;
    bool okH = false;
    const qint64 w = wh.first().toLongLong(&okW);
    const qint64 h = wh.last().toLongLong(&okH);
    // Every key the program writes carries a size; anything else is shown square
    // rather than collapsed or divided by zero.
    if (wh.size() < 2 || !okW || !okH || w <= 0 || h <= 0)
        return width;
    // The key comes back in a reply: a size no photo has ("1x9223372036854775807")
    // is held to a strip a hundred times as long as it is wide, so the heights
    // the views narrow to int, and add up, stay within what int holds.
    const double aspect = static_cast<double>(h) / static_cast<double>(w);
    if (aspect > kMaxAspect)
        return width * kMaxAspect;
    if (aspect < 1 / kMaxAspect)
        return width / kMaxAspect;
    return static_cast<double>(h) * width / static_cast<double>(w);
}

bool isValidJpgFile(const QString &fileName)
{
    if (fileName.startsWith(u'.'))
        return false;
    const QString ext = fileName.mid(fileName.lastIndexOf(u'.') + 1).toLower();
    return ext == u"jpg" || ext == u"jpeg" || ext == u"png";
}

} // namespace CommonUtil
