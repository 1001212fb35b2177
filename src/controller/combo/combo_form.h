#pragma once

#include "model/combo.h"

#include <QMap>
#include <QString>

#include <optional>

struct ComboSettingForm; // the save's body, known to the service and the controller

// The editable settings of a package as its form holds them: the texts of
// the boxes as typed, the switches and choices, and the watermark.
struct ComboForm
{
    static constexpr int kDefaultWatermarkType = 1;
    static constexpr int kDefaultWatermarkOpacity = 30;

    QString title;
    qint64 catId = 0; // 0: no category
    QString priceText;
    qint64 status = 0;
    QString duration;
    QString draftCountText;
    qint64 draftFree = 0;
    QString finalCountText;
    qint64 isOfferClothing = 0;
    std::optional<qint64> clothingNum;
    qint64 isOfferMake = 0;
    qint64 isOfferAlbum = 0;
    QString address;
    QString desc;
    QString tips;
    qint64 isPublic = 0;
    bool markCheck = false;
    int watermarkType = kDefaultWatermarkType;
    int watermarkOpacity = kDefaultWatermarkOpacity;
    QString watermarkFile;            // the picture uploaded since the last load
    std::optional<QString> watermark; // its key

    // The form of a stored package.
    static ComboForm from(const Combo &combo);

    // The shooting duration a package shows: its own text, else its hours
    // followed by "小时", else nothing.
    [[nodiscard]] static QString durationOf(const Combo &combo);

    // Yuan text to fen, exactly on its decimal digits; digits past the second
    // decimal are dropped ("1.999" -> 199). Nothing for a text that is no
    // decimal number ("", ".", "1..5", "-1", "1e3") or too large.
    [[nodiscard]] static std::optional<qint64> priceFen(const QString &text);

    // What blocks a save, by field ("title", "price", "duration",
    // "draftCount", "finalCount"): the message to show under the box.
    [[nodiscard]] QMap<QString, QString> problems() const;
    [[nodiscard]] static QString problemOf(const QString &field, const QString &text);

    // The save's body for package `id`; nothing while a problem is left.
    [[nodiscard]] std::optional<ComboSettingForm> toSettingForm(qint64 id) const;

    // Radio pairs: pressing the selected button selects the other one.
    [[nodiscard]] static qint64 pressed(qint64 current, qint64 button)
    {
        return current == button ? 1 - button : button;
    }
    // The clothing count box: "0" turns clothing off and forgets the count.
    void typeClothing(const QString &text);
};
