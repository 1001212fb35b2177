#include "controller/wallet/order_reply_reader.h"

#include "utils/wallet_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// A key longer than this in the reply cannot be "data" or "list", however
// its letters are escaped.
constexpr qsizetype kMaxKeyBytes = 32;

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

void appendCell(QByteArray &cells, QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    cells.append(nul < 0 ? text : text.first(nul));
    cells.append('\0');
}

// A key as JSON means it: the service writes its keys plainly, but an
// escaped letter is the same letter.
QByteArray keyOf(const QByteArray &raw)
{
    if (raw.size() > kMaxKeyBytes)
        return {};
    if (!raw.contains('\\'))
        return raw;
    return QJsonDocument::fromJson("[\"" + raw + "\"]").array().at(0).toString().toUtf8();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// How a JSON value other than an object may begin.
bool beginsValue(char c)
{
    return c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n' || c == '[';
}

} // namespace

void OrderReplyReader::appendRow(const ProjectOrder &order, Rows &rows)
{
    appendCell(rows.cells, order.project.title.toUtf8());
    appendCell(rows.cells, typeCell(order.type));
    appendCell(rows.cells, payTimeText(order.payTime));
    appendCell(rows.cells, WalletText::money(order.amount).toLatin1());
    appendCell(rows.cells, statusCell(order.statusWithdraw));
    ++rows.count;
}

void OrderReplyReader::fail(Fault fault)
{
    m_mode = Mode::Failed;
    m_fault = fault;
    m_envelope = {};
    m_carry = {};
}

bool OrderReplyReader::feed(QByteArrayView piece, Rows &rows)
{
    const char *p = piece.data();
    const char *const end = p + piece.size();
    while (p < end && m_mode != Mode::Failed) {
        switch (m_mode) {
        case Mode::Envelope:
            p = scanEnvelope(p, end);
            break;
        case Mode::List:
            p = scanList(p, end);
            break;
        case Mode::Order:
            p = scanOrder(p, end, rows);
            break;
        case Mode::Failed:
            break;
        }
    }
    return m_mode != Mode::Failed;
}

const char *OrderReplyReader::scanEnvelope(const char *p, const char *end)
{
    const char *const from = p;
    const auto keyLevel = [this] { return m_depth >= 1 && m_depth <= kKeyLevels && m_isObject[m_depth]; };
    for (; p < end; ++p) {
        const char c = *p;
        if (m_inString) {
            if (m_escape) {
                m_escape = false;
            } else if (c == '\\') {
                m_escape = true;
            } else if (c == '"') {
                m_inString = false;
                if (m_capturing) {
                    m_capturing = false;
                    m_key[m_depth] = keyOf(m_keyText);
                }
                continue;
            }
            if (m_capturing && m_keyText.size() <= kMaxKeyBytes)
                m_keyText += c;
            continue;
        }
        switch (c) {
        case '"':
            m_inString = true;
            if (keyLevel() && m_expectKey[m_depth]) {
                m_capturing = true;
                m_keyText.clear();
            }
            break;
        case ':':
            if (keyLevel())
                m_expectKey[m_depth] = false;
            break;
        case ',':
            if (keyLevel()) {
                m_expectKey[m_depth] = true;
                m_key[m_depth].clear();
            }
            break;
        case '{':
        case '[': {
            const bool object = c == '{';
            const bool isValue = keyLevel() && !m_expectKey[m_depth];
            const bool data = object && isValue && m_depth == 1 && m_key[1] == "data";
            const bool list = !object && isValue && m_depth == 2 && m_inData && m_key[2] == "list";
            ++m_depth;
            if (m_depth <= kKeyLevels) {
                m_isObject[m_depth] = object;
                m_expectKey[m_depth] = object;
                m_key[m_depth].clear();
            }
            // A second page or list in one reply: which one stands would
            // depend on the reader, so the reply is not taken.
            if ((data && ++m_datas > 1) || (list && ++m_lists > 1)) {
                fail(Fault::NotAReply);
                return end;
            }
            if (data)
                m_inData = true;
            // Deeper than a parse of the whole takes.
            if (m_depth > kMaxDepth) {
                fail(Fault::NotAReply);
                return end;
            }
            if (list) {
                ++p;
                if (!keepEnvelope(from, p))
                    return end;
                m_mode = Mode::List;
                m_inList = InList::First;
                return p;
            }
            break;
        }
        case '}':
        case ']':
            if (m_depth == 2)
                m_inData = false;
            if (--m_depth < 0) {
                fail(Fault::NotAReply);
                return end;
            }
            break;
        default:
            break;
        }
    }
    keepEnvelope(from, p);
    return p;
}

bool OrderReplyReader::keepEnvelope(const char *from, const char *to)
{
    if (m_envelope.size() + (to - from) > kMaxEnvelopeBytes) {
        fail(Fault::NotAReply);
        return false;
    }
    m_envelope.append(from, to - from);
    return true;
}

const char *OrderReplyReader::scanList(const char *p, const char *end)
{
    for (; p < end; ++p) {
        const char c = *p;
        if (isBlank(c))
            continue;
        if (m_inList != InList::AfterOrder && (c == '{' || beginsValue(c))) {
            m_mode = Mode::Order;
            m_orderDepth = 0;
            m_orderInString = false;
            m_orderEscape = false;
            return p;
        }
        if (c == ',' && m_inList == InList::AfterOrder) {
            m_inList = InList::AfterComma;
            continue;
        }
        if (c == ']' && m_inList != InList::AfterComma) {
            const char close = ']';
            if (!keepEnvelope(&close, &close + 1))
                return end;
            --m_depth;
            m_mode = Mode::Envelope;
            return p + 1;
        }
        fail(Fault::NotAReply);
        return end;
    }
    return p;
}

const char *OrderReplyReader::scanOrder(const char *p, const char *end, Rows &rows)
{
    const char *const from = p;
    for (; p < end; ++p) {
        const char c = *p;
        if (m_orderInString) {
            if (m_orderEscape)
                m_orderEscape = false;
            else if (c == '\\')
                m_orderEscape = true;
            else if (c == '"')
                m_orderInString = false;
            continue;
        }
        // A value other than an object or array ends where the list goes on.
        const bool scalarEnds = m_orderDepth == 0 && (c == ',' || c == ']' || c == '}' || isBlank(c));
        if (c == '"') {
            m_orderInString = true;
        } else if (!scalarEnds && (c == '{' || c == '[')) {
            // The containers around the list count as a parse of the whole counts them.
            if (m_depth + ++m_orderDepth > kMaxDepth) {
                fail(Fault::NotAReply);
                return end;
            }
        } else if (scalarEnds || ((c == '}' || c == ']') && --m_orderDepth == 0)) {
            if (!scalarEnds)
                ++p;
            if (m_carry.size() + (p - from) > kMaxOrderBytes) {
                fail(Fault::NotAReply);
                return end;
            }
            if (m_carry.isEmpty()) {
                readOrder(QByteArrayView(from, p - from), rows);
            } else {
                m_carry.append(from, p - from);
                readOrder(m_carry, rows);
                m_carry = {};
            }
            if (m_mode != Mode::Failed) {
                m_mode = Mode::List;
                m_inList = InList::AfterOrder;
            }
            return p;
        }
    }
    if (m_carry.size() + (p - from) > kMaxOrderBytes) {
        fail(Fault::NotAReply);
        return end;
    }
    m_carry.append(from, p - from);
    return p;
}

void OrderReplyReader::readOrder(QByteArrayView json, Rows &rows)
{
    QJsonParseError error{};
    if (!json.startsWith('{')) {
        // Not an order: left out, as the pane leaves it out, once it reads as JSON.
        QJsonDocument::fromJson("[" + json.toByteArray() + "]", &error);
        if (error.error != QJsonParseError::NoError)
            fail(Fault::NotAReply);
        else
            ++m_unreadable;
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(Fault::NotAReply);
        return;
    }
    // An entry this program cannot read is left out, as the pane leaves it out.
    if (const std::optional<ProjectOrder> order = ProjectOrder::fromJson(doc.object()))
        appendRow(*order, rows);
    else
        ++m_unreadable;
}

std::optional<QJsonObject> OrderReplyReader::finish()
{
    if (m_mode == Mode::Failed)
        return std::nullopt;
    if (m_mode != Mode::Envelope || m_depth != 0 || m_inString) {
        fail(Fault::NotAReply); // it ended inside the list or an order
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(std::exchange(m_envelope, {}), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(Fault::NotAReply);
        return std::nullopt;
    }
    QJsonObject reply = doc.object();
    // The list read must be the reply's list as a parse of the whole would
    // see it (a later key of the same name wins), and no list may have gone
    // unread.
    const QJsonValue list = reply.value(QLatin1String("data")).toObject().value(QLatin1String("list"));
    const bool emptied = list.isArray() && list.toArray().isEmpty();
    if (m_lists > 0 ? !emptied : list.isArray() && !emptied) {
        fail(Fault::NotAReply);
        return std::nullopt;
    }
    return reply;
}
