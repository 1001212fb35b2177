#pragma once

#include "model/project_order.h"
#include "model/withdraw_outcome.h"
#include "service/lost_answers.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class Timer;

// The orders of this program with a withdrawal out, taken, or whose outcome
// is not known. A withdrawal request goes on whatever the photographer
// closes, refreshes or signs out of, so its guard lives here, below every
// view and controller: one request per order until the service has told, by
// its reply or by its orders read again.
//
// A reply lost on the way (no answer, a time-out, a broken one) leaves the
// order unconfirmed: the request may still reach the service, held by it or
// by a proxy, long after this program stopped waiting. A read of the orders
// that shows it paid settles it; one that shows it unpaid counts only when
// it agrees with an earlier unpaid read at least kConfirmAfter before it.
// Reads begun while the request was out never count.
//
// An order is kept in the record of lost answers (LostAnswers, in the store)
// from the moment before its request goes out until it is settled, so a
// start after a crash or a close finds it unconfirmed; a request whose order
// the store cannot keep is not sent. While the signed-in photographer has
// one, the record's look-up reads the orders again every kRecheckEvery, one
// pass for all of them, until kGiveUpAfter after its request: an order not
// told by then has lapsed, is looked up only at a start, a sign-in or when
// the photographer asks, and the photographer is told to ask the service.
class WithdrawKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WithdrawKeeper)
public:
    static WithdrawKeeper &instance();

    // How long after a first unpaid read a second one may release the order:
    // longer than a request of this program may still be on its way to the
    // service (the client gives up after seconds; the service or a proxy
    // between may hold it much longer).
    static constexpr std::chrono::milliseconds kConfirmAfter = LostAnswers::kAgreementSpan;
    // How often an order whose outcome is not known is read again.
    static constexpr std::chrono::milliseconds kRecheckEvery{std::chrono::seconds(30)};
    // How long after its request an order not told is read again by itself.
    static constexpr std::chrono::milliseconds kGiveUpAfter{std::chrono::minutes(10)};
    // A pass of the look-up reads, for every order it looks for at once, the
    // orders paid or settled within a day of now, then within a day of each
    // order's payment (days that overlap read once), then the newest orders;
    // each window at most kLookupPages pages of kLookupSize: whatever time the
    // service's filter goes by, however long ago the order was paid and
    // however many orders share a minute.
    static constexpr qint64 kLookupMarginMs = 86'400'000;
    static constexpr qint64 kLookupSize = 100;
    static constexpr int kLookupPages = 3;
    // Where the orders were kept before the record of lost answers: a store
    // of then is read once and moved. The most orders taken.
    static inline const QString kStoreKey = QStringLiteral("withdrawalsUnsettled");
    static constexpr int kMaxKept = LostAnswers::kMaxKept;

    using State = WithdrawState;
    [[nodiscard]] State state(const QString &orderId) const;
    // All this program knows of an order's withdrawal, in one answer.
    struct Known
    {
        State state = State::Free;
        std::optional<qint64> sentMs;  // see sentAt
        std::optional<qint64> earlier; // see earlierUnknown
    };
    [[nodiscard]] Known known(const QString &orderId) const;

    struct Reply
    {
        WithdrawOutcome outcome = WithdrawOutcome::Blocked;
        QString message; // the service's, with a refusal; why the store could not keep it
        QString detail;  // Unkept: the system's reason, with the path
    };
    // Sends the withdrawal of `order` to WeChat (1) or Alipay (2) when the
    // order is free, once the store holds it (Unkept when it cannot); after
    // a lost reply, looks the order up at once.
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

    // Whether reading an order not told again may tell something now: no
    // unpaid read of it yet, or the last one is old enough to be agreed with.
    [[nodiscard]] bool mayRecheck(const QString &orderId) const;
    // Looks an order not told up again when that may tell; its state afterwards.
    QCoro::Task<State> recheck(ProjectOrder order);

    // When the request of an order not told went out (or, for one taken
    // from a store that did not say, when this run took it).
    [[nodiscard]] std::optional<qint64> sentAt(const QString &orderId) const;
    // When a request for the order went out whose outcome was never told
    // before unpaid reads freed it: a later request may meet it at the
    // service. Said until the photographer sends the order again.
    [[nodiscard]] std::optional<qint64> earlierUnknown(const QString &orderId) const;

    // Takes the orders the store keeps as not known (a start, a sign-in) and
    // looks those of the signed-in photographer up now, and every
    // kRecheckEvery until they are settled or lapse.
    void resume();
    // Looks every unconfirmed order of the signed-in photographer up now (the
    // wallet shown), but those being looked up and those lapsed.
    void recheckAll();
    // Withdrawals of the signed-in photographer whose outcome is not known:
    // on their way, unconfirmed or lapsed.
    [[nodiscard]] int unknownCount() const;

    // Forgets every order in memory (tests: between cases, or a program that
    // ends without a word); work still out is dropped. The store is left as
    // it is.
    void reset();

signals:
    // The service took the order (its reply, or the orders read again): the
    // income figures change.
    void withdrawn(const QString &orderId);
    // The order's state changed.
    void changed(const QString &orderId);

private:
    WithdrawKeeper();

    struct Entry
    {
        State state = State::Free;
        ProjectOrder order;
        qint64 photogId = 0; // whose order it is
        qint64 sentMs = 0;   // when its request went out
        // Reads numbered up to this one were sent before the outcome was lost.
        quint64 lostAt = 0;
        // When an unpaid read after the loss came in.
        std::optional<qint64> unpaidMs;
        bool reading = false; // a look-up of it is out
    };
    // One pass of the look-up for `orders`, whatever page the wallet shows.
    QCoro::Task<> lookUp(QList<ProjectOrder> orders);
    // The record's look-up hands over the orders due.
    QCoro::Task<> lookUpDue(QList<LostAnswers::Entry> due);
    void settle(const QString &orderId, State state);
    [[nodiscard]] static LostAnswers::Entry recordOf(const Entry &entry);
    [[nodiscard]] static qint64 signedInId();
    [[nodiscard]] bool recheckable(const Entry &entry) const;
    // Orders not told for kGiveUpAfter lapse.
    void lapse();
    // Asks the record's look-up for the next pass of every order that may be
    // read again.
    void arm(qint64 atMs);
    void disarm();

    QHash<QString, Entry> m_orders;
    QHash<QString, qint64> m_earlier; // see earlierUnknown
    quint64 m_reads = 0;
    quint64 m_epoch = 0;
};
