#pragma once

#include "platform/clock.h"
#include "service/base_service.h"
#include "service/lost_answers.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Where the record a create makes shows up, so that a create whose answer was
// lost on the way back can still be settled: the service may have made the
// record though no reply said so. `T` has an `id`.
template <class T> struct CreateLookup
{
    // One page of the list from `offset`; nothing when it could not be read.
    std::function<QCoro::Task<std::optional<RecordList<T>>>(qint64 offset)> page;
    // A page that sent fewer than this ends the list; 0: one read gives it whole.
    qint64 pageSize = 0;
    // The listed record shows what the create sent.
    std::function<bool(const T &)> isAsSent;
};

// Creates sent once. Just before the create, the list is read for the records
// already there that look like the one asked for; when it cannot be read to
// its end, nothing is sent ("网络不佳" at once): without that read a lost
// answer could not be settled, and the user's retry would make a second
// record. The create is kept in the record of lost answers (LostAnswers, in
// the store) before it goes out, with that read. When no answer that could
// be read came back (or it came without the record), the list is read again:
// a record that looks as sent and was not there before is the new one, and
// the create counts as done. Otherwise the answer stands, and the create
// stays unsettled, across a restart too: the same create asked again (the
// user's retry) first reads the list against the same earlier read; within
// the agreement span the earlier request may still reach the service, so
// nothing goes out and the user is told its outcome is not known yet; after
// it, a read that finds nothing sends. Nothing is ever sent again without
// the user.
namespace CreateLookups {

// A list longer than this many pages, or slower than this to read, is not
// read to its end: what it holds is then unknown, and no create goes out.
inline constexpr int kMaxPages = 50;
inline constexpr std::chrono::milliseconds kReadBudget{20000};
// A retry within the agreement span of an unsettled create that the list
// does not show yet: the client's own code, and what the user is told.
inline const QString kEarlierUnknownCode = QStringLiteral("-2");
inline const QString kEarlierUnknownText = QStringLiteral("上一次的创建请求结果尚未确定，请稍后再试");

// Texts compared as the service may have stored them: without blanks around.
[[nodiscard]] bool sameText(const QString &a, const QString &b);

// The page of `path` the service sends for `query`; nothing when it could not
// be read (a failure, another code, no list).
template <class T> QCoro::Task<std::optional<RecordList<T>>> listPage(QString path, BaseService::Query query)
{
    const QJsonObject reply = co_await BaseService::getData(std::move(path), std::move(query));
    co_return Reduce::page<T>(reply);
}

// The answer leaves open that the service made the record: no answer that
// could be read came back (the client's own codes), or "0000" came without a
// record that could be read.
template <class T> bool mayHaveMade(const Result<T> &reply)
{
    return reply.code == ResultCode::network || reply.code == ResultCode::busy || (reply.isOk() && !reply.data);
}

// What a failed create tells the user: a lost answer that the list did not
// settle is the network's ("网络不佳"); another failure says `otherwise`.
template <class T> QString failureText(const Result<T> &reply, const QString &otherwise)
{
    if (reply.code == kEarlierUnknownCode)
        return kEarlierUnknownText;
    return reply.code == ResultCode::network ? ResultText::network : otherwise;
}

namespace detail {

// Names one create: the service, the signed-in photographer, the path and the
// body sent.
[[nodiscard]] QString keyOf(const QString &path, const QJsonObject &body);
// An unsettled create: when it went out, and its earlier read.
struct Unsettled
{
    qint64 sentMs = 0;
    QSet<qint64> before;
};
[[nodiscard]] std::optional<Unsettled> unsettled(const QString &key);
// Kept before the create goes out, and until it is settled; saved at once.
QCoro::Task<> remember(QString key, QSet<qint64> before);
void forget(const QString &key);

} // namespace detail

// What one read of the list found.
template <class T> struct Seen
{
    enum class State
    {
        Found,  // a record as sent that the earlier read did not hold
        Absent, // the whole list read: nothing new as sent
        Unknown // a page could not be read, or the list is too long
    };
    State state = State::Unknown;
    std::optional<T> record; // when found
    QSet<qint64> asSent;     // when absent: the ids of the records that look as sent
};

// Reads the list. Without `before` it only gathers the records as sent (the
// read before a create) and never finds one.
template <class T> QCoro::Task<Seen<T>> look(CreateLookup<T> lookup, std::optional<QSet<qint64>> before)
{
    using State = typename Seen<T>::State;
    Seen<T> seen;
    qint64 offset = 0;
    const qint64 until = Clock::instance().nowMs() + kReadBudget.count();
    for (int n = 0; n < kMaxPages; ++n) {
        if (n > 0 && Clock::instance().nowMs() >= until)
            break;
        QCoro::Task<std::optional<RecordList<T>>> reading = lookup.page(offset);
        const std::optional<RecordList<T>> page = co_await std::move(reading);
        if (!page)
            co_return Seen<T>{};
        for (const T &record : *page) {
            if (!lookup.isAsSent(record))
                continue;
            if (before && !before->contains(record.id)) {
                seen.state = State::Found;
                seen.record = record;
                co_return seen;
            }
            seen.asSent.insert(record.id);
        }
        // Paged by what was sent, readable or not: a short page is the end.
        if (lookup.pageSize <= 0 || page->sent() < lookup.pageSize) {
            seen.state = State::Absent;
            co_return seen;
        }
        offset += page->sent();
    }
    co_return Seen<T>{};
}

// POSTs `body` to `path` once, and settles a lost answer by the list (see above).
template <class T> QCoro::Task<Result<T>> create(QString path, QJsonObject body, CreateLookup<T> lookup)
{
    using State = typename Seen<T>::State;
    const QString key = detail::keyOf(path, body);
    const HttpHeaders session = BaseService::getHeaders();
    const std::optional<detail::Unsettled> earlier = detail::unsettled(key);
    QCoro::Task<Seen<T>> reading = look(lookup, earlier ? std::optional<QSet<qint64>>(earlier->before) : std::nullopt);
    Seen<T> seen = co_await std::move(reading);
    if (earlier && seen.state == State::Found) {
        detail::forget(key);
        co_return Result<T>{ResultCode::ok, QString(), std::move(seen.record), false};
    }
    // The list not read to its end: an unsettled create may have made its
    // record, and without the records there now a lost answer could not be
    // settled. Nor does a create go out under a session that ended meanwhile.
    if (seen.state != State::Absent || BaseService::getHeaders() != session)
        co_return Result<T>::failure(ResultCode::network, ResultText::network);
    // The earlier create may still reach the service: nothing goes out until
    // a read after its span shows it made nothing.
    if (earlier && Clock::instance().nowMs() < earlier->sentMs + LostAnswers::kAgreementSpan.count())
        co_return Result<T>::failure(kEarlierUnknownCode, kEarlierUnknownText);
    const QSet<qint64> before = std::move(seen.asSent);
    // Kept before it goes out: a crash or a lost answer from here on leaves
    // it unsettled for the next try, this run's or a later one's.
    QCoro::Task<> keeping = detail::remember(key, before);
    co_await std::move(keeping);
    if (BaseService::getHeaders() != session) {
        detail::forget(key);
        co_return Result<T>::failure(ResultCode::network, ResultText::network);
    }

    const QJsonObject answer = co_await BaseService::postData(path, body);
    Result<T> reply = Reduce::envelope<T>(answer);
    if (!mayHaveMade(reply)) {
        detail::forget(key);
        co_return reply;
    }
    // Nothing is read for a session that has ended meanwhile; the create stays
    // unsettled for the photographer's next sign-in.
    if (BaseService::getHeaders() == session) {
        QCoro::Task<Seen<T>> again = look(lookup, before);
        Seen<T> after = co_await std::move(again);
        if (after.state == State::Found) {
            detail::forget(key);
            co_return Result<T>{ResultCode::ok, QString(), std::move(after.record), false};
        }
    }
    // Not seen (yet): the service may still be at it, or the list unreadable.
    // A "0000" without a record that could be read made it all the same.
    if (reply.isOk())
        detail::forget(key);
    co_return reply;
}

} // namespace CreateLookups
