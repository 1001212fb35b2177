#pragma once

#include "service/catalog_service.h"
#include "service/watermark_preset_form.h"

#include <QList>

// The body of a portfolio's settings save.
struct PortfolioSettingForm
{
    qint64 id = 0;
    bool watermarkCheck = false;
    bool captureCheck = false;
    bool publicCheck = false;
    bool downEnable = false;
    qint64 displayMode = 1;
    std::optional<qint64> categoryId;
    qint64 watermarkType = 1;
    qint64 watermarkOpacity = 30;
    std::optional<QString> watermark; // an uploaded picture's key

    [[nodiscard]] QJsonObject toBody() const;
};

// The portfolio resource: what only portfolios have beside the requests they
// share with packages.
class PortfolioService final : public CatalogService<Portfolio>
{
public:
    static QCoro::Task<RecordList<Portfolio>> getList(qint64 catId, qint64 offset);
    // Sent once; an answer lost on the way is settled by the list of `catId`
    // (CreateLookups). The whole envelope, so that a lost answer reads as one.
    static QCoro::Task<Result<Portfolio>> create(QString title, QString desc, qint64 catId);
    static QCoro::Task<std::optional<Portfolio>> update(qint64 id, QString title, QString desc);
    static QCoro::Task<bool> setCover(qint64 pid, QString cover);
};
