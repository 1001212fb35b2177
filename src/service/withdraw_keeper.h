#pragma once

#include "model/project_order.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// The orders of this program with a withdrawal out, taken, or whose outcome
// is not known. A withdrawal request goes on whatever the photographer
// closes, refreshes or signs out of, so its guard lives here, below every
// view and controller, for as long as the program runs: one request per
// order until the service has told, by its reply or by its orders read again.
//
// A reply lost on the way (no answer, a time-out, a broken one) leaves the
// order unconfirmed: the service may pay it yet. A read of the orders that
// shows it paid settles it; one that shows it unpaid counts only when it
// agrees with an earlier unpaid read at least kConfirmAfter before it. Reads
// begun while the request was out never count.
class WithdrawKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WithdrawKeeper)
public:
    static WithdrawKeeper &instance();

    // How long after a first unpaid read a second one may release the order.
    static constexpr std::chrono::milliseconds kConfirmAfter{15'000};

    enum class State
    {
        Free,        // may be withdrawn, as far as this program knows
        Out,         // a request is on its way
        Unconfirmed, // the reply was lost and the orders have not told yet
        Done,        // the service took it
    };
    [[nodiscard]] State state(const QString &orderId) const;

    enum class Outcome
    {
        Done,      // the service took it
        Refused,   // the service said no: the photographer may choose again
        Unsettled, // the reply was lost; the order waits for the orders to tell
        Blocked,   // nothing was sent: the order is not free
    };
    struct Reply
    {
        Outcome outcome = Outcome::Blocked;
        QString message; // the service's, with a refusal
    };
    // Sends the withdrawal of `order` to WeChat (1) or Alipay (2) when the
    // order is free; after a lost reply, reads the order again at once.
    QCoro::Task<Reply> withdraw(ProjectOrder order, int payWay);

    // A read of the orders, taken when it is sent: what it shows counts only
    // for orders whose outcome was unknown by then.
    struct Read
    {
        quint64 seq = 0;
        qint64 sentMs = 0;
    };
    [[nodiscard]] Read beginRead();
    // What a read of the orders (a page, a look-up) showed.
    void observe(const Read &read, const QList<ProjectOrder> &orders);

    // Whether reading an unconfirmed order again may tell something now: no
    // unpaid read of it yet, or the last one is old enough to be agreed with.
    [[nodiscard]] bool mayRecheck(const QString &orderId) const;
    // Reads an unconfirmed order again when that may tell; its state afterwards.
    QCoro::Task<State> recheck(ProjectOrder order);

    // Forgets every order (tests, between cases); work still out is dropped.
    void reset();

signals:
    // The service took the order (its reply, or the orders read again).
    void withdrawn(const QString &orderId);
    // The order's state changed.
    void changed(const QString &orderId);

private:
    WithdrawKeeper() = default;

    struct Entry
    {
        State state = State::Free;
        ProjectOrder order;
        // Reads numbered up to this one were sent before the outcome was lost.
        quint64 lostAt = 0;
        // When an unpaid read after the loss came in.
        std::optional<qint64> unpaidMs;
    };
    // Reads the order by its payment time, whatever page the wallet shows.
    QCoro::Task<> lookUp(ProjectOrder order);
    void settle(const QString &orderId, State state);

    QHash<QString, Entry> m_orders;
    quint64 m_reads = 0;
    quint64 m_epoch = 0;
};
