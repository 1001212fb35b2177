#include "service/create_lookup.h"

#include "platform/app_settings.h"
#include "service/session.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace CreateLookups {

namespace {

const QString kBeforeKey = QStringLiteral("before");

} // namespace

bool sameText(const QString &a, const QString &b)
{
    return a.trimmed() == b.trimmed();
}

namespace detail {

QString keyOf(const QString &path, const QJsonObject &body)
{
    const std::optional<Photog> &photog = Session::instance().photog();
    // An object's keys come out sorted: the same body gives the same text.
    return AppSettings::instance().apiBaseUrl.toString() + QLatin1Char('\n') +
           QString::number(photog ? photog->id : 0) + QLatin1Char('\n') + path + QLatin1Char('\n') +
           QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

std::optional<Unsettled> unsettled(const QString &key)
{
    const std::optional<LostAnswers::Entry> entry = LostAnswers::instance().find(LostAnswers::Kind::Create, key);
    if (!entry)
        return std::nullopt;
    Unsettled out{entry->sentMs, {}};
    for (const QJsonValue &id : entry->detail.value(kBeforeKey).toArray())
        out.before.insert(id.toInteger());
    return out;
}

QCoro::Task<> remember(QString key, QSet<qint64> before)
{
    QJsonArray ids;
    for (const qint64 id : std::as_const(before))
        ids.append(id);
    const std::optional<Photog> &photog = Session::instance().photog();
    LostAnswers::Entry entry{.kind = LostAnswers::Kind::Create,
                             .key = std::move(key),
                             .photogId = photog ? photog->id : 0,
                             .sentMs = Clock::instance().nowMs(),
                             .detail = QJsonObject{{kBeforeKey, ids}}};
    // A store that cannot keep it still lets the create go: this run
    // remembers it, and a record made twice is better undone than none made.
    QCoro::Task<LostAnswers::Kept> keeping = LostAnswers::instance().keepSaved(std::move(entry));
    co_await std::move(keeping);
}

void forget(const QString &key)
{
    LostAnswers::instance().forget(LostAnswers::Kind::Create, key);
}

} // namespace detail

} // namespace CreateLookups
