#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// An offer of extra photos: bought, given free, and its price in fen.
struct ServicePackage
{
    qint64 buyNum = 1;
    qint64 giftNum = 1;
    qint64 price = 0; // fen

    friend bool operator==(const ServicePackage &, const ServicePackage &) = default;
};

// What the settings show of a stored extra-photo offer.
Q_DECLARE_METATYPE(ServicePackage)

struct AddServiceOffer
{
    QString singlePrice; // yuan with two decimals; empty when there is none
    QList<ServicePackage> packages;
};

// The stored text of the extra-photo prices ("addServicePrice") by its type
// ("addServiceType"): 1 one price per photo in fen, 2 packages "buy-gift-fen"
// joined by ",", 3 (or any other) packages optionally led by the single price,
// which is the first item when it holds no "-".
namespace AddServicePrice {

// The type this program always writes.
inline constexpr qint64 kMixedType = 3;

[[nodiscard]] AddServiceOffer read(std::optional<qint64> type, const QString &text);

// The mixed form: the single price (whole fen, written with ".0") first when
// given, then the packages in order, joined by ",". 1999 fen and one package
// of 10 + 2 for 8800 fen give "1999.0,10-2-8800".
[[nodiscard]] QString write(std::optional<qint64> singlePriceFen, const QList<ServicePackage> &packages);

// "10-2-8800"; nothing unless it is three integers joined by "-".
[[nodiscard]] std::optional<ServicePackage> readPackage(const QString &item);

} // namespace AddServicePrice
