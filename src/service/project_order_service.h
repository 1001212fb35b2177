#pragma once

#include "model/project_order.h"
#include "service/base_service.h"

#include <QList>

// The wallet's income orders and their payout.
class ProjectOrderService final : public BaseService
{
public:
    static constexpr int kPageSize = 20;
    static constexpr int kExportPageSize = 99999;

    // One page (from 1): the reply's data unchanged, {"total", "list"}, or
    // {"total": 0, "list": []} when it carries none. The filters go out only when given.
    static QCoro::Task<QJsonObject> getList(qint64 pageNum, qint64 size,
                                            std::optional<qint64> statusWithdraw = std::nullopt,
                                            std::optional<qint64> startTime = std::nullopt,
                                            std::optional<qint64> endTime = std::nullopt);
    // The same request, telling a failure apart from an empty page: the
    // reply's data, or nothing when the reply carries none.
    static QCoro::Task<std::optional<QJsonObject>> readPage(qint64 pageNum, qint64 size,
                                                            std::optional<qint64> startTime = std::nullopt,
                                                            std::optional<qint64> endTime = std::nullopt);
    // The same request for a page too large to hold or read on the UI loop
    // (the export): the reply's bytes go to `sink` as they come (see
    // postStreamed); empty when all of them went there, else the failure map.
    static QCoro::Task<QJsonObject> getListStreamed(qint64 pageNum, qint64 size, std::optional<qint64> statusWithdraw,
                                                    std::optional<qint64> startTime, std::optional<qint64> endTime,
                                                    HttpClient::BodySink sink);
    // {"wx": {"able", "msg"}, "ali": {...}} or nothing; the code is not tested.
    static QCoro::Task<std::optional<QJsonObject>> preWithdraw(QString orderId);
    // The refusal of an order withdrawn already (by an earlier request).
    static inline const QString kCodeTaken = QStringLiteral("0005");
    // payWay 1 WeChat, 2 Alipay.
    static QCoro::Task<Result<bool>> withdraw(QString orderId, qint64 payWay);

    // The orders of a page that can be read, in order, and how many cannot.
    [[nodiscard]] static RecordList<ProjectOrder> orders(const QJsonObject &page);
};
