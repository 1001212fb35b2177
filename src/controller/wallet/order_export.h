#pragma once

#include "model/project_order.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class XlsxSheetWriter;

// The wallet's spreadsheet of income orders: the chosen time range asked for
// in windows of at most 30 days (the most one request may span), each page of
// up to 99,999 orders read and written by workers while it arrives, so the UI
// loop never parses or writes the large replies and no reply is held whole.
namespace OrderExport {

inline constexpr qint64 kWindowMs = 2'592'000'000; // 30 days
// A bogus page count never keeps the export asking.
inline constexpr qint64 kMaxPagesPerWindow = 100;

struct Range
{
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const Range &) const = default;
};

// The range covered and its windows. Without a start day the range is the
// 30 days up to the end; without an end day it runs to `now`. Windows meet
// without overlapping (each starts 1 ms after the last ended); an end before
// the start is sent as chosen, in one window.
struct Plan
{
    Range whole;
    QList<Range> windows;
};
[[nodiscard]] Plan plan(std::optional<qint64> startTime, std::optional<qint64> endTime, qint64 now);

// "2023-05-01至2023-06-30": the sheet's name and the message's dates.
[[nodiscard]] QString rangeText(const Range &range);

// The header row and one order's row: project, type, payment time, amount
// (yuan, no sign), status; every cell text.
[[nodiscard]] QStringList headerRow();
[[nodiscard]] QStringList orderRow(const ProjectOrder &order);

// What became of one page.
struct PageResult
{
    bool ok = false;       // the reply carried a page and its rows were written
    QString code;          // the reply's code
    QString message;       // the reply's message, or why the rows could not be written
    qint64 pages = 0;      // the reply's "total": the number of pages
    int rows = 0;          // orders written
    qint64 unreadable = 0; // entries of the list that are no order this program can read
    bool wroteAll = true;  // false when the file could not be written
};
// Reads a reply's body at hand whole and writes its orders below the rows
// already there, on the calling thread (the export reads its replies as they
// come, in workers).
PageResult writePage(XlsxSheetWriter &writer, QByteArrayView body);

struct Filters
{
    std::optional<qint64> statusWithdraw;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
};

struct Outcome
{
    bool ok = false;
    QString error;         // for the user, when not ok
    int rows = 0;          // orders written
    qint64 unreadable = 0; // entries left out: no order this program can read
    Range range;
};

// Percent done, called on the UI loop; it guards its own receiver.
using ProgressFn = std::function<void(int percent)>;

// Writes the orders of `filters` to `path`, replacing the file there only
// once the new one is complete. A request that fails, a reply cut short or
// not read whole, or a file that cannot be written leaves no file behind and
// gives the reason.
QCoro::Task<Outcome> run(QString path, Filters filters, qint64 now, ProgressFn progress = {});

} // namespace OrderExport
