#include "utils/add_service_price.h"

#include "utils/money.h"

#include <QStringList>

namespace {

const QLatin1Char kItemSeparator(',');
const QLatin1Char kPartSeparator('-');

// A stored single price in fen shown in yuan; text that is no number counts as 0.
QString singlePriceText(const QString &fenText)
{
    return fenToYuanText(fenTextToFen(fenText).value_or(0));
}

} // namespace

namespace AddServicePrice {

std::optional<ServicePackage> readPackage(const QString &item)
{
    const QStringList parts = item.trimmed().split(kPartSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    bool okBuy = false;
    bool okGift = false;
    bool okPrice = false;
    ServicePackage p;
    p.buyNum = parts.at(0).trimmed().toLongLong(&okBuy);
    p.giftNum = parts.at(1).trimmed().toLongLong(&okGift);
    p.price = parts.at(2).trimmed().toLongLong(&okPrice);
    if (!okBuy || !okGift || !okPrice)
        return std::nullopt;
    return p;
}

AddServiceOffer read(std::optional<qint64> type, const QString &text)
{
    AddServiceOffer offer;
    if (text.trimmed().isEmpty())
        return offer;
    if (type == 1) {
        offer.singlePrice = singlePriceText(text);
        return offer;
    }
    QStringList items = text.split(kItemSeparator, Qt::SkipEmptyParts);
    if (type != 2 && !items.isEmpty() && !items.first().contains(kPartSeparator))
        offer.singlePrice = singlePriceText(items.takeFirst());
    for (const QString &item : std::as_const(items)) {
        // Items that are not three integers were never written by this
        // program; they are left out rather than guessed at.
        if (const auto p = readPackage(item))
            offer.packages.append(*p);
    }
    return offer;
}

QString write(std::optional<qint64> singlePriceFen, const QList<ServicePackage> &packages)
{
    QStringList items;
    if (singlePriceFen)
        items << QString::number(*singlePriceFen) + QStringLiteral(".0");
    for (const ServicePackage &p : packages)
        items << QStringLiteral("%1-%2-%3").arg(p.buyNum).arg(p.giftNum).arg(p.price);
    return items.join(kItemSeparator);
}

} // namespace AddServicePrice
