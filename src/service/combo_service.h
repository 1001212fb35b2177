#pragma once

#include "service/catalog_service.h"
#include "service/watermark_preset_form.h"

#include <QList>

// The body of a package's settings save. Price in fen.
struct ComboSettingForm
{
    qint64 id = 0;
    QString title;
    bool watermarkCheck = false;
    qint64 isPublic = 0;
    qint64 categoryId = 0; // 0 for none
    qint64 price = 0;
    QString duration;
    qint64 draftCount = 0;
    qint64 draftFree = 0;
    qint64 finalCount = 0;
    qint64 isOfferClothing = 0;
    qint64 isOfferMake = 0;
    qint64 isOfferAlbum = 0;
    qint64 status = 0;
    std::optional<qint64> clothingNum;
    qint64 watermarkType = 1;
    qint64 watermarkOpacity = 30;
    std::optional<QString> watermark;
    // Sent trimmed, and only when not blank.
    QString address;
    QString desc;
    QString tips;

    [[nodiscard]] QJsonObject toBody() const;
};

// The package resource (套系): what only packages have beside the requests
// they share with portfolios.
class ComboService final : public CatalogService<Combo>
{
public:
    // `status` goes out only when given (1: on sale).
    static QCoro::Task<RecordList<Combo>> getList(qint64 catId, qint64 offset, qint64 limit,
                                                  std::optional<qint64> status = std::nullopt);
    // Sent once; an answer lost on the way is settled by the list of `catId`
    // (CreateLookups). The whole envelope, so that a lost answer reads as one.
    static QCoro::Task<Result<ComboSimple>> create(QString title, qint64 catId);
    static QCoro::Task<std::optional<Combo>> update(qint64 id, QString title);
    static QCoro::Task<bool> uploadCover(qint64 pid, QString key);
};
