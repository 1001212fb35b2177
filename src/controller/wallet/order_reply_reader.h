#pragma once

#include "model/project_order.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>

#include <optional>

// An order page's reply read as its bytes come in: each order of the
// reply's "data"."list" becomes its row of the sheet as soon as its last
// byte is in, so neither the whole reply nor a document of it is ever held.
// What surrounds the list (code, message, total) is kept aside with the list
// emptied and read at the end. The bytes count as one whole reply only when
// that rest and every entry of the list read as JSON, as the reply parsed at
// once would (nested no deeper than that parse takes, counted from the
// reply's root); an entry that is no order this program can read is left out
// and counted. An order, or what surrounds the list, larger than this reader
// holds makes the reply faulty.
//
// Not tied to a thread; one thread at a time.
class OrderReplyReader
{
public:
    static constexpr int kCells = 5;
    // The most containers a JSON document may nest, as Qt's parser takes them.
    static constexpr int kMaxDepth = 1024;
    // The most bytes of one entry of the list, and of the reply around it.
    static constexpr qsizetype kMaxOrderBytes = qsizetype(1) << 20;
    static constexpr qsizetype kMaxEnvelopeBytes = qsizetype(1) << 20;

    // Rows of the sheet, kCells cells each, every cell UTF-8 ending with a
    // NUL, one after the other (the spreadsheet writer takes C strings). An
    // empty cell is a lone NUL.
    struct Rows
    {
        QByteArray cells;
        int count = 0;
    };

    enum class Fault
    {
        None,
        NotAReply // the bytes are not one JSON object
    };

    // Reads the next piece of the reply, which may end anywhere, adding to
    // `rows` the rows of the orders it completes. False once the reply is
    // found faulty (see fault()); nothing more is read then.
    bool feed(QByteArrayView piece, Rows &rows);
    // After the last piece: the reply with its list emptied, or nothing when
    // the bytes were not one whole JSON object (a reply cut short among them).
    [[nodiscard]] std::optional<QJsonObject> finish();

    [[nodiscard]] Fault fault() const { return m_fault; }
    // Entries of the list read so far that are no order this program can
    // read (left out of the rows), as the list of the pane counts them.
    [[nodiscard]] qsizetype unreadable() const { return m_unreadable; }

    // One order's cells: project, type, payment time, amount (yuan, no
    // sign), status. A cell stops at a NUL inside its text, as the writer
    // reads it.
    static void appendRow(const ProjectOrder &order, Rows &rows);

private:
    enum class Mode : quint8
    {
        Envelope,
        List,
        Order,
        Failed
    };
    enum class InList : quint8
    {
        First,
        AfterComma,
        AfterOrder
    };
    // The levels of the reply whose keys matter: the reply itself and its data.
    static constexpr int kKeyLevels = 2;

    const char *scanEnvelope(const char *p, const char *end);
    const char *scanList(const char *p, const char *end);
    const char *scanOrder(const char *p, const char *end, Rows &rows);
    void readOrder(QByteArrayView json, Rows &rows);
    // Adds to the envelope; false (and faulty) past its bound.
    bool keepEnvelope(const char *from, const char *to);
    void fail(Fault fault);

    Mode m_mode = Mode::Envelope;
    Fault m_fault = Fault::None;
    QByteArray m_envelope; // the reply but the orders of its list
    QByteArray m_carry;    // an order begun in an earlier piece
    qsizetype m_unreadable = 0;

    // Around the list: containers open, strings, and the key whose value
    // comes next at the levels that matter.
    int m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
    bool m_capturing = false;
    QByteArray m_keyText;
    bool m_isObject[kKeyLevels + 1] = {};
    bool m_expectKey[kKeyLevels + 1] = {};
    QByteArray m_key[kKeyLevels + 1];
    bool m_inData = false;
    int m_datas = 0;
    int m_lists = 0;

    // In the list.
    InList m_inList = InList::First;
    int m_orderDepth = 0;
    bool m_orderInString = false;
    bool m_orderEscape = false;
};
