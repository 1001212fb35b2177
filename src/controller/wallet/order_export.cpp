#include "controller/wallet/order_export.h"

#include "service/base_service.h"
#include "service/project_order_service.h"
#include "utils/date_format_util.h"
#include "utils/wallet_text.h"
#include "utils/xlsx_sheet_writer.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>

namespace OrderExport {

namespace {

// How often a worker tells how far it got.
constexpr int kProgressEveryRows = 2000;

const QStringList &payTimeTokens()
{
    static const QStringList tokens{QStringLiteral("yyyy"), QStringLiteral("-"),  QStringLiteral("mm"),
                                    QStringLiteral("-"),    QStringLiteral("dd"), QStringLiteral(" "),
                                    QStringLiteral("HH"),   QStringLiteral(":"),  QStringLiteral("nn")};
    return tokens;
}

struct Opened
{
    bool ok = false;
    QString error;
};

// The worker's jobs. The writer is shared with the coroutine, which hands it
// to one job at a time.
using Writer = std::shared_ptr<XlsxSheetWriter>;

Opened openSheet(Writer writer)
{
    if (!writer->open() || !writer->writeRow(headerRow()))
        return {false, writer->error()};
    return {true, {}};
}

Opened finishSheet(Writer writer)
{
    return writer->finish() ? Opened{true, {}} : Opened{false, writer->error()};
}

PageResult writeSheetPage(Writer writer, QByteArray body, RowsDone rowsDone)
{
    return writePage(*writer, body, rowsDone);
}

// Hands a percentage to the UI loop, from wherever it is known.
void report(const ProgressFn &progress, int percent)
{
    if (!progress)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [progress, percent] { progress(percent); }, Qt::QueuedConnection);
}

QString failureText(const QString &message)
{
    return message.isEmpty() ? ResultText::busy : message;
}

} // namespace

Plan plan(std::optional<qint64> startTime, std::optional<qint64> endTime, qint64 now)
{
    const qint64 end = endTime.value_or(now);
    const qint64 start = startTime.value_or(end - kWindowMs);
    Plan p{{start, end}, {}};
    if (end < start) {
        p.windows.append({start, end});
        return p;
    }
    for (qint64 s = start; s <= end;) {
        const qint64 e = std::min(s + kWindowMs, end);
        p.windows.append({s, e});
        if (e == end)
            break;
        s = e + 1;
    }
    return p;
}

QString rangeText(const Range &range)
{
    return DateFormatUtil::formatSimple(range.start) + QStringLiteral("至") + DateFormatUtil::formatSimple(range.end);
}

QStringList headerRow()
{
    return {QStringLiteral("项目"), QStringLiteral("类型"), QStringLiteral("支付时间"), QStringLiteral("金额"),
            QStringLiteral("状态")};
}

QStringList orderRow(const ProjectOrder &order)
{
    return {order.project.title, WalletText::orderType(order.type),
            DateFormatUtil::formatSimple(order.payTime, payTimeTokens()), WalletText::money(order.amount),
            WalletText::withdrawStatus(order.statusWithdraw)};
}

PageResult writePage(XlsxSheetWriter &writer, const QByteArray &body, const RowsDone &rowsDone)
{
    PageResult result;
    QJsonObject reply;
    {
        // The document is dropped as soon as the reply map is taken out of it.
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (!doc.isObject()) {
            result.code = ResultCode::busy;
            result.message = ResultText::busy;
            return result;
        }
        reply = doc.object();
    }
    result.code = reply.value(QLatin1String("code")).toString();
    const QJsonValue message = reply.value(QLatin1String("message"));
    result.message = message.isString() ? message.toString() : ResultText::unknown;
    const QJsonValue data = reply.value(QLatin1String("data"));
    // As the list itself reads it: the page whatever the code, a failure without one.
    if (!data.isObject())
        return result;
    const QJsonObject page = data.toObject();
    result.pages = page.value(QLatin1String("total")).toInteger();
    const QJsonArray list = page.value(QLatin1String("list")).toArray();
    reply = {};
    for (const QJsonValue &item : list) {
        // An entry that cannot be read is left out, as the list leaves it out.
        const std::optional<ProjectOrder> order =
            item.isObject() ? ProjectOrder::fromJson(item.toObject()) : std::nullopt;
        if (!order)
            continue;
        if (!writer.writeRow(orderRow(*order))) {
            result.wroteAll = false;
            result.message = writer.error();
            return result;
        }
        ++result.rows;
        if (rowsDone && result.rows % kProgressEveryRows == 0)
            rowsDone(result.rows, int(list.size()));
    }
    result.ok = true;
    return result;
}

QCoro::Task<Outcome> run(QString path, Filters filters, qint64 now, ProgressFn progress)
{
    const Plan p = plan(filters.startTime, filters.endTime, now);
    Outcome outcome;
    outcome.range = p.whole;
    const Writer writer = std::make_shared<XlsxSheetWriter>(path, rangeText(p.whole));

    QFuture<Opened> opening = QtConcurrent::run(QThreadPool::globalInstance(), &openSheet, writer);
    const Opened opened = co_await opening;
    if (!opened.ok) {
        outcome.error = opened.error;
        co_return outcome;
    }

    const int windows = int(p.windows.size());
    for (int w = 0; w < windows; ++w) {
        const Range window = p.windows.at(w);
        qint64 pages = 1;
        for (qint64 pageNum = 1; pageNum <= pages && pageNum <= kMaxPagesPerWindow; ++pageNum) {
            BaseService::RawReply raw = co_await ProjectOrderService::getListRaw(
                pageNum, ProjectOrderService::kExportPageSize, filters.statusWithdraw, window.start, window.end);
            if (!raw.isOk()) {
                outcome.error = failureText(raw.failure.value(QLatin1String("message")).toString());
                co_return outcome; // the part file goes with the writer
            }
            // What share of the whole this page stands for, for the progress.
            const double base = (w + double(pageNum - 1) / pages) / windows;
            const double share = 1.0 / windows / pages;
            RowsDone rowsDone;
            if (progress) {
                rowsDone = [progress, base, share](int done, int of) {
                    report(progress, int((base + share * done / std::max(1, of)) * 100));
                };
            }
            QFuture<PageResult> writing = QtConcurrent::run(QThreadPool::globalInstance(), &writeSheetPage, writer,
                                                            std::move(raw.body), rowsDone);
            const PageResult page = co_await writing;
            if (page.code == ResultCode::invalidSignIn)
                BaseService::logout();
            if (!page.ok) {
                outcome.error = failureText(page.message);
                co_return outcome;
            }
            outcome.rows += page.rows;
            pages = std::max<qint64>(1, page.pages);
            if (page.rows == 0)
                break; // an empty page ends the window, whatever the count said
            report(progress, int((base + share) * 100));
        }
        report(progress, int(100.0 * (w + 1) / windows));
    }

    QFuture<Opened> finishing = QtConcurrent::run(QThreadPool::globalInstance(), &finishSheet, writer);
    const Opened finished = co_await finishing;
    outcome.ok = finished.ok;
    outcome.error = finished.error;
    co_return outcome;
}

} // namespace OrderExport
