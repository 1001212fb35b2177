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

#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace OrderExport {

namespace {

// Orders read and formatted by one job while the last run is written.
constexpr qsizetype kChunk = 4096;

// "2023-12-13 09:05" in local time, as the pane writes it, through the C
// library: a hundred thousand of them cost a fraction of QDateTime's way.
QByteArray payTimeText(qint64 ms)
{
    const auto secs = std::time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &secs) != 0)
        return {};
#else
    if (!localtime_r(&secs, &local))
        return {};
#endif
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                local.tm_mday, local.tm_hour, local.tm_min);
    return QByteArray(text, std::clamp(n, 0, int(sizeof text) - 1));
}

// The fixed texts of the type and status columns, converted once.
const QByteArray &typeCell(qint64 type)
{
    static const QByteArray cells[] = {WalletText::orderType(0).toUtf8(), WalletText::orderType(1).toUtf8(),
                                       WalletText::orderType(2).toUtf8(), WalletText::orderType(3).toUtf8()};
    return cells[type >= 1 && type <= 3 ? type : 0];
}

const QByteArray &statusCell(qint64 statusWithdraw)
{
    static const QByteArray open = WalletText::withdrawStatus(0).toUtf8();
    static const QByteArray done = WalletText::withdrawStatus(1).toUtf8();
    return statusWithdraw != 0 ? done : open;
}

// One order's cells as UTF-8, the form the spreadsheet writer takes.
QList<QByteArray> orderCells(const ProjectOrder &order)
{
    return {order.project.title.toUtf8(), typeCell(order.type), payTimeText(order.payTime),
            WalletText::money(order.amount).toLatin1(), statusCell(order.statusWithdraw)};
}

// The rows of the orders [from, to) of a page; an entry that cannot be read is
// left out, as the list in the pane leaves it out.
using CellRows = QList<QList<QByteArray>>;
CellRows cellRows(QJsonArray list, qsizetype from, qsizetype to)
{
    CellRows rows;
    rows.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QJsonValue item = list.at(i);
        if (const std::optional<ProjectOrder> order =
                item.isObject() ? ProjectOrder::fromJson(item.toObject()) : std::nullopt)
            rows.append(orderCells(*order));
    }
    return rows;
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

// The reply's bytes come in a holder of their own so that the job, their only
// owner, can let them go as soon as they are read.
PageResult writeSheetPage(Writer writer, std::shared_ptr<QByteArray> body, RowsDone rowsDone)
{
    return writePage(*writer, std::exchange(*body, {}), rowsDone);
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
    QStringList row;
    for (const QByteArray &cell : orderCells(order))
        row << QString::fromUtf8(cell);
    return row;
}

PageResult writePage(XlsxSheetWriter &writer, QByteArray body, const RowsDone &rowsDone)
{
    PageResult result;
    QJsonObject reply;
    {
        // The bytes and the document go as soon as the reply map is out of them.
        const QJsonDocument doc = QJsonDocument::fromJson(std::exchange(body, {}));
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
    // Reading and formatting the next run of orders goes on in another worker
    // while this one writes the last: the writer takes rows one at a time.
    const qsizetype n = list.size();
    QFuture<CellRows> next = QtConcurrent::run(QThreadPool::globalInstance(), &cellRows, list, 0, std::min(kChunk, n));
    for (qsizetype from = 0; from < n; from += kChunk) {
        const CellRows rows = next.result();
        if (from + kChunk < n)
            next = QtConcurrent::run(QThreadPool::globalInstance(), &cellRows, list, from + kChunk,
                                     std::min(from + 2 * kChunk, n));
        for (const QList<QByteArray> &row : rows) {
            if (!writer.writeRow(row)) {
                result.wroteAll = false;
                result.message = writer.error();
                if (from + kChunk < n)
                    next.waitForFinished(); // it holds the list: let it end before the list goes
                return result;
            }
            ++result.rows;
        }
        if (rowsDone)
            rowsDone(int(std::min(from + kChunk, n)), int(n));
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
            auto bytes = std::make_shared<QByteArray>(std::move(raw.body));
            QFuture<PageResult> writing =
                QtConcurrent::run(QThreadPool::globalInstance(), &writeSheetPage, writer, std::move(bytes), rowsDone);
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
