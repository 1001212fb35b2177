#include "service/withdraw_keeper.h"

#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/project_order_service.h"
#include "service/session.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace {

const QString kPayTimeKey = QStringLiteral("payTime");
const QString kTooMany = QStringLiteral("收账结果待确认的订单过多，本机无法再记下新的收账");

// No answer from the service (none at all, a time-out, a broken one): unlike
// a refusal, it may have paid the order all the same.
bool isLostReply(const Result<bool> &reply)
{
    return reply.code == ResultCode::network || reply.code == ResultCode::busy;
}

bool isUnknown(WithdrawKeeper::State state)
{
    return state == WithdrawKeeper::State::Out || state == WithdrawKeeper::State::Unconfirmed ||
           state == WithdrawKeeper::State::Lapsed;
}

// The reply was lost and the orders have not told yet.
bool awaitsWord(WithdrawKeeper::State state)
{
    return state == WithdrawKeeper::State::Unconfirmed || state == WithdrawKeeper::State::Lapsed;
}

// A window of the orders' list a pass reads: from, to; none: the newest.
struct Window
{
    std::optional<qint64> from;
    std::optional<qint64> to;
};

// Days around each payment and around now, those that overlap read as one
// while together they span at most three days: a wider window would hold more
// than its pages can read.
QList<Window> windowsFor(const QList<ProjectOrder> &orders, qint64 now, qint64 margin)
{
    QList<QPair<qint64, qint64>> spans;
    for (const ProjectOrder &o : orders)
        spans.append({o.payTime - margin, o.payTime + margin});
    std::sort(spans.begin(), spans.end());
    spans.append({now - margin, now + margin});
    QList<QPair<qint64, qint64>> merged;
    for (const auto &span : std::as_const(spans)) {
        const auto joins = [&span, margin](const QPair<qint64, qint64> &m) {
            return span.first <= m.second && span.second >= m.first &&
                   std::max(m.second, span.second) - std::min(m.first, span.first) <= 3 * margin;
        };
        const auto it = std::find_if(merged.begin(), merged.end(), joins);
        if (it == merged.end())
            merged.append(span);
        else
            *it = {std::min(it->first, span.first), std::max(it->second, span.second)};
    }
    QList<Window> out;
    for (const auto &m : std::as_const(merged))
        out.append(Window{m.first, m.second});
    out.append(Window{}); // then the newest, whatever the filter goes by
    return out;
}

} // namespace

WithdrawKeeper &WithdrawKeeper::instance()
{
    static WithdrawKeeper keeper;
    return keeper;
}

WithdrawKeeper::WithdrawKeeper()
{
    // Nobody's orders are read while nobody is signed in.
    connect(&Session::instance(), &Session::signedOut, this, &WithdrawKeeper::disarm);
    LostAnswers::instance().setReader(LostAnswers::Kind::Withdrawal, this,
                                      [this](QList<LostAnswers::Entry> due) { return lookUpDue(std::move(due)); });
}

WithdrawKeeper::State WithdrawKeeper::state(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it == m_orders.cend() ? State::Free : it->state;
}

WithdrawKeeper::Known WithdrawKeeper::known(const QString &orderId) const
{
    return Known{state(orderId), sentAt(orderId), earlierUnknown(orderId)};
}

std::optional<qint64> WithdrawKeeper::sentAt(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it != m_orders.cend() && isUnknown(it->state) ? std::optional<qint64>(it->sentMs) : std::nullopt;
}

std::optional<qint64> WithdrawKeeper::earlierUnknown(const QString &orderId) const
{
    const auto it = m_earlier.constFind(orderId);
    return it == m_earlier.cend() ? std::nullopt : std::optional<qint64>(*it);
}

qint64 WithdrawKeeper::signedInId()
{
    const std::optional<Photog> &photog = Session::instance().photog();
    return photog ? photog->id : 0;
}

bool WithdrawKeeper::recheckable(const Entry &entry) const
{
    return entry.state == State::Unconfirmed && Session::instance().isSignedIn() && entry.photogId == signedInId();
}

LostAnswers::Entry WithdrawKeeper::recordOf(const Entry &entry)
{
    return LostAnswers::Entry{.kind = LostAnswers::Kind::Withdrawal,
                              .key = entry.order.id,
                              .photogId = entry.photogId,
                              .sentMs = entry.sentMs,
                              .detail = QJsonObject{{kPayTimeKey, entry.order.payTime}}};
}

void WithdrawKeeper::settle(const QString &orderId, State state)
{
    if (state == State::Free)
        m_orders.remove(orderId);
    else
        m_orders[orderId].state = state;
    if (state == State::Done)
        m_earlier.remove(orderId);
    if (!isUnknown(state))
        LostAnswers::instance().forget(LostAnswers::Kind::Withdrawal, orderId);
    if (state == State::Done)
        Q_EMIT withdrawn(orderId);
    Q_EMIT changed(orderId);
}

QCoro::Task<WithdrawKeeper::Reply> WithdrawKeeper::withdraw(ProjectOrder order, int payWay)
{
    if (state(order.id) != State::Free)
        co_return Reply{WithdrawOutcome::Blocked, {}, {}};
    const quint64 epoch = m_epoch;
    const Entry out{.state = State::Out, .order = order, .photogId = signedInId(), .sentMs = Clock::instance().nowMs()};
    m_orders.insert(order.id, out);
    // Sent again: what was said of an earlier request has been seen.
    m_earlier.remove(order.id);
    // On disk before the request leaves: a crash from here on finds the
    // order not known at the next start. A store that cannot keep it (a
    // read-only or full folder, a folder in the file's place) sends nothing:
    // after a crash the order would read free and go out again.
    QCoro::Task<LostAnswers::Kept> keeping = LostAnswers::instance().keepSaved(recordOf(out));
    const LostAnswers::Kept kept = co_await std::move(keeping);
    if (epoch != m_epoch)
        co_return Reply{WithdrawOutcome::Blocked, {}, {}};
    if (!kept.ok) {
        m_orders.remove(order.id);
        LostAnswers::instance().forget(LostAnswers::Kind::Withdrawal, order.id);
        Q_EMIT changed(order.id);
        co_return Reply{WithdrawOutcome::Unkept, kept.full ? kTooMany : kept.why, kept.reason};
    }
    Q_EMIT changed(order.id);

    QCoro::Task<Result<bool>> sending = ProjectOrderService::withdraw(order.id, payWay);
    const Result<bool> reply = co_await std::move(sending);
    const bool current = epoch == m_epoch;
    if (reply.isOk() && reply.data.value_or(false)) {
        if (current)
            settle(order.id, State::Done);
        co_return Reply{WithdrawOutcome::Done, {}, {}};
    }
    if (reply.code == ProjectOrderService::kCodeTaken) {
        // Taken by an earlier request: the rows and the figures say so now.
        if (current)
            settle(order.id, State::Done);
        co_return Reply{WithdrawOutcome::Taken, reply.message, {}};
    }
    if (!isLostReply(reply)) {
        if (current)
            settle(order.id, State::Free);
        co_return Reply{WithdrawOutcome::Refused, reply.message, {}};
    }
    if (!current)
        co_return Reply{WithdrawOutcome::Unsettled, reply.message, {}};
    Entry &entry = m_orders[order.id];
    entry.state = State::Unconfirmed;
    entry.lostAt = m_reads;
    entry.unpaidMs.reset();
    Q_EMIT changed(order.id);
    QCoro::Task<> looking = lookUp({order});
    co_await std::move(looking);
    arm(Clock::instance().nowMs() + kRecheckEvery.count());
    co_return Reply{
        state(order.id) == State::Done ? WithdrawOutcome::Done : WithdrawOutcome::Unsettled, reply.message, {}};
}

WithdrawKeeper::Read WithdrawKeeper::beginRead()
{
    return Read{++m_reads, Clock::instance().nowMs()};
}

void WithdrawKeeper::observe(const Read &read, const QList<ProjectOrder> &orders)
{
    const qint64 now = Clock::instance().nowMs();
    for (const ProjectOrder &o : orders) {
        // Found anew each time: what a signal sets off may change the map.
        const auto it = m_orders.find(o.id);
        if (it == m_orders.end() || !awaitsWord(it->state) || read.seq <= it->lostAt)
            continue;
        if (o.statusWithdraw != 0) {
            settle(o.id, State::Done);
        } else if (!it->unpaidMs) {
            it->unpaidMs = now;
        } else if (read.sentMs >= *it->unpaidMs + kConfirmAfter.count()) {
            // Still unpaid well after the first unpaid read: the request never
            // took, as far as reads can tell. A request held longer still
            // may meet the next one at the service, so the order says so.
            m_earlier.insert(o.id, it->sentMs);
            settle(o.id, State::Free);
        }
    }
}

bool WithdrawKeeper::mayRecheck(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it != m_orders.cend() && awaitsWord(it->state) &&
           (!it->unpaidMs || Clock::instance().nowMs() >= *it->unpaidMs + kConfirmAfter.count());
}

QCoro::Task<WithdrawKeeper::State> WithdrawKeeper::recheck(ProjectOrder order)
{
    if (!mayRecheck(order.id))
        co_return state(order.id);
    QCoro::Task<> looking = lookUp({order});
    co_await std::move(looking);
    co_return state(order.id);
}

void WithdrawKeeper::resume()
{
    const qint64 now = Clock::instance().nowMs();
    for (const LostAnswers::Entry &kept : LostAnswers::instance().entries(LostAnswers::Kind::Withdrawal)) {
        // An order this run knows already stays as this run knows it.
        if (m_orders.contains(kept.key))
            continue;
        // A time ahead of this clock starts the wait now.
        const qint64 sentMs = kept.sentMs > 0 && kept.sentMs <= now ? kept.sentMs : now;
        const bool lapsed = now - sentMs >= kGiveUpAfter.count();
        Entry entry{.state = lapsed ? State::Lapsed : State::Unconfirmed,
                    .photogId = kept.photogId,
                    .sentMs = sentMs,
                    .lostAt = m_reads};
        entry.order.id = kept.key;
        entry.order.payTime = kept.detail.value(kPayTimeKey).toInteger();
        m_orders.insert(kept.key, entry);
        Q_EMIT changed(kept.key);
    }
    // Lapsed ones too, once: a start or a sign-in may find them told.
    QList<ProjectOrder> due;
    const qint64 me = signedInId();
    for (const Entry &entry : std::as_const(m_orders)) {
        if (awaitsWord(entry.state) && !entry.reading && Session::instance().isSignedIn() && entry.photogId == me)
            due.append(entry.order);
    }
    if (!due.isEmpty())
        lookUp(due);
    arm(now + kRecheckEvery.count());
}

void WithdrawKeeper::recheckAll()
{
    QList<ProjectOrder> due;
    for (const Entry &entry : std::as_const(m_orders)) {
        if (recheckable(entry) && !entry.reading)
            due.append(entry.order);
    }
    if (!due.isEmpty())
        lookUp(due);
}

int WithdrawKeeper::unknownCount() const
{
    if (!Session::instance().isSignedIn())
        return 0;
    const qint64 photogId = signedInId();
    int n = 0;
    for (const Entry &entry : m_orders)
        n += isUnknown(entry.state) && entry.photogId == photogId ? 1 : 0;
    return n;
}

void WithdrawKeeper::lapse()
{
    const qint64 now = Clock::instance().nowMs();
    QStringList lapsed;
    for (auto it = m_orders.begin(); it != m_orders.end(); ++it) {
        if (it->state == State::Unconfirmed && now - it->sentMs >= kGiveUpAfter.count()) {
            it->state = State::Lapsed;
            lapsed.append(it.key());
        }
    }
    for (const QString &orderId : std::as_const(lapsed)) {
        LostAnswers::instance().dropLook(LostAnswers::Kind::Withdrawal, orderId);
        Q_EMIT changed(orderId);
    }
}

void WithdrawKeeper::arm(qint64 atMs)
{
    lapse();
    LostAnswers &record = LostAnswers::instance();
    for (const Entry &entry : std::as_const(m_orders)) {
        if (recheckable(entry))
            record.lookAt(LostAnswers::Kind::Withdrawal, entry.order.id, atMs);
    }
}

void WithdrawKeeper::disarm()
{
    LostAnswers &record = LostAnswers::instance();
    for (const Entry &entry : std::as_const(m_orders))
        record.dropLook(LostAnswers::Kind::Withdrawal, entry.order.id);
}

QCoro::Task<> WithdrawKeeper::lookUpDue(QList<LostAnswers::Entry> due)
{
    lapse();
    QList<ProjectOrder> orders;
    for (const LostAnswers::Entry &e : std::as_const(due)) {
        const auto it = m_orders.constFind(e.key);
        if (it != m_orders.cend() && recheckable(*it) && !it->reading)
            orders.append(it->order);
    }
    if (!orders.isEmpty()) {
        QPointer<WithdrawKeeper> self(this);
        QCoro::Task<> looking = lookUp(orders);
        co_await std::move(looking);
        if (!self)
            co_return;
    }
    arm(Clock::instance().nowMs() + kRecheckEvery.count());
}

QCoro::Task<> WithdrawKeeper::lookUp(QList<ProjectOrder> orders)
{
    const quint64 epoch = m_epoch;
    QSet<QString> sought;
    for (const ProjectOrder &order : std::as_const(orders)) {
        sought.insert(order.id);
        if (const auto it = m_orders.find(order.id); it != m_orders.end())
            it->reading = true;
    }
    const QSet<QString> all = sought;
    const Read read = beginRead();
    // The service does not say which time its filter goes by: the orders
    // within a day of now and of each payment (paid, made or settled then),
    // then the newest, each window a bounded number of pages; one pass for
    // every order looked for.
    const QList<Window> windows = windowsFor(orders, Clock::instance().nowMs(), kLookupMarginMs);
    bool failed = false;
    for (const Window &window : windows) {
        for (qint64 pageNum = 1; pageNum <= kLookupPages && !sought.isEmpty() && !failed; ++pageNum) {
            QCoro::Task<std::optional<QJsonObject>> reading =
                ProjectOrderService::readPage(pageNum, kLookupSize, window.from, window.to);
            const std::optional<QJsonObject> page = co_await std::move(reading);
            if (epoch != m_epoch)
                co_return; // forgotten meanwhile
            if (!page) {
                failed = true; // nothing to learn now; the next pass tries again
                break;
            }
            const RecordList<ProjectOrder> listed = ProjectOrderService::orders(*page);
            observe(read, listed);
            for (const ProjectOrder &o : listed)
                sought.remove(o.id);
            // Settled meanwhile (by this page or another read): nothing more to look for.
            sought.removeIf([this](const QString &id) { return !awaitsWord(state(id)); });
            if (listed.size() + listed.unreadable < kLookupSize)
                break; // the last page
        }
        if (sought.isEmpty() || failed)
            break;
    }
    for (const QString &id : all) {
        if (const auto it = m_orders.find(id); it != m_orders.end())
            it->reading = false;
    }
}

void WithdrawKeeper::reset()
{
    disarm();
    ++m_epoch;
    m_orders.clear();
    m_earlier.clear();
}
