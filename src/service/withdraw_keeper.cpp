#include "service/withdraw_keeper.h"

#include "event_bus.h"
#include "platform/clock.h"
#include "service/project_order_service.h"

namespace {

// How far either side of its payment time an order is looked for.
constexpr qint64 kLookupMarginMs = 60'000;
constexpr qint64 kLookupSize = 100;

// No answer from the service (none at all, a time-out, a broken one): unlike
// a refusal, it may have paid the order all the same.
bool isLostReply(const Result<bool> &reply)
{
    return reply.code == ResultCode::network || reply.code == ResultCode::busy;
}

} // namespace

WithdrawKeeper &WithdrawKeeper::instance()
{
    static WithdrawKeeper keeper;
    return keeper;
}

WithdrawKeeper::State WithdrawKeeper::state(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it == m_orders.cend() ? State::Free : it->state;
}

void WithdrawKeeper::settle(const QString &orderId, State state)
{
    if (state == State::Free)
        m_orders.remove(orderId);
    else
        m_orders[orderId].state = state;
    if (state == State::Done) {
        Q_EMIT withdrawn(orderId);
        // The income figures follow the photographer, read again on this.
        bus().emit(Events::photogUpdated);
    }
    Q_EMIT changed(orderId);
}

QCoro::Task<WithdrawKeeper::Reply> WithdrawKeeper::withdraw(ProjectOrder order, int payWay)
{
    if (state(order.id) != State::Free)
        co_return Reply{Outcome::Blocked, {}};
    const quint64 epoch = m_epoch;
    m_orders.insert(order.id, Entry{.state = State::Out, .order = order});
    Q_EMIT changed(order.id);

    QCoro::Task<Result<bool>> sending = ProjectOrderService::withdraw(order.id, payWay);
    const Result<bool> reply = co_await std::move(sending);
    const bool current = epoch == m_epoch;
    if (reply.isOk() && reply.data.value_or(false)) {
        if (current)
            settle(order.id, State::Done);
        co_return Reply{Outcome::Done, {}};
    }
    if (!isLostReply(reply)) {
        if (current)
            settle(order.id, State::Free);
        co_return Reply{Outcome::Refused, reply.message};
    }
    if (!current)
        co_return Reply{Outcome::Unsettled, reply.message};
    Entry &entry = m_orders[order.id];
    entry.state = State::Unconfirmed;
    entry.lostAt = m_reads;
    entry.unpaidMs.reset();
    Q_EMIT changed(order.id);
    QCoro::Task<> looking = lookUp(order);
    co_await std::move(looking);
    co_return Reply{state(order.id) == State::Done ? Outcome::Done : Outcome::Unsettled, reply.message};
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

QCoro::Task<> WithdrawKeeper::lookUp(ProjectOrder order)
{
    const Read read = beginRead();
    QCoro::Task<QJsonObject> reading = ProjectOrderService::getList(
        1, kLookupSize, std::nullopt, order.payTime - kLookupMarginMs, order.payTime + kLookupMarginMs);
    const QJsonObject page = co_await std::move(reading);
    observe(read, ProjectOrderService::orders(page));
}

void WithdrawKeeper::reset()
{
    ++m_epoch;
    m_orders.clear();
}
