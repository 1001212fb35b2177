/*
 * Turns a package record into the values the settings page edits, and those back into the form the
 * service takes. Prices are typed in yuan but stored as whole fen, so priceFen() reads the digits
 * itself and no floating point is involved. problemOf() judges one box and problems() collects the
 * failures of all required ones. The price is the one box that can make toSettingForm() give
 * nothing.
 */
#include "controller/combo/combo_form.h"

#include "service/combo_service.h"
#include "utils/money.h"

#include <limits>

ComboForm ComboForm::from(const Combo &combo)
{
    ComboForm f;
    f.title = combo.title;
    // 0 stands for no category, the same id as the first entry of the page's category list.
    f.catId = combo.category ? combo.category->id : 0;
    f.priceText = fenToYuanShort(combo.price);
    f.status = combo.status;
    f.duration = durationOf(combo);
    f.draftCountText = QString::number(combo.draftCount);
    f.draftFree = combo.draftFree;
    f.finalCountText = QString::number(combo.finalCount);
    f.isOfferClothing = combo.isOfferClothing;
    f.clothingNum = combo.clothingNum;
    f.isOfferMake = combo.isOfferMake;
    f.isOfferAlbum = combo.isOfferAlbum;
    f.address = combo.address.value_or(QString());
    f.desc = combo.desc.value_or(QString());
    f.tips = combo.tips.value_or(QString());
    f.isPublic = combo.isPublic;
    // Only the switch follows the stored picture; watermark and watermarkFile keep their defaults
    // until an upload fills them.
    f.markCheck = combo.watermark.has_value();
    f.watermarkType = int(combo.watermarkType);
    f.watermarkOpacity = int(combo.watermarkOpacity);
    return f;
}

// A stored duration text wins, even an empty one, over the number of hours; with no text and a
// time of 3 the box shows "3小时", and with neither it is empty.
QString ComboForm::durationOf(const Combo &combo)
{
    if (combo.duration)
        return *combo.duration;
    if (combo.time)
        return QString::number(*combo.time) + QStringLiteral("小时");
    return {};
}

// Parses yuan into fen, or gives nullopt for anything but digits and at most one point, so signs,
// separators and inner spaces are refused. "12.34" gives 12 * 100 + 34 = 1234, and ".5" gives 50.
std::optional<qint64> ComboForm::priceFen(const QString &text)
{
    const QString t = text.trimmed();
    qint64 yuan = 0;
    qint64 fraction = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 1000;
    for (const QChar c : t) {
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits = true;
        const int d = c.unicode() - '0';
        if (!point) {
            if (yuan > kMax)
                return std::nullopt;
            yuan = yuan * 10 + d;
        } else if (decimals < 2) {
            // Digits after the second decimal must still be digits but are dropped without
            // rounding: "9.999" gives 999.
            fraction = fraction * 10 + d;
            ++decimals;
        }
    }
    // Catches an empty text and a lone point, which pass the loop without an error.
    if (!digits)
        return std::nullopt;
    // A single decimal counts tenths: "12.5" leaves 5 here, which becomes 50, for 1250 fen in all.
    if (decimals == 1)
        fraction *= 10;
    return yuan * 100 + fraction;
}

QString ComboForm::problemOf(const QString &field, const QString &text)
{
    const bool blank = text.trimmed().isEmpty();
    if (field == QLatin1String("title"))
        return blank ? QStringLiteral("输入套系名称") : QString();
    if (field == QLatin1String("price")) {
        // Tested before parsing, because priceFen() also fails on a blank text and the user would
        // get the message for a malformed price.
        if (blank)
            return QStringLiteral("输入套系价格");
        return priceFen(text) ? QString() : QStringLiteral("请输入正确的价格");
    }
    if (field == QLatin1String("duration"))
        return blank ? QStringLiteral("输入拍摄时长") : QString();
    if (field == QLatin1String("draftCount"))
        return blank ? QStringLiteral("输入底片数量") : QString();
    if (field == QLatin1String("finalCount"))
        return blank ? QStringLiteral("输入精修数量") : QString();
    return {};
}

// Maps the name of each failing box to its message; an empty map means the form may be saved. The
// price is judged by the same priceFen() as in toSettingForm(), so whenever that one gives
// nothing, save() finds a message under "price".
QMap<QString, QString> ComboForm::problems() const
{
    QMap<QString, QString> out;
    const std::pair<QString, QString> boxes[] = {
        {QStringLiteral("title"), title},
        {QStringLiteral("price"), priceText},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("draftCount"), draftCountText},
        {QStringLiteral("finalCount"), finalCountText},
    };
    for (const auto &[field, text] : boxes) {
        const QString problem = problemOf(field, text);
        if (!problem.isEmpty())
            out.insert(field, problem);
    }
    return out;
}

std::optional<ComboSettingForm> ComboForm::toSettingForm(qint64 id) const
{
    const std::optional<qint64> fen = priceFen(priceText);
    if (!fen)
        return std::nullopt;
    ComboSettingForm s;
    s.id = id;
    s.title = title;
    s.watermarkCheck = markCheck;
    s.isPublic = isPublic;
    s.categoryId = catId;
    s.price = *fen;
    s.duration = duration;
    s.draftCount = draftCountText.toLongLong();
    s.draftFree = draftFree;
    s.finalCount = finalCountText.toLongLong();
    s.isOfferClothing = isOfferClothing;
    s.isOfferMake = isOfferMake;
    s.isOfferAlbum = isOfferAlbum;
    s.status = status;
    s.clothingNum = clothingNum;
    s.watermarkType = watermarkType;
    s.watermarkOpacity = watermarkOpacity;
    // Taken from the form, not from the record, so it carries a key only if an upload put one
    // there.
    s.watermark = watermark;
    s.address = address;
    s.desc = desc;
    s.tips = tips;
    return s;
}

void ComboForm::typeClothing(const QString &text)
{
    // Typing "0" means no clothing is offered: the flag drops and the number is cleared rather
    // than stored as 0. An empty box clears the number but leaves the flag alone, and "12" sets
    // the number to 12, also without touching the flag.
    if (text == QLatin1String("0")) {
        isOfferClothing = 0;
        clothingNum.reset();
        return;
    }
    if (text.isEmpty())
        clothingNum.reset();
    else
        clothingNum = text.toLongLong();
}
