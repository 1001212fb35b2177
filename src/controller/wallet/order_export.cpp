#include "controller/wallet/order_export.h"

#include "controller/wallet/order_reply_reader.h"
#include "platform/hand_over.h"
#include "service/base_service.h"
#include "service/project_order_service.h"
#include "utils/date_format_util.h"
#include "utils/xlsx_sheet_writer.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>
#include <utility>

namespace OrderExport {

namespace {

// A reply's bytes are read this much at a time when they are at hand whole.
constexpr qsizetype kPiece = qsizetype(1) << 20;

struct Opened
{
    bool ok = false;
    QString error;
};

// The workers' jobs. The writer is shared with the coroutine, which hands it
// to one job at a time: the opening, a page's writing chain, the closing.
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

// Writes the rows of one piece; false (see the writer's error) when the file
// takes no more.
bool writeRows(XlsxSheetWriter &writer, const OrderReplyReader::Rows &rows)
{
    const char *cell = rows.cells.constData();
    for (int r = 0; r < rows.count; ++r) {
        const char *cells[OrderReplyReader::kCells];
        for (const char *&c : cells) {
            c = cell;
            cell += qstrlen(cell) + 1;
        }
        if (!writer.writeRow(cells))
            return false;
    }
    return true;
}

// A reply that is not one JSON object, as the page's result.
PageResult readFailure()
{
    PageResult failed;
    failed.code = ResultCode::busy;
    failed.message = ResultText::busy;
    return failed;
}

// The page once the reader has seen the last byte, as the reply parsed at
// once would give it.
PageResult pageResult(OrderReplyReader &reader)
{
    const std::optional<QJsonObject> reply = reader.finish();
    if (!reply)
        return readFailure();
    PageResult result;
    result.unreadable = reader.unreadable();
    result.code = reply->value(QLatin1String("code")).toString();
    const QJsonValue message = reply->value(QLatin1String("message"));
    result.message = message.isString() ? message.toString() : ResultText::unknown;
    const QJsonValue data = reply->value(QLatin1String("data"));
    // As the list itself reads it: the page whatever the code, a failure without one.
    if (!data.isObject())
        return result;
    result.pages = data.toObject().value(QLatin1String("total")).toInteger();
    result.ok = true;
    return result;
}

// One page's reply on its way into the sheet while it arrives: each piece is
// read on a worker, one piece after the other, and the rows it completes are
// written on a worker, one batch after the other, so reading the next piece
// and writing the last rows go on at once. A piece is let go once read, a
// batch once written. Only the reading jobs queue writing jobs, and the
// coroutine reads the results only once both queues have drained.
class PageStream : public std::enable_shared_from_this<PageStream>
{
public:
    PageStream(Writer writer, ProgressFn progress, double base, double share)
        : m_writer(std::move(writer))
        , m_progress(std::move(progress))
        , m_base(base)
        , m_share(share)
    {}

    // On the UI loop, as each piece arrives.
    void take(QByteArray piece, qint64 length)
    {
        m_reading.queue(
            [self = shared_from_this(), piece, length]() mutable { self->read(std::exchange(piece, {}), length); });
    }
    // On the UI loop, once the reply is over: when it came whole, the reader
    // sees its end. The future ends with the last read, false when a read failed.
    QFuture<bool> endReading(bool whole)
    {
        m_reading.queue([self = shared_from_this(), whole] {
            if (whole)
                self->m_result = pageResult(self->m_reader);
        });
        return m_reading.drained();
    }
    // Once reading has ended: every batch has been queued. False when a write failed.
    [[nodiscard]] QFuture<bool> writing() { return m_writing.drained(); }
    // Once both have ended: the stream may outlive the page in the sink the
    // request holds, and the writer must go with the run (a part file with it).
    void releaseWriter() { m_writer.reset(); }
    // Once both have ended.
    [[nodiscard]] PageResult result() const
    {
        PageResult result = m_result;
        result.rows = m_rows;
        if (!m_writeError.isEmpty()) {
            result.ok = false;
            result.wroteAll = false;
            result.message = m_writeError;
        }
        return result;
    }

private:
    static QThreadPool *pool() { return QThreadPool::globalInstance(); }

    void read(QByteArray piece, qint64 length)
    {
        // Once the reader gave up, it reads nothing more.
        OrderReplyReader::Rows rows;
        m_reader.feed(piece, rows);
        m_consumed += piece.size();
        piece = {};
        if (rows.count == 0)
            return;
        const double done = length > 0 ? std::min(1.0, double(m_consumed) / double(length)) : 0.0;
        m_writing.queue([self = shared_from_this(), rows = std::move(rows), done]() mutable {
            self->write(std::exchange(rows, {}), done);
        });
    }

    void write(OrderReplyReader::Rows rows, double done)
    {
        if (!m_writeError.isEmpty())
            return;
        if (!writeRows(*m_writer, rows)) {
            m_writeError = m_writer->error();
            return;
        }
        m_rows += rows.count;
        rows = {};
        report(m_progress, int((m_base + m_share * done) * 100));
    }

    Writer m_writer;
    const ProgressFn m_progress;
    const double m_base;
    const double m_share;
    SerialJobs m_reading{pool()};
    SerialJobs m_writing{pool()};
    // The reading jobs', one at a time, then the coroutine's.
    OrderReplyReader m_reader;
    qint64 m_consumed = 0;
    PageResult m_result;
    // The writing jobs', one at a time, then the coroutine's.
    int m_rows = 0;
    QString m_writeError;
};

// The page's pieces go to its stream as they arrive.
HttpClient::BodySink sinkOf(std::shared_ptr<PageStream> stream)
{
    return [stream](QByteArray piece, qint64 length) { stream->take(std::move(piece), length); };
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
    OrderReplyReader::Rows rows;
    OrderReplyReader::appendRow(order, rows);
    QStringList row;
    for (const QByteArray &cell : rows.cells.chopped(1).split('\0'))
        row << QString::fromUtf8(cell);
    return row;
}

PageResult writePage(XlsxSheetWriter &writer, QByteArrayView body)
{
    OrderReplyReader reader;
    int written = 0;
    for (qsizetype at = 0; at < body.size(); at += kPiece) {
        OrderReplyReader::Rows rows;
        const bool read = reader.feed(body.sliced(at, std::min(kPiece, body.size() - at)), rows);
        if (!writeRows(writer, rows)) {
            PageResult failed;
            failed.wroteAll = false;
            failed.message = writer.error();
            return failed;
        }
        written += rows.count;
        if (!read)
            break;
    }
    PageResult result = pageResult(reader);
    result.rows = written;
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
            // What share of the whole this page stands for, for the progress.
            const double base = (w + double(pageNum - 1) / pages) / windows;
            const double share = 1.0 / windows / pages;
            const auto stream = std::make_shared<PageStream>(writer, progress, base, share);
            QCoro::Task<QJsonObject> asking =
                ProjectOrderService::getListStreamed(pageNum, ProjectOrderService::kExportPageSize,
                                                     filters.statusWithdraw, window.start, window.end, sinkOf(stream));
            const QJsonObject failure = co_await std::move(asking);
            // Whatever came, the workers end before the page is judged (and
            // before a part file could go with the writer).
            QFuture<bool> reading = stream->endReading(failure.isEmpty());
            const bool readAll = co_await reading;
            QFuture<bool> writing = stream->writing();
            const bool wroteAll = co_await writing;
            stream->releaseWriter();
            if (!failure.isEmpty() || !readAll || !wroteAll) {
                outcome.error = failureText(failure.value(QLatin1String("message")).toString());
                co_return outcome; // the part file goes with the writer
            }
            const PageResult page = stream->result();
            if (page.code == ResultCode::invalidSignIn)
                BaseService::logout();
            if (!page.ok) {
                outcome.error = failureText(page.message);
                co_return outcome;
            }
            outcome.rows += page.rows;
            outcome.unreadable += page.unreadable;
            pages = std::max<qint64>(1, page.pages);
            // An empty page ends the window, whatever the count said; one
            // whose orders could not be read is not empty.
            if (page.rows == 0 && page.unreadable == 0)
                break;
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
