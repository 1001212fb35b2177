#pragma once

#include "model/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

// Codes of the reply envelope.
namespace ResultCode {
inline const QString ok = QStringLiteral("0000");
inline const QString invalidSignIn = QStringLiteral("0001");
inline const QString busy = QStringLiteral("9999");  // made by the client: a failed request
inline const QString network = QStringLiteral("-1"); // made by the client: timed out twice
} // namespace ResultCode

namespace ResultText {
inline const QString unknown = QStringLiteral("未知错误");
inline const QString busy = QStringLiteral("系统繁忙");
inline const QString network = QStringLiteral("网络不佳");
} // namespace ResultText

// Turns a reply's "data" value into a typed value; nothing when it does not fit.
template <class T> struct JsonConvert;

template <class T>
concept RecordType = requires(const QJsonObject &o)
{
    {
        T::fromJson(o)
        } -> std::same_as<std::optional<T>>;
};

template <RecordType T> struct JsonConvert<T>
{
    static std::optional<T> from(const QJsonValue &v)
    {
        return v.isObject() ? T::fromJson(v.toObject()) : std::nullopt;
    }
};

// A list as a reply sent it: the entries that could be read, in order, and how
// many could not. A caller says so rather than let the gap pass unseen, and
// pages on by what was sent, not by what is shown.
template <class T> struct RecordList : QList<T>
{
    using QList<T>::QList;
    RecordList() = default;
    RecordList(QList<T> list, qsizetype leftOut = 0)
        : QList<T>(std::move(list))
        , unreadable(leftOut)
    {}

    qsizetype unreadable = 0;
    [[nodiscard]] qsizetype sent() const { return this->size() + unreadable; }
};

template <class T> struct JsonConvert<RecordList<T>>
{
    static std::optional<RecordList<T>> from(const QJsonValue &v)
    {
        if (!v.isArray())
            return std::nullopt;
        const QJsonArray array = v.toArray();
        RecordList<T> out;
        out.reserve(array.size());
        // Element by element: one unreadable entry is left out (and counted),
        // and the readable ones around it still show.
        for (const QJsonValue &item : array) {
            if (auto r = JsonConvert<T>::from(item))
                out.append(std::move(*r));
            else
                ++out.unreadable;
        }
        return out;
    }
};

// A plain list would drop the count of the entries that could not be read,
// and with it the line that tells the user: read a RecordList<T> instead.
template <class T> struct JsonConvert<QList<T>>
{
    static std::optional<QList<T>> from(const QJsonValue &v) = delete;
};

template <> struct JsonConvert<QString>
{
    static std::optional<QString> from(const QJsonValue &v)
    {
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    }
};

template <> struct JsonConvert<qint64>
{
    static std::optional<qint64> from(const QJsonValue &v) { return JsonReader::toIntOrText(v); }
};

template <> struct JsonConvert<double>
{
    static std::optional<double> from(const QJsonValue &v)
    {
        return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
    }
};

template <> struct JsonConvert<bool>
{
    static std::optional<bool> from(const QJsonValue &v)
    {
        if (v.isBool())
            return v.toBool();
        if (const auto i = JsonReader::toInt(v))
            return *i != 0;
        return std::nullopt;
    }
};

template <> struct JsonConvert<QJsonObject>
{
    static std::optional<QJsonObject> from(const QJsonValue &v)
    {
        return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
    }
};

template <> struct JsonConvert<QJsonValue>
{
    static std::optional<QJsonValue> from(const QJsonValue &v) { return v; }
};

// The reply envelope of every call.
template <class T> struct Result
{
    QString code;
    QString message;
    std::optional<T> data;
    // Data came but could not be read (so `data` is absent): not the same as
    // a reply without data, and said as such.
    bool unreadable = false;

    [[nodiscard]] bool isOk() const { return code == ResultCode::ok; }

    using Converter = std::function<std::optional<T>(const QJsonValue &)>;

    // Data that is present but does not convert (a record missing a required
    // key, say) gives no data, never a partial record. The code stays as sent:
    // a "0000" still means the service did it, and a caller that needs the
    // record reloads it rather than report a failure that invites a repeat.
    static Result fromJson(const QJsonObject &json, const Converter &converter = &JsonConvert<T>::from)
    {
        Result r;
        r.code = json.value(QLatin1String("code")).toString();
        const QJsonValue message = json.value(QLatin1String("message"));
        r.message = message.isString() ? message.toString() : ResultText::unknown;
        const QJsonValue data = json.value(QLatin1String("data"));
        if (!data.isUndefined() && !data.isNull()) {
            r.data = converter(data);
            r.unreadable = !r.data;
        }
        return r;
    }

    static Result failure(const QString &code, const QString &message)
    {
        return Result{code, message, std::nullopt, false};
    }
};

// An envelope whose data is not used.
using PlainResult = Result<QJsonValue>;

// The reduction rules: every service method reduces its reply by exactly one.
namespace Reduce {

// List rule: the converted list whatever the code; empty without data.
template <class T> RecordList<T> list(const QJsonObject &reply)
{
    return Result<RecordList<T>>::fromJson(reply).data.value_or(RecordList<T>{});
}

// Page rule, for lists that must tell a failure from an empty list (the
// list rule cannot): the list on "0000", empty without data; nothing on any
// other code, nor when the data is not a list at all.
template <class T> std::optional<RecordList<T>> page(const QJsonObject &reply)
{
    auto r = Result<RecordList<T>>::fromJson(reply);
    if (!r.isOk() || r.unreadable)
        return std::nullopt;
    return r.data.value_or(RecordList<T>{});
}

// Record rule: the record on "0000", else nothing.
template <class T> std::optional<T> record(const QJsonObject &reply)
{
    auto r = Result<T>::fromJson(reply);
    return r.isOk() ? std::move(r.data) : std::nullopt;
}

// Text rule: the data text on "0000", else empty.
inline QString text(const QJsonObject &reply)
{
    const auto r = Result<QString>::fromJson(reply);
    return r.isOk() ? r.data.value_or(QString()) : QString();
}

// Count rule: the data number on "0000", else 0.
inline qint64 count(const QJsonObject &reply)
{
    const auto r = Result<qint64>::fromJson(reply);
    return r.isOk() ? r.data.value_or(0) : 0;
}

// Flag rule: the data flag on "0000", else false.
inline bool flag(const QJsonObject &reply)
{
    const auto r = Result<bool>::fromJson(reply);
    return r.isOk() && r.data.value_or(false);
}

// Success rule: true exactly on "0000"; the data is ignored.
inline bool success(const QJsonObject &reply)
{
    return reply.value(QLatin1String("code")).toString() == ResultCode::ok;
}

// Envelope rule: the whole Result for callers that test the code and show the message.
template <class T = QJsonValue> Result<T> envelope(const QJsonObject &reply)
{
    return Result<T>::fromJson(reply);
}

// Data rule: the converted data whatever the code.
template <class T> std::optional<T> data(const QJsonObject &reply)
{
    return Result<T>::fromJson(reply).data;
}

} // namespace Reduce
