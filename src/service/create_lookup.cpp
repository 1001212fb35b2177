#include "service/create_lookup.h"

#include "platform/app_settings.h"
#include "service/session.h"

#include <QJsonDocument>
#include <QList>

namespace CreateLookups {

namespace {

struct Unsettled
{
    QString key;
    QSet<qint64> before;
};

// On the UI loop only, as every request is.
QList<Unsettled> &unsettledCreates()
{
    static QList<Unsettled> list;
    return list;
}

qsizetype indexOf(const QString &key)
{
    const QList<Unsettled> &list = unsettledCreates();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).key == key)
            return i;
    }
    return -1;
}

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

std::optional<QSet<qint64>> unsettled(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return std::nullopt;
    return unsettledCreates().at(i).before;
}

void remember(const QString &key, const QSet<qint64> &before)
{
    forget(key);
    QList<Unsettled> &list = unsettledCreates();
    if (list.size() >= kMaxUnsettled)
        list.removeFirst();
    list.append({key, before});
}

void forget(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        unsettledCreates().removeAt(i);
}

} // namespace detail

} // namespace CreateLookups
