#include "service/withdraw_keeper.h"

#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/project_order_service.h"
#include "service/session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// How far either side of its payment time an order is looked for.
constexpr qint64 kLookupMarginMs = 60'000;
constexpr qint64 kLookupSize = 100;

const QString kOrderKey = QStringLiteral("orderId");
const QString kPayTimeKey = QStringLiteral("payTime");
const QString kPhotogKey = QStringLiteral("photogId");

// No answer from the service (none at all, a time-out, a broken one): unlike
// a refusal, it may have paid the order all the same.
bool isLostReply(const Result<bool> &reply)
{
    return reply.code == ResultCode::network || reply.code == ResultCode::busy;
}

bool isUnknown(WithdrawKeeper::State state)
{
    return state == WithdrawKeeper::State::Out || state == WithdrawKeeper::State::Unconfirmed;
}

// A whole number the store holds, or nothing (a damaged store).
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    constexpr double kLimit = 9'007'199'254'740'992.0; // 2^53: every whole double below is exact
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!(d > -kLimit && d < kLimit) || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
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
}

WithdrawKeeper::State WithdrawKeeper::state(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it == m_orders.cend() ? State::Free : it->state;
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

bool WithdrawKeeper::keep(bool now)
{
    QJsonArray kept;
    for (auto it = m_orders.cbegin(); it != m_orders.cend(); ++it) {
        if (isUnknown(it->state)) {
            kept.append(
                QJsonObject{{kOrderKey, it.key()}, {kPayTimeKey, it->order.payTime}, {kPhotogKey, it->photogId}});
        }
    }
    KvStore &store = KvStore::instance();
    const bool held = kept.isEmpty() ? store.remove(kStoreKey) : store.setValue(kStoreKey, kept);
    return now ? store.flush() && held : held;
}

void WithdrawKeeper::settle(const QString &orderId, State state)
{
    if (state == State::Free)
        m_orders.remove(orderId);
    else
        m_orders[orderId].state = state;
    keep(false);
    if (state == State::Done)
        Q_EMIT withdrawn(orderId);
    Q_EMIT changed(orderId);
}

QCoro::Task<WithdrawKeeper::Reply> WithdrawKeeper::withdraw(ProjectOrder order, int payWay)
{
    if (state(order.id) != State::Free)
        co_return Reply{WithdrawOutcome::Blocked, {}};
    const quint64 epoch = m_epoch;
    m_orders.insert(order.id, Entry{.state = State::Out, .order = order, .photogId = signedInId()});
    // On disk before the request leaves: a crash from here on finds the
    // order not known at the next start. A store that cannot be saved (a
    // read-only folder, told at the start) keeps it for this run only.
    keep(true);
    Q_EMIT changed(order.id);

    QCoro::Task<Result<bool>> sending = ProjectOrderService::withdraw(order.id, payWay);
    const Result<bool> reply = co_await std::move(sending);
    const bool current = epoch == m_epoch;
    if (reply.isOk() && reply.data.value_or(false)) {
        if (current)
            settle(order.id, State::Done);
        co_return Reply{WithdrawOutcome::Done, {}};
    }
    if (!isLostReply(reply)) {
        if (current)
            settle(order.id, State::Free);
        co_return Reply{WithdrawOutcome::Refused, reply.message};
    }
    if (!current)
        co_return Reply{WithdrawOutcome::Unsettled, reply.message};
    Entry &entry = m_orders[order.id];
    entry.state = State::Unconfirmed;
    entry.lostAt = m_reads;
    entry.unpaidMs.reset();
    Q_EMIT changed(order.id);
    arm();
    QCoro::Task<> looking = lookUp(order);
    co_await std::move(looking);
    co_return Reply{state(order.id) == State::Done ? WithdrawOutcome::Done : WithdrawOutcome::Unsettled, reply.message};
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
        if (it == m_orders.end() || it->state != State::Unconfirmed || read.seq <= it->lostAt)
            continue;
        if (o.statusWithdraw != 0) {
            settle(o.id, State::Done);
        } else if (!it->unpaidMs) {
            it->unpaidMs = now;
        } else if (read.sentMs >= *it->unpaidMs + kConfirmAfter.count()) {
            // Still unpaid well after the first unpaid read: the request never took.
            settle(o.id, State::Free);
        }
    }
}

bool WithdrawKeeper::mayRecheck(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it != m_orders.cend() && it->state == State::Unconfirmed &&
           (!it->unpaidMs || Clock::instance().nowMs() >= *it->unpaidMs + kConfirmAfter.count());
}

QCoro::Task<WithdrawKeeper::State> WithdrawKeeper::recheck(ProjectOrder order)
{
    if (!mayRecheck(order.id))
        co_return state(order.id);
    QCoro::Task<> looking = lookUp(order);
    co_await std::move(looking);
    co_return state(order.id);
}

QList<WithdrawKeeper::Kept> WithdrawKeeper::keptIn(const QJsonValue &stored)
{
    QList<Kept> out;
    const QJsonArray kept = stored.toArray();
    for (const QJsonValue &v : kept) {
        if (out.size() == kMaxKept)
            break;
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(kOrderKey);
        const std::optional<qint64> payTime = wholeNumber(o.value(kPayTimeKey));
        const std::optional<qint64> photogId = wholeNumber(o.value(kPhotogKey));
        if (id.isString() && !id.toString().isEmpty() && payTime && photogId)
            out.append(Kept{id.toString(), *payTime, *photogId});
    }
    return out;
}

void WithdrawKeeper::resume()
{
    for (const Kept &kept : keptIn(KvStore::instance().value(kStoreKey))) {
        // An order this run knows already stays as this run knows it.
        if (m_orders.contains(kept.orderId))
            continue;
        Entry entry{.state = State::Unconfirmed, .photogId = kept.photogId, .lostAt = m_reads};
        entry.order.id = kept.orderId;
        entry.order.payTime = kept.payTime;
        m_orders.insert(kept.orderId, entry);
        Q_EMIT changed(kept.orderId);
    }
    recheckAll();
    arm();
}

void WithdrawKeeper::recheckAll()
{
    QList<ProjectOrder> due;
    for (const Entry &entry : std::as_const(m_orders)) {
        if (recheckable(entry) && !entry.reading)
            due.append(entry.order);
    }
    for (const ProjectOrder &order : std::as_const(due))
        lookUp(order);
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

void WithdrawKeeper::arm()
{
    const bool due = std::any_of(m_orders.cbegin(), m_orders.cend(), [this](const Entry &e) { return recheckable(e); });
    if (!due) {
        disarm();
        return;
    }
    // A timer of a clock that went away (tests swap clocks) never fires: make another.
    if (m_timer && m_timer->isActive())
        return;
    disarm();
    m_timer = Clock::instance().createTimer(this);
    connect(m_timer, &Timer::timeout, this, [this] {
        recheckAll();
        arm();
    });
    m_timer->start(kRecheckEvery);
}

void WithdrawKeeper::disarm()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
}

QCoro::Task<> WithdrawKeeper::lookUp(ProjectOrder order)
{
    const quint64 epoch = m_epoch;
    if (const auto it = m_orders.find(order.id); it != m_orders.end())
        it->reading = true;
    const Read read = beginRead();
    QCoro::Task<QJsonObject> reading = ProjectOrderService::getList(
        1, kLookupSize, std::nullopt, order.payTime - kLookupMarginMs, order.payTime + kLookupMarginMs);
    const QJsonObject page = co_await std::move(reading);
    if (epoch != m_epoch)
        co_return; // forgotten meanwhile
    if (const auto it = m_orders.find(order.id); it != m_orders.end())
        it->reading = false;
    observe(read, ProjectOrderService::orders(page));
}

void WithdrawKeeper::reset()
{
    ++m_epoch;
    m_orders.clear();
    disarm();
}
