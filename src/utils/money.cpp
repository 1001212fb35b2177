/*
 * Converts between decimal text and whole fen using integers only. Both parsers share
 * scaledDecimal and differ in the shift: 2 for yuan, 0 for text already in fen. In the other
 * direction, fenToYuanShort trims what fenToYuanText writes.
 */
#include "utils/money.h"

namespace {

// More digits than this could overflow qint64 once shifted.
constexpr int kMaxDigits = 17;

bool allDigits(QStringView s)
{
    // An empty part passes, which is what lets "5." and ".5" through; the caller rejects a text
    // where both parts are empty.
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The decimal text times 10^shift, rounded half up to an integer.
std::optional<qint64> scaledDecimal(const QString &text, int shift)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0 && t.indexOf(QLatin1Char('.'), point + 1) >= 0)
        return std::nullopt;
    QStringView whole = point >= 0 ? QStringView(t).left(point) : QStringView(t);
    const QStringView fraction = point >= 0 ? QStringView(t).mid(point + 1) : QStringView();
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // Leading zeros go first so they don't count towards the digit limit; one digit is kept.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole = whole.mid(1);
    if (whole.size() + shift > kMaxDigits)
        return std::nullopt;

    qint64 value = 0;
    for (const QChar c : whole)
        value = value * 10 + (c.unicode() - '0');
    // Missing decimals count as 0: "19.9" with shift 2 goes 19, 199, 1990.
    for (int i = 0; i < shift; ++i)
        value = value * 10 + (i < fraction.size() ? fraction.at(i).unicode() - '0' : 0);
    // Only the first dropped digit decides: "0.005" becomes 1, "0.0049" stays 0.
    if (fraction.size() > shift && fraction.at(shift) >= QLatin1Char('5'))
        ++value;
    return value;
}

} // namespace

std::optional<qint64> yuanToFen(const QString &yuan)
{
    return scaledDecimal(yuan, 2);
}

std::optional<qint64> fenTextToFen(const QString &fen)
{
    return scaledDecimal(fen, 0);
}

QString fenToYuanText(qint64 fen)
{
    const bool negative = fen < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString fenToYuanShort(qint64 fen)
{
    QString text = fenToYuanText(fen);
    // The point stops this loop before it reaches zeros of the whole part: "100.00" becomes "100."
    // and then "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
