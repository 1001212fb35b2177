// The export's replies read as their bytes come: whatever the pieces they
// arrive in, the rows are those of the orders, and a reply that a parse of
// the whole would refuse (cut short, broken, nested too deep) is refused too,
// what the pane leaves out of the list the sheet leaves out and counts, and
// an entry or an envelope past the reader's bounds is refused.

#include "business_samples.h"
#include "controller/wallet/order_reply_reader.h"

#include <QJsonDocument>
#include <QTest>

using Fault = OrderReplyReader::Fault;
using Samples::projectOrder;
using Samples::with;

namespace {

// Compact output puts no blanks between tokens, so the byte sizes and offsets worked out below
// count nothing but the JSON itself.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The title passes through Qt's JSON writer, so quotes and backslashes in it arrive escaped and
// Chinese text as several UTF-8 bytes per character. The id tells apart orders that otherwise
// differ at most in their title.
QByteArray order(const QString &id, const QString &title = QStringLiteral("王先生婚礼"))
{
    return json(with(projectOrder(id), "project", with(Samples::projectSimple(), "title", title)));
}

// The service's envelope around `list` (its text between the brackets).
QByteArray reply(const QByteArray &list, qint64 total = 1)
{
    // `total` is written as given and not counted from `list`: a reply with two orders still says
    // 1 unless told otherwise. The reader is expected to hand it on, not to check it against the
    // rows.
    return "{\"code\":\"0000\",\"message\":\"成功\",\"data\":{\"total\":" + QByteArray::number(total) + ",\"list\":[" +
           list + "]}}";
}

// What one pass of the reader gave, in a form that two passes over the same bytes can be compared
// by.
struct Read
{
    QList<QStringList> rows;
    Fault fault = Fault::None;
    QJsonObject rest; // the reply without its orders, when whole
    qsizetype unreadable = 0;
};

// Feeds `bytes` cut at `cuts` (offsets, ascending).
Read readCut(const QByteArray &bytes, const QList<qsizetype> &cuts)
{
    // The end of the bytes is added as a last cut, so no cuts at all means one piece holding the
    // whole reply. Each piece runs from the previous cut to this one; the cuts must ascend and
    // stay within the bytes, or `sliced` is called out of range.
    OrderReplyReader reader;
    OrderReplyReader::Rows rows;
    qsizetype from = 0;
    for (qsizetype to : cuts + QList<qsizetype>{bytes.size()}) {
        // A refused piece ends the feeding. Rows taken from earlier pieces stay in `rows`, which
        // is why the tests compare rows only when no fault is expected.
        if (!reader.feed(QByteArrayView(bytes).sliced(from, to - from), rows))
            break;
        from = to;
    }
    Read read;
    // `finish` comes before `fault` is read: that a reply was cut short shows only once no more
    // bytes follow. Without a result, `rest` stays an empty object.
    if (const std::optional<QJsonObject> rest = reader.finish())
        read.rest = *rest;
    read.fault = reader.fault();
    read.unreadable = reader.unreadable();
    // The cells come as one run of bytes, each ended by a zero byte. The last zero is dropped
    // first, or the split would add an empty cell: ten cells in two rows hold ten zeros, nine
    // after the chop, and split into ten. Empty bytes are kept apart, since there is nothing to
    // chop and a split would give one empty cell.
    const QList<QByteArray> cells = rows.cells.isEmpty() ? QList<QByteArray>() : rows.cells.chopped(1).split('\0');
    // Takes complete rows only; cells left over at the end make no row, and the check of the count
    // below tells of them.
    for (qsizetype i = 0; i + OrderReplyReader::kCells <= cells.size(); i += OrderReplyReader::kCells) {
        QStringList row;
        for (qsizetype c = i; c < i + OrderReplyReader::kCells; ++c)
            row << QString::fromUtf8(cells.at(c));
        read.rows << row;
    }
    if (read.rows.size() != rows.count)
        qWarning("the rows hold %d cells too many or too few", int(cells.size() - rows.count * 5));
    return read;
}

// Cuts every `step` bytes.
QList<qsizetype> every(qsizetype step, qsizetype size)
{
    // The end itself is not a cut, as `readCut` adds it: step 4 over 10 bytes gives 4 and 8, hence
    // pieces of 4, 4 and 2 bytes.
    QList<qsizetype> cuts;
    for (qsizetype at = step; at < size; at += step)
        cuts << at;
    return cuts;
}

// The sample order with a value nested so deep that the order, counted from
// itself, nests `depth` containers.
QByteArray deepOrder(int depth)
{
    // The closing brace is taken off so that one more member fits in. The order counts as the
    // first container and the arrays as the other `depth - 1`: a depth of 3 adds `[[]]`. The depth
    // must be at least 2, or the member has no value and the JSON is broken.
    QByteArray o = order("deep");
    o.chop(1);
    return o + ",\"more\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
}

QStringList rowOf(const QString &title)
{
    // The sample order: type 2, paid 2023-12-13 14:46:40 in Shanghai, 12345 fen, not withdrawn.
    return {title, QStringLiteral("底片下载收入"), QStringLiteral("2023-12-13 14:46"), QStringLiteral("123.45"),
            QStringLiteral("待收账")};
}

} // namespace

// Lets a `Fault` stand in a column of test data. It has to be outside the unnamed namespace,
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Fault)

class TestOrderReplyReader : public QObject
{
    Q_OBJECT
private slots:
    void piecesCutAnywhereReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows"); // when whole
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("unreadable");

        const QByteArray a = order("a");
        const QByteArray b = order("b", QStringLiteral("林家"));
        const QList<QStringList> ab{rowOf(QStringLiteral("王先生婚礼")), rowOf(QStringLiteral("林家"))};
        QTest::newRow("as the service writes it") << reply(a + ',' + b) << ab << Fault::None << qint64(1) << 0;
        // Here the total follows the list, and the code follows both, so what comes after the
        // orders has to be kept too. The total of 3 differs from the default, which shows it is
        // read from the bytes.
        QTest::newRow("keys in another order, blanks between")
            << QByteArray("{ \"data\" :\r\n{ \"list\" : [ " + a + " ,\n\t" + b +
                          " ] , \"total\" : 3 } ,"
                          " \"message\" : \"成功\" , \"code\" : \"0000\" }\n")
            << ab << Fault::None << qint64(3) << 0;
        // The title ends in a backslash, written as two in JSON right before the closing quote.
        // Taking that quote for an escaped one would run the text on into the rest of the order.
        const QString tricky = QStringLiteral("\"}]{[ 婚礼 ,:\\");
        QTest::newRow("quotes and brackets in a title, a key spelt with escapes")
            << QByteArray("{\"code\":\"0000\",\"d\\u0061ta\":{\"total\":1,\"\\u006cist\":[" + order("c", tricky) +
                          "]}}")
            << QList<QStringList>{rowOf(tricky)} << Fault::None << qint64(1) << 0;
        QTest::newRow("an empty list") << reply(" ") << QList<QStringList>{} << Fault::None << qint64(1) << 0;
        // Three lists, of which only the one directly inside the top-level `data` counts. The
        // others, beside the page and one level below it, hold an order that would show up as an
        // extra row.
        QTest::newRow("a list outside the page is not the page's")
            << QByteArray("{\"code\":\"0000\",\"extra\":{\"list\":[" + a + "]},\"data\":{\"list\":[" + b +
                          "],\"more\":{\"list\":[" + a + "]},\"total\":1}}")
            << QList<QStringList>{rowOf(QStringLiteral("林家"))} << Fault::None << qint64(1) << 0;

        const QByteArray whole = reply(a + ',' + b);
        // The cut falls 20 bytes into the second order. The first had already arrived whole, yet
        // the reply is refused.
        QTest::newRow("cut short inside an order")
            << whole.left(whole.indexOf(b) + 20) << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
        QTest::newRow("cut short between two orders")
            << whole.left(whole.indexOf(b)) << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
        // Only the last brace is missing, so both orders and the total have been read; the reply
        // is still refused.
        QTest::newRow("cut short after the list")
            << whole.chopped(1) << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
        QTest::newRow("a comma too many")
            << reply(a + ',') << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
        QTest::newRow("a comma missing") << reply(a + ' ' + b) << QList<QStringList>{} << Fault::NotAReply << qint64(0)
                                         << 0;
        QTest::newRow("broken JSON inside an order")
            << reply(a + ",{\"id\" \"x\"}") << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
        QTest::newRow("a second list in the page")
            << QByteArray("{\"data\":{\"list\":[" + a + "],\"list\":[" + b + "]}}") << QList<QStringList>{}
            << Fault::NotAReply << qint64(0) << 0;
        QTest::newRow("text after the reply")
            << whole + "{}" << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
        QTest::newRow("an error page") << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                       << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;

        // What the pane leaves out, the sheet leaves out.
        QTest::newRow("an order without its payment time is left out")
            << reply(a + ',' + json(with(projectOrder("x"), "payTime", QJsonValue::Undefined)) + ',' + b) << ab
            << Fault::None << qint64(1) << 1;
        // Five values are not orders: the number, the text, the null, the array and the last
        // number. Brackets inside the text must not end the list, and the object inside the array
        // is not an entry of its own. The last number has no comma after it and ends at the list's
        // bracket.
        QTest::newRow("other values among the orders are left out")
            << reply("12 ," + a + ",\"x]}\",null,[{\"id\":1}]," + b + ",-1.5e3") << ab << Fault::None << qint64(1) << 5;
        // Unlike the values above, `tru` is not JSON at all, so it is a fault of the whole reply
        // and not one more entry to count.
        QTest::newRow("a broken value among the orders")
            << reply(a + ",tru," + b) << QList<QStringList>{} << Fault::NotAReply << qint64(0) << 0;
    }
    void piecesCutAnywhereReadAlike()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        QFETCH(Fault, fault);
        QFETCH(qint64, total);
        QFETCH(int, unreadable);

        // The uncut read is checked against the expected values first, then serves as the measure
        // for the cut ones, also for `rest`, which has no column of its own.
        const Read whole = readCut(bytes, {});
        QCOMPARE(whole.fault, fault);
        if (fault == Fault::None) {
            QCOMPARE(whole.rows, rows);
            QCOMPARE(whole.unreadable, unreadable);
            QCOMPARE(whole.rest.value("code").toString(), QStringLiteral("0000"));
            QCOMPARE(whole.rest.value("data").toObject().value("total").toInteger(), total);
        }
        // The same in two pieces cut at every byte, and one byte at a time.
        QList<QList<qsizetype>> cuts;
        QList<qsizetype> everyByte;
        // A reply of n bytes is read n - 1 times in two pieces, then once byte by byte, so cuts
        // also fall inside escapes, literals and UTF-8 characters. A row needs at least two bytes,
        // or the last list of cuts is empty and has no first one to name.
        for (qsizetype at = 1; at < bytes.size(); ++at) {
            cuts << QList<qsizetype>{at};
            everyByte << at;
        }
        cuts << everyByte;
        for (const QList<qsizetype> &cut : std::as_const(cuts)) {
            const Read read = readCut(bytes, cut);
            const QByteArray where = "cut at " + QByteArray::number(cut.first()) + (cut.size() > 1 ? " and on" : "");
            QVERIFY2(read.fault == fault, where.constData());
            QVERIFY2(read.rest == whole.rest, where.constData());
            if (fault == Fault::None) {
                QVERIFY2(read.rows == rows, where.constData());
                QVERIFY2(read.unreadable == unreadable, where.constData());
            }
        }
    }

    // An order nests as deep as a parse of the whole reply takes it, the
    // three containers around it counted: refused when that parse refuses.
    void deepOrdersAsTheWholeParseTakesThem_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("taken");
        // The reply, its `data` and the list add three: 1,021 + 3 = 1,024, the deepest Qt's parser
        // takes. One more is refused, though an order 1,022 deep would pass if parsed alone.
        QTest::newRow("1,021 deep") << 1021 << true;
        QTest::newRow("1,022 deep: the reply is 1,025 deep") << 1022 << false;
        QTest::newRow("1,024 deep") << 1024 << false;
        QTest::newRow("1,025 deep") << 1025 << false;
    }
    void deepOrdersAsTheWholeParseTakesThem()
    {
        QFETCH(int, depth);
        QFETCH(bool, taken);
        const QByteArray bytes = reply(order("a") + ',' + deepOrder(depth));
        QJsonParseError error{};
        QJsonDocument::fromJson(bytes, &error);
        // Checks the expectation against Qt itself, so a Qt with another limit fails here and not
        // in the reader's comparison below.
        QCOMPARE(error.error == QJsonParseError::NoError, taken); // as Qt's parse has it
        for (const QList<qsizetype> &cuts : {QList<qsizetype>{}, every(7, bytes.size()), every(1, bytes.size())}) {
            const Read read = readCut(bytes, cuts);
            QCOMPARE(read.fault, taken ? Fault::None : Fault::NotAReply);
            // The deep order makes a row like the plain one before it: a member the sheet has no
            // use for does not get an order left out.
            if (taken)
                QCOMPARE(read.rows.size(), 2);
        }
    }

    // One entry, or what surrounds the list, larger than the reader holds
    // makes the reply faulty, however its pieces come; just under, it reads.
    void entriesAndEnvelopesAreBounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Fault>("fault");
        // This name hides the function `order`, hence the `::` in the calls below.
        const qsizetype order = OrderReplyReader::kMaxOrderBytes;
        const qsizetype envelope = OrderReplyReader::kMaxEnvelopeBytes;
        const QByteArray a = ::order("a");
        // Builds an order of exactly `size` bytes. Each `x` is one byte and needs no escape, so an
        // order of 300 bytes with an empty title needs 700 of them to reach 1,000. `size` must not
        // be below the empty order's own.
        const auto titled = [&](qsizetype size) {
            const QByteArray shell = ::order("t", QString());
            return ::order("t", QString(size - shell.size(), u'x'));
        };
        QTest::newRow("an order at the bound") << reply(a + ',' + titled(order)) << Fault::None;
        QTest::newRow("an order past the bound") << reply(a + ',' + titled(order + 1)) << Fault::NotAReply;
        // With its two quotes the text is two bytes past the bound. A short text here would merely
        // be left out and counted; one this long is a fault.
        QTest::newRow("a text past the bound among the orders")
            << reply(a + ",\"" + QByteArray(order, 'x') + "\"") << Fault::NotAReply;
        const QByteArray rest = reply(a);
        // Pads the envelope to exactly `size` bytes, not counting the order in the list, whose
        // size is taken off. The padding is a `message` put in front of the reply's own, so that
        // key occurs twice and the reader has to accept it.
        const auto withMessage = [&](qsizetype size) {
            const QByteArray around = "{\"message\":\"\"," + rest.mid(1);
            return "{\"message\":\"" + QByteArray(size - (around.size() - a.size()), 'm') + "\"," + rest.mid(1);
        };
        QTest::newRow("an envelope at the bound") << withMessage(envelope) << Fault::None;
        QTest::newRow("an envelope past the bound") << withMessage(envelope + 1) << Fault::NotAReply;
    }
    void entriesAndEnvelopesAreBounded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Fault, fault);
        // 4,093 is odd, so its cuts drift against sizes that are powers of two and do not keep
        // falling on the same boundaries.
        for (const QList<qsizetype> &cuts :
             {QList<qsizetype>{}, every(64 * 1024, bytes.size()), every(4093, bytes.size())}) {
            const Read read = readCut(bytes, cuts);
            QCOMPARE(read.fault, fault);
            if (fault == Fault::None)
                QVERIFY(!read.rows.isEmpty());
        }
    }
};

QTEST_MAIN(TestOrderReplyReader)
#include "tst_order_reply_reader.moc"
