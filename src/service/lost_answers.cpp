/*
 * Keeps a record of unanswered requests in memory and in the store, and runs the look-ups that
 * settle them. Entries load on first use; keep and forget change the list and write it back. Looks
 * are separate: lookAt notes a time in m_due, arm sets one timer for the earliest, and lookNow
 * hands the due entries to their kind's reader. Looks live in memory only, so an entry read back
 * from the store is looked up only once lookAt is called for it.
 */
#include "service/lost_answers.h"

#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/session.h"

#include <QCoroFuture>
#include <QJsonArray>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

const QString kKindKey = QStringLiteral("kind");
const QString kKeyKey = QStringLiteral("key");
const QString kPhotogKey = QStringLiteral("photogId");
const QString kSentKey = QStringLiteral("sentAt");
const QString kDetailKey = QStringLiteral("detail");
// Where withdrawals were kept before every kind shared the record: read once
// and moved.
const QString kOldWithdrawalsKey = QStringLiteral("withdrawalsUnsettled");

const QString kTooMany = QStringLiteral("结果待确认的请求过多，本机无法再记下新的请求");
const QString kNoStore = QStringLiteral("设置文件没有打开");
const QString kUnsaved = QStringLiteral("设置文件无法保存");

QString kindName(LostAnswers::Kind kind)
{
    // These names are the stored form: after a change here, kindOf no longer knows entries saved
    // earlier and readFrom skips them. Create leaves the switch for the last return, so the
    // function ends in a value on each path.
    switch (kind) {
    case LostAnswers::Kind::Withdrawal:
        return QStringLiteral("withdrawal");
    case LostAnswers::Kind::Registration:
        return QStringLiteral("registration");
    case LostAnswers::Kind::Create:
        break;
    }
    return QStringLiteral("create");
}

std::optional<LostAnswers::Kind> kindOf(const QJsonValue &v)
{
    // A new kind must be added to this list too, or its entries are written but not read back.
    for (const LostAnswers::Kind kind :
         {LostAnswers::Kind::Withdrawal, LostAnswers::Kind::Create, LostAnswers::Kind::Registration}) {
        if (v == QJsonValue(kindName(kind)))
            return kind;
    }
    return std::nullopt;
}

// A whole number the store holds, or nothing (a damaged store).
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    constexpr double kLimit = 9'007'199'254'740'992.0; // 2^53: every whole double below is exact
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is tested before the cast, since casting a double that qint64 cannot hold is
    // undefined. Written as a negation, the test also turns away NaN. 12.5 fails the second part:
    // cast and back it is 12.
    if (!(d > -kLimit && d < kLimit) || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

} // namespace

LostAnswers &LostAnswers::instance()
{
    static LostAnswers record;
    return record;
}

LostAnswers::LostAnswers() = default;

qint64 LostAnswers::signedInId()
{
    const std::optional<Photog> &photog = Session::instance().photog();
    // 0 stands for nobody signed in.
    return Session::instance().isSignedIn() && photog ? photog->id : 0;
}

QList<LostAnswers::Entry> LostAnswers::readFrom(const QJsonValue &stored)
{
    QList<Entry> out;
    QHash<int, int> perKind;
    // A value that is no array gives an empty one here, so a missing or damaged record reads as no
    // entries.
    for (const QJsonValue &v : stored.toArray()) {
        const QJsonObject o = v.toObject();
        const std::optional<Kind> kind = kindOf(o.value(kKindKey));
        const QJsonValue key = o.value(kKeyKey);
        const std::optional<qint64> photogId = wholeNumber(o.value(kPhotogKey));
        const std::optional<qint64> sentMs = wholeNumber(o.value(kSentKey));
        if (!kind || !key.isString() || key.toString().isEmpty() || !photogId || !sentMs)
            continue;
        // Only accepted entries count towards the limit; damaged or repeated ones take no room.
        if (perKind[int(*kind)] >= kMaxKept)
            continue;
        // Of two stored entries with the same kind and key, the first stays.
        const bool again = std::any_of(out.cbegin(), out.cend(),
                                       [&](const Entry &e) { return e.kind == *kind && e.key == key.toString(); });
        if (again)
            continue;
        ++perKind[int(*kind)];
        out.append(Entry{*kind, key.toString(), *photogId, *sentMs, o.value(kDetailKey).toObject()});
    }
    return out;
}

// Const so that find and entries can call it: the members it fills are mutable. Whatever reads or
// changes m_entries calls it first, since a write from an unloaded list would replace the stored
// entries.
void LostAnswers::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    const KvStore &store = KvStore::instance();
    m_entries = readFrom(store.value(kStoreKey));
    // Withdrawals kept before the record was shared: their time unsaid starts now.
    const qint64 now = Clock::instance().nowMs();
    qsizetype withdrawals =
        std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.kind == Kind::Withdrawal; });
    for (const QJsonValue &v : store.value(kOldWithdrawalsKey).toArray()) {
        if (withdrawals >= kMaxKept)
            break;
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("orderId"));
        const std::optional<qint64> payTime = wholeNumber(o.value(QStringLiteral("payTime")));
        const std::optional<qint64> photogId = wholeNumber(o.value(kPhotogKey));
        if (!id.isString() || id.toString().isEmpty() || !payTime || !photogId)
            continue;
        // An entry already in the shared record wins over the old one for the same order.
        const bool known = std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) {
            return e.kind == Kind::Withdrawal && e.key == id.toString();
        });
        if (!known) {
            ++withdrawals;
            // Added in memory only. The old key stays in the store until the next write, which
            // saves these entries under the new key and removes it.
            m_entries.append(Entry{Kind::Withdrawal, id.toString(), *photogId,
                                   wholeNumber(o.value(kSentKey)).value_or(now),
                                   QJsonObject{{QStringLiteral("payTime"), *payTime}}});
        }
    }
}

std::optional<LostAnswers::Entry> LostAnswers::find(Kind kind, const QString &key) const
{
    load();
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.kind == kind && e.key == key)
            return e;
    }
    return std::nullopt;
}

QList<LostAnswers::Entry> LostAnswers::entries(Kind kind) const
{
    load();
    QList<Entry> out;
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.kind == kind)
            out.append(e);
    }
    return out;
}

void LostAnswers::write()
{
    // Past kMaxKept of a kind, the signed-in photographer's stay, and of them the oldest.
    const qint64 me = signedInId();
    // False sorts before true, so within a kind the signed-in photographer's entries lead, each
    // group from oldest to newest. With 7 signed in, entries (7, sent 300), (9, sent 100) and (7,
    // sent 200) end as 200, 300, 100.
    std::stable_sort(m_entries.begin(), m_entries.end(), [me](const Entry &a, const Entry &b) {
        return std::tuple(int(a.kind), a.photogId != me, a.sentMs) <
               std::tuple(int(b.kind), b.photogId != me, b.sentMs);
    });
    QJsonArray kept;
    QHash<int, int> perKind;
    for (const Entry &e : std::as_const(m_entries)) {
        // The count is compared before it grows: the first 50 of a kind see 0 to 49 and are
        // written, the 51st sees 50 and is not. It still stays in m_entries, so find returns it
        // until reset.
        if (perKind[int(e.kind)]++ >= kMaxKept)
            continue;
        kept.append(QJsonObject{{kKindKey, kindName(e.kind)},
                                {kKeyKey, e.key},
                                {kPhotogKey, e.photogId},
                                {kSentKey, e.sentMs},
                                {kDetailKey, e.detail}});
    }
    KvStore &store = KvStore::instance();
    store.remove(kOldWithdrawalsKey);
    if (kept.isEmpty())
        store.remove(kStoreKey);
    else
        store.setValue(kStoreKey, kept);
}

void LostAnswers::keep(Entry entry)
{
    load();
    const auto same = [&entry](const Entry &e) { return e.kind == entry.kind && e.key == entry.key; };
    // Removing the old entry first keeps kind and key unique; the new one brings its own time and
    // detail.
    m_entries.removeIf(same);
    m_entries.append(std::move(entry));
    write();
}

QCoro::Task<LostAnswers::Kept> LostAnswers::keepSaved(Entry entry)
{
    // Copied now, because the entry is moved away below and both are needed after the wait.
    const Kind kind = entry.kind;
    const QString key = entry.key;
    keep(std::move(entry));
    KvStore &store = KvStore::instance();
    if (!store.isOpen())
        co_return Kept{false, false, kNoStore, {}};
    QFuture<bool> saving = store.saveNow();
    const bool saved = co_await saving;
    if (!saved) {
        const QString reason = store.problemReason().isEmpty()
                                   ? store.path()
                                   : QStringLiteral("%1（%2）").arg(store.path(), store.problemReason());
        co_return Kept{false, false, kUnsaved, reason};
    }
    // Saved, but among those the store keeps only while there is room.
    for (const Entry &e : readFrom(store.value(kStoreKey))) {
        // Looked for in what the store holds, not in m_entries, which also has the entries write
        // left out.
        if (e.kind == kind && e.key == key)
            co_return Kept{true, false, {}, {}};
    }
    // For example, with 50 older withdrawals of the same photographer kept, a new one sorts 51st:
    // the save succeeds, yet the entry is not in it.
    co_return Kept{false, true, kTooMany, {}};
}

void LostAnswers::forget(Kind kind, const QString &key)
{
    load();
    // Dropped even when no entry is found, so that no look outlives its request. A pass already
    // running has its own copies and goes on.
    dropLook(kind, key);
    const qsizetype before = m_entries.size();
    m_entries.removeIf([&](const Entry &e) { return e.kind == kind && e.key == key; });
    if (m_entries.size() != before)
        write();
}

void LostAnswers::setReader(Kind kind, QObject *owner, Reader reader)
{
    // Replaces any earlier reader of the kind. Looks asked for before a reader was set have waited
    // in m_due, and arm now counts them.
    m_readers[int(kind)] = ReaderSlot{owner, std::move(reader), false};
    arm();
}

void LostAnswers::lookAt(Kind kind, const QString &key, qint64 atMs)
{
    QHash<QString, qint64> &due = m_due[int(kind)];
    const auto it = due.constFind(key);
    // The earliest time wins: with 8000 held, asking for 5000 moves the look forward, and asking
    // for 9000 after that changes nothing.
    if (it == due.cend() || atMs < *it)
        due.insert(key, atMs);
    arm();
}

void LostAnswers::dropLook(Kind kind, const QString &key)
{
    m_due[int(kind)].remove(key);
}

bool LostAnswers::isLookDue(Kind kind, const QString &key) const
{
    // True for a look still in the future as well: the clock is not asked. Once a pass has taken
    // the look, it is false.
    return m_due.value(int(kind)).contains(key);
}

bool LostAnswers::isReading(Kind kind) const
{
    const auto it = m_readers.constFind(int(kind));
    return it != m_readers.cend() && it->reading;
}

void LostAnswers::lookNow()
{
    const qint64 now = Clock::instance().nowMs();
    for (auto slot = m_readers.begin(); slot != m_readers.end(); ++slot) {
        // Looks of a skipped kind stay in m_due for a later pass.
        if (!slot->owner || slot->reading)
            continue;
        const int kind = slot.key();
        QHash<QString, qint64> &due = m_due[kind];
        QList<Entry> pass;
        for (auto it = due.begin(); it != due.end();) {
            if (it.value() > now) {
                ++it;
                continue;
            }
            // A look whose entry is not in the record is dropped without reaching the reader.
            if (const std::optional<Entry> entry = find(Kind(kind), it.key()))
                pass.append(*entry);
            // The look is used up here, before the reader runs. A request still unsettled after
            // the pass needs another lookAt.
            it = due.erase(it);
        }
        if (pass.isEmpty())
            continue;
        // Set before the reader is called, since its task may end at once and the handler below
        // must find the flag to clear.
        slot->reading = true;
        QPointer<QObject> owner = slot->owner;
        QCoro::connect(slot->read(std::move(pass)), this, [this, kind, owner] {
            const auto ended = m_readers.find(kind);
            // The slot is searched for again because it may have been replaced during the pass. If
            // another owner has taken over, the flag belongs to that reader and is left alone.
            if (ended != m_readers.end() && ended->owner == owner)
                ended->reading = false;
            // What came due during the pass, on the next turn: the pass may
            // have ended within this one.
            QMetaObject::invokeMethod(this, &LostAnswers::lookNow, Qt::QueuedConnection);
        });
    }
    // With looks of one kind at 1000 and 5000 and the clock at 2000, the first goes out and the
    // second stays. Its kind is now reading, so arm passes over it; the lookNow queued at the end
    // of the pass arms it.
    arm();
}

void LostAnswers::arm()
{
    // The largest value means nothing is waiting. The time is worked out afresh on each call, so
    // callers need not say what changed.
    qint64 next = std::numeric_limits<qint64>::max();
    for (auto slot = m_readers.cbegin(); slot != m_readers.cend(); ++slot) {
        if (!slot->owner || slot->reading)
            continue;
        for (const qint64 at : m_due.value(slot.key()))
            next = std::min(next, at);
    }
    // Deleted later, not at once: arm also runs from lookNow, inside this timer's own timeout.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (next == std::numeric_limits<qint64>::max())
        return;
    // A timer may fire before its time (a coarse timer, a clock set back):
    // the pass then finds nothing due and arms it again.
    m_timer = Clock::instance().createTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &LostAnswers::lookNow);
    // A time already past becomes 0, so the look still comes through the timer and not inside the
    // caller's lookAt.
    m_timer->start(std::chrono::milliseconds(std::max<qint64>(0, next - Clock::instance().nowMs())));
}

void LostAnswers::reset()
{
    m_loaded = false;
    m_entries.clear();
    m_due.clear();
    // Readers and their owners stay registered, so looks asked for after a reset work without
    // setReader.
    for (ReaderSlot &slot : m_readers)
        slot.reading = false;
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}
