/*
 * Reads the wallet's income orders page by page and withdraws their money. Three methods post the
 * same list request and differ in what they make of the reply: getList always gives an object,
 * readPage keeps a failure visible, and getListStreamed passes the bytes to a sink. orders then
 * turns the "list" of a page from either of the first two into records. A withdrawal has a query,
 * preWithdraw, and the request itself.
 */
#include "service/project_order_service.h"

namespace {

const QString kListPath = QStringLiteral("/project/order/list");

// Builds the body shared by the three list methods, so they cannot drift apart. Pages are
// numbered, not offset: with a size of 20, page 3 holds orders 41 to 60.
QJsonObject listBody(qint64 pageNum, qint64 size, std::optional<qint64> statusWithdraw, std::optional<qint64> startTime,
                     std::optional<qint64> endTime)
{
    QJsonObject body{{QStringLiteral("pageNum"), pageNum}, {QStringLiteral("size"), size}};
    // Tests whether a value was given, not whether it is zero: a status of 0 is sent as a filter,
    // and only an empty optional leaves the key out.
    if (statusWithdraw)
        body.insert(QStringLiteral("statusWithdraw"), *statusWithdraw);
    if (startTime)
        body.insert(QStringLiteral("startTime"), *startTime);
    if (endTime)
        body.insert(QStringLiteral("endTime"), *endTime);
    return body;
}

} // namespace

QCoro::Task<QJsonObject> ProjectOrderService::getList(qint64 pageNum, qint64 size, std::optional<qint64> statusWithdraw,
                                                      std::optional<qint64> startTime, std::optional<qint64> endTime)
{
    const QJsonObject body = listBody(pageNum, size, statusWithdraw, startTime, endTime);
    const QJsonObject reply = co_await postData(kListPath, body);
    // The fallback has the shape of a real page, so callers can read "total" and "list" without a
    // check, but it makes a failed request look like an empty page.
    co_return Reduce::data<QJsonObject>(reply).value_or(
        QJsonObject{{QStringLiteral("total"), 0}, {QStringLiteral("list"), QJsonArray()}});
}

QCoro::Task<std::optional<QJsonObject>> ProjectOrderService::readPage(qint64 pageNum, qint64 size,
                                                                      std::optional<qint64> startTime,
                                                                      std::optional<qint64> endTime)
{
    // This variant has no withdrawal filter, so its pages hold orders whatever their withdrawal
    // status.
    const QJsonObject body = listBody(pageNum, size, std::nullopt, startTime, endTime);
    const QJsonObject reply = co_await postData(kListPath, body);
    co_return Reduce::data<QJsonObject>(reply);
}

QCoro::Task<QJsonObject> ProjectOrderService::getListStreamed(qint64 pageNum, qint64 size,
                                                              std::optional<qint64> statusWithdraw,
                                                              std::optional<qint64> startTime,
                                                              std::optional<qint64> endTime, HttpClient::BodySink sink)
{
    const QJsonObject body = listBody(pageNum, size, statusWithdraw, startTime, endTime);
    // The sink is moved into the request, which is its only user; what comes back is the outcome,
    // not the page.
    QCoro::Task<QJsonObject> posting = postStreamed(kListPath, body, std::move(sink));
    co_return co_await std::move(posting);
}

QCoro::Task<std::optional<QJsonObject>> ProjectOrderService::preWithdraw(QString orderId)
{
    const Query query{{QStringLiteral("orderId"), orderId}};
    const QJsonObject reply = co_await getData(QStringLiteral("/project/order/withdraw/pre"), query);
    co_return Reduce::data<QJsonObject>(reply);
}

QCoro::Task<Result<bool>> ProjectOrderService::withdraw(QString orderId, qint64 payWay)
{
    const QJsonObject body{{QStringLiteral("orderId"), orderId}, {QStringLiteral("payWay"), payWay}};
    const QJsonObject reply = co_await postData(QStringLiteral("/project/order/withdraw"), body);
    // The envelope is kept instead of a bool because a caller has to tell kCodeTaken from other
    // refusals.
    co_return Reduce::envelope<bool>(reply);
}

RecordList<ProjectOrder> ProjectOrderService::orders(const QJsonObject &page)
{
    // A page without "list" yields an undefined value here; when the conversion gives nothing, the
    // result is an empty record list, not an error.
    return JsonConvert<RecordList<ProjectOrder>>::from(page.value(QStringLiteral("list")))
        .value_or(RecordList<ProjectOrder>{});
}
