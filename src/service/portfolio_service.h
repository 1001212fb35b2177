#pragma once

#include "model/portfolio.h"
#include "service/base_service.h"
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

// The portfolio resource: lists, records, order, cover, settings, mini-program codes.
class PortfolioService final : public BaseService
{
public:
    static constexpr int kPageSize = 20;
    static constexpr int kMiniCodeWidth = 375;

    static QCoro::Task<RecordList<Portfolio>> getList(qint64 catId, qint64 offset);
    static QCoro::Task<qint64> getCount();
    static QCoro::Task<std::optional<Portfolio>> getInfo(qint64 id);
    // Sent once; an answer lost on the way is settled by the list of `catId`
    // (CreateLookups). The whole envelope, so that a lost answer reads as one.
    static QCoro::Task<Result<Portfolio>> create(QString title, QString desc, qint64 catId);
    static QCoro::Task<std::optional<Portfolio>> update(qint64 id, QString title, QString desc);
    // Moves `oldId` into the place of `newId`.
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
    static QCoro::Task<bool> setCover(qint64 pid, QString cover);
    static QCoro::Task<Result<bool>> removePortfolioForever(qint64 id);
    static QCoro::Task<Result<Portfolio>> updateSetting(QJsonObject body);
    static QCoro::Task<std::optional<PortfolioSetting>> getGlobalSetting();
    static QCoro::Task<Result<PortfolioSetting>> updateGlobalSetting(QJsonObject body);
    // A data URL of the code picture; whatever the reply's code.
    static QCoro::Task<std::optional<QString>> getMiniCode(qint64 pid);
    static QCoro::Task<std::optional<QString>> getListMiniCode(qint64 tab);
};
