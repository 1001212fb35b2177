#include "service/withdraw_keeper.h"

#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/project_order_service.h"
#include "service/session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <tuple>

namespace {

const QString kOrderKey = QStringLiteral("orderId");
const QString kPayTimeKey = QStringLiteral("payTime");
const QString kPhotogKey = QStringLiteral("photogId");
const QString kSentKey = QStringLiteral("sentAt");
const QString kTooMany = QStringLiteral("收账结果待确认的订单过多，本机无法再记下新的收账");
const QString kNoStore = QStringLiteral("设置文件没有打开，本机无法记下这笔收账");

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

bool WithdrawKeeper::keep(bool now, const QString &mustKeep)
{
    QList<const Entry *> unknown;
    for (const Entry &entry : std::as_const(m_orders)) {
        if (isUnknown(entry.state))
            unknown.append(&entry);
    }
    // Past kMaxKept, the signed-in photographer's stay, and of them the oldest.
    const qint64 me = Session::instance().isSignedIn() ? signedInId() : 0;
    std::sort(unknown.begin(), unknown.end(), [me](const Entry *a, const Entry *b) {
        return std::tuple(a->photogId != me, a->sentMs, a->order.id) <
               std::tuple(b->photogId != me, b->sentMs, b->order.id);
    });
    if (unknown.size() > kMaxKept)
        unknown.resize(kMaxKept);
    QJsonArray kept;
    bool found = mustKeep.isEmpty();
    for (const Entry *entry : std::as_const(unknown)) {
        found = found || entry->order.id == mustKeep;
        kept.append(QJsonObject{{kOrderKey, entry->order.id},
                                {kPayTimeKey, entry->order.payTime},
                                {kPhotogKey, entry->photogId},
                                {kSentKey, entry->sentMs}});
    }
    KvStore &store = KvStore::instance();
    const bool held = kept.isEmpty() ? store.remove(kStoreKey) : store.setValue(kStoreKey, kept);
    return (now ? store.flush() && held : held) && found;
}

void WithdrawKeeper::settle(const QString &orderId, State state)
{
    if (state == State::Free)
        m_orders.remove(orderId);
    else
        m_orders[orderId].state = state;
    if (state == State::Done)
        m_earlier.remove(orderId);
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
    m_orders.insert(
        order.id,
        Entry{.state = State::Out, .order = order, .photogId = signedInId(), .sentMs = Clock::instance().nowMs()});
    // On disk before the request leaves: a crash from here on finds the
    // order not known at the next start. A store that cannot keep it (a
    // read-only or full folder, a folder in the file's place) sends nothing:
    // after a crash the order would read free and go out again.
    if (!keep(true, order.id)) {
        m_orders.remove(order.id);
        keep(false);
        const KvStore &store = KvStore::instance();
        const QString why = !store.problem().isEmpty() ? store.problem() : store.isOpen() ? kTooMany : kNoStore;
        co_return Reply{WithdrawOutcome::Unkept, why};
    }
    Q_EMIT changed(order.id);

    QCoro::Task<Result<bool>> sending = ProjectOrderService::withdraw(order.id, payWay);
    const Result<bool> reply = co_await std::move(sending);
    const bool current = epoch == m_epoch;
    if (reply.isOk() && reply.data.value_or(false)) {
        if (current)
            settle(order.id, State::Done);
        co_return Reply{WithdrawOutcome::Done, {}};
    }
    if (reply.code == ProjectOrderService::kCodeTaken) {
        // Taken by an earlier request: the rows and the figures say so now.
        if (current)
            settle(order.id, State::Done);
        co_return Reply{WithdrawOutcome::Taken, reply.message};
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
        const std::optional<qint64> sentMs = wholeNumber(o.value(kSentKey));
        if (id.isString() && !id.toString().isEmpty() && payTime && photogId)
            out.append(Kept{id.toString(), *payTime, *photogId, sentMs.value_or(0)});
    }
    return out;
}

void WithdrawKeeper::resume()
{
    const qint64 now = Clock::instance().nowMs();
    for (const Kept &kept : keptIn(KvStore::instance().value(kStoreKey))) {
        // An order this run knows already stays as this run knows it.
        if (m_orders.contains(kept.orderId))
            continue;
        // A store that did not say when starts the wait now.
        const qint64 sentMs = kept.sentMs > 0 && kept.sentMs <= now ? kept.sentMs : now;
        const bool lapsed = now - sentMs >= kGiveUpAfter.count();
        Entry entry{.state = lapsed ? State::Lapsed : State::Unconfirmed,
                    .photogId = kept.photogId,
                    .sentMs = sentMs,
                    .lostAt = m_reads};
        entry.order.id = kept.orderId;
        entry.order.payTime = kept.payTime;
        m_orders.insert(kept.orderId, entry);
        Q_EMIT changed(kept.orderId);
    }
    // Lapsed ones too, once: a start or a sign-in may find them told.
    QList<ProjectOrder> due;
    const qint64 me = signedInId();
    for (const Entry &entry : std::as_const(m_orders)) {
        if (awaitsWord(entry.state) && !entry.reading && Session::instance().isSignedIn() && entry.photogId == me)
            due.append(entry.order);
    }
    for (const ProjectOrder &order : std::as_const(due))
        lookUp(order);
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
    for (const QString &orderId : std::as_const(lapsed))
        Q_EMIT changed(orderId);
}

void WithdrawKeeper::arm()
{
    lapse();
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
        lapse();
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
    const QString id = order.id;
    if (const auto it = m_orders.find(id); it != m_orders.end())
        it->reading = true;
    const Read read = beginRead();
    // The service does not say which time its filter goes by: first the
    // orders within a day of the payment and of now (paid, made or settled
    // then), then the newest, each pass a bounded number of pages.
    const qint64 now = Clock::instance().nowMs();
    const std::optional<qint64> starts[] = {order.payTime - kLookupMarginMs, std::nullopt};
    const std::optional<qint64> ends[] = {std::max(order.payTime, now) + kLookupMarginMs, std::nullopt};
    bool stop = false;
    for (int pass = 0; pass < 2 && !stop; ++pass) {
        for (qint64 pageNum = 1; pageNum <= kLookupPages && !stop; ++pageNum) {
            QCoro::Task<std::optional<QJsonObject>> reading =
                ProjectOrderService::readPage(pageNum, kLookupSize, starts[pass], ends[pass]);
            const std::optional<QJsonObject> page = co_await std::move(reading);
            if (epoch != m_epoch)
                co_return; // forgotten meanwhile
            if (!page) {
                stop = true; // nothing to learn now; the next look-up tries again
                break;
            }
            const RecordList<ProjectOrder> orders = ProjectOrderService::orders(*page);
            observe(read, orders);
            const bool found =
                std::any_of(orders.cbegin(), orders.cend(), [&id](const ProjectOrder &o) { return o.id == id; });
            // Found, or settled meanwhile (by this page or another read): nothing more to look for.
            stop = found || !awaitsWord(state(id));
            if (orders.size() + orders.unreadable < kLookupSize)
                break; // the last page
        }
    }
    if (const auto it = m_orders.find(id); it != m_orders.end())
        it->reading = false;
}

void WithdrawKeeper::reset()
{
    ++m_epoch;
    m_orders.clear();
    m_earlier.clear();
    disarm();
}
