/*
 * Formats wallet amounts, rates and labels, and masks names and accounts. Masking works on whole
 * code points and puts in a fixed number of asterisks, so the result does not show how long the
 * hidden part is.
 */
#include "utils/wallet_text.h"

#include "utils/money.h"

#include <QList>

namespace {

// Whole characters, so a name outside the basic plane is never cut in half.
QList<uint> codePoints(const QString &s)
{
    return s.toUcs4();
}

QString fromCodePoints(const QList<uint> &points)
{
    // uint and char32_t have the same width here, so the list is read in place.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

} // namespace

namespace WalletText {

QString money(qint64 fen)
{
    return fenToYuanShort(fen);
}

QString feeRate(qint64 tenths)
{
    const bool negative = tenths < 0;
    // The sign is split off first because -5 / 10 is 0 and would lose it: -5 gives "-0.5%".
    // Subtracting as unsigned also covers the lowest qint64, which has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(tenths) : quint64(tenths);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10) + QLatin1Char('.') +
           QString::number(magnitude % 10) + QLatin1Char('%');
}

QString orderType(qint64 type)
{
    switch (type) {
    case 1:
        return QStringLiteral("加片收入");
    case 2:
        return QStringLiteral("底片下载收入");
    case 3:
        return QStringLiteral("精修片下载收入");
    default:
        return {};
    }
}

QString withdrawStatus(qint64 statusWithdraw)
{
    return statusWithdraw != 0 ? QStringLiteral("已收账") : QStringLiteral("待收账");
}

QString maskName(const QString &name)
{
    const QList<uint> points = codePoints(name);
    if (points.isEmpty())
        return {};
    return fromCodePoints({points.first()}) + QLatin1Char('*') + fromCodePoints({points.last()});
}

QString maskAccount(const QString &account)
{
    const QList<uint> points = codePoints(account);
    const qsizetype n = points.size();
    if (n == 0)
        return {};
    // This position counts UTF-16 units, so it is used with `account` and not with `points`. A
    // text that starts with its only "@" falls through to the length rules.
    const qsizetype at = account.lastIndexOf(QLatin1Char('@'));
    if (at > 0)
        return fromCodePoints({points.first()}) + QStringLiteral("***") + account.mid(at);
    // More than seven characters are needed so that the first three and last four leave at least
    // one hidden.
    if (n > 7)
        return fromCodePoints(points.first(3)) + QStringLiteral("****") + fromCodePoints(points.last(4));
    if (n > 2)
        return fromCodePoints({points.first()}) + QStringLiteral("***") + fromCodePoints({points.last()});
    return fromCodePoints({points.first()}) + QLatin1Char('*');
}

QString payWayName(int payWay)
{
    // Every value other than kPayWayAli reads as "微信", 0 included.
    return payWay == kPayWayAli ? QStringLiteral("支付宝") : QStringLiteral("微信");
}

} // namespace WalletText
