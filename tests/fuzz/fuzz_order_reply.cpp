// The wallet export's reply of orders, read as its bytes come in: whole, a
// byte at a time and in pieces of a few sizes, every way gives the same
// rows and the same verdict; and a reply it takes is one a parse of the
// whole takes, with the rows of that parse's orders (those the pane shows).

#include "controller/wallet/order_reply_reader.h"
#include "fuzz_support.h"
#include "model/result.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct Read
{
    QByteArray cells;
    int rows = 0;
    std::optional<QJsonObject> rest;
    OrderReplyReader::Fault fault = OrderReplyReader::Fault::None;

    friend bool operator==(const Read &, const Read &) = default;
};

Read readInPieces(QByteArrayView bytes, qsizetype piece)
{
    OrderReplyReader reader;
    OrderReplyReader::Rows rows;
    bool going = true;
    for (qsizetype at = 0; going && at < bytes.size(); at += piece)
        going = reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)), rows);
    Read read;
    read.rest = reader.finish();
    read.fault = reader.fault();
    read.cells = rows.cells;
    read.rows = rows.count;
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const Read whole = readInPieces(bytes, std::max<qsizetype>(1, bytes.size()));
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(64)})
        FUZZ_CHECK(readInPieces(bytes, piece) == whole, "the pieces a reply comes in change nothing");
    if (!whole.rest)
        return 0;

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && doc.isObject(),
               "a reply the reader takes is one a parse of the whole takes");
    const QJsonValue list = doc.object().value(QLatin1String("data")).toObject().value(QLatin1String("list"));
    OrderReplyReader::Rows expected;
    for (const ProjectOrder &order :
         Reduce::data<RecordList<ProjectOrder>>(QJsonObject{{"data", list}}).value_or(RecordList<ProjectOrder>{}))
        OrderReplyReader::appendRow(order, expected);
    FUZZ_CHECK(whole.rows == expected.count && whole.cells == expected.cells,
               "the rows are those of the orders the whole reply holds");
    QJsonObject rest = doc.object();
    if (list.isArray()) {
        QJsonObject page = rest.value(QLatin1String("data")).toObject();
        page.insert(QLatin1String("list"), QJsonArray());
        rest.insert(QLatin1String("data"), page);
    }
    FUZZ_CHECK(*whole.rest == rest, "what surrounds the list is the whole reply's");
    return 0;
}
