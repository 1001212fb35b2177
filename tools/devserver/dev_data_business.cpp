/*
 * Keeps the business side of the development data: packages and works with their categories and
 * photos, the schedule, the wallet and the clients. One shared instance is built on first use by
 * three builders. Catalogue records are stored in a compact form and completed when read, so
 * category counts, photo counts and sizes are computed from the current lists. The DevJson helpers
 * carry the list handling, and their shared rule is that a higher "orderNum" is shown earlier.
 */
#include "dev_data_business.h"

#include "dev_server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QUuid>

#include <algorithm>

DevBusiness &DevBusiness::instance()
{
    static DevBusiness data;
    return data;
}

DevBusiness::DevBusiness()
{
    buildCatalog();
    buildSchedule();
    buildWallet();
}

qint64 DevBusiness::nextId()
{
    return ++m_nextId;
}

QString DevBusiness::imageUrl(const QString &key)
{
    return DevServer::currentOrigin() + QStringLiteral("/img/") + key;
}

QString DevBusiness::photoKey(const QString &kind, int width, int height)
{
    // This format leaves out braces and hyphens, which gives the plain 32 hex digits the key
    // needs.
    const QString hex = QUuid::createUuid().toString(QUuid::Id128);
    return QStringLiteral("photo/%1/%2-%3x%4-.jpg").arg(kind, hex).arg(width).arg(height);
}

QString DevBusiness::codePicture(const QString &text, int width)
{
    // A 21 x 21 grid of modules from the text's hash, with three finder squares.
    constexpr int kModules = 21;
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha512);
    const int size = std::max(width, kModules * 4);
    // Two blank modules on each side make 25 cells across, so a width of 250 gives cells of 10
    // pixels.
    const double cell = double(size) / (kModules + 4);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const auto finder = [&](int col, int row) {
        return (col < 7 && row < 7) || (col >= kModules - 7 && row < 7) || (col < 7 && row >= kModules - 7);
    };
    for (int row = 0; row < kModules; ++row) {
        for (int col = 0; col < kModules; ++col) {
            bool dark;
            if (finder(col, row)) {
                const int c = col < 7 ? col : col - (kModules - 7);
                const int r = row < 7 ? row : row - (kModules - 7);
                // Distance to the nearest edge of the 7 x 7 square. Distance 0 is the dark border,
                // 1 the light ring inside it, and 2 or 3 the dark 3 x 3 core.
                const int ring = std::min({c, r, 6 - c, 6 - r});
                dark = ring != 1;
            } else {
                // The grid has 441 modules and the hash 512 bits, so no bit is used twice.
                const int bit = row * kModules + col;
                dark = (hash[(bit / 8) % hash.size()] >> (bit % 8)) & 1;
            }
            if (dark)
                painter.drawRect(QRectF((col + 2) * cell, (row + 2) * cell, cell, cell));
        }
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Uses local time, as dayOf() does, so dayOf(midnight(day)) gives the same day back. Mixing in UTC
// here would shift records to a neighbouring day.
qint64 DevBusiness::midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
}

QDate DevBusiness::dayOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

// Puts the time of day on one fixed date, so slots compare and subtract without regard to the real
// day: 10:00 less 9:30 is 1800000 ms. Only the local hour and minute of the result carry meaning.
qint64 DevBusiness::slotTime(int hour, int minute)
{
    return QDateTime(QDate(1971, 1, 1), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Gives just the summary fields of a package for embedding in other records, or JSON null when the
// id is not in the list.
QJsonValue DevBusiness::comboSimple(qint64 comboId) const
{
    const int i = DevJson::indexOf(combos.items, comboId);
    if (i < 0)
        return QJsonValue::Null;
    const QJsonObject c = combos.items[i].toObject();
    return QJsonObject{{QStringLiteral("id"), comboId},
                       {QStringLiteral("title"), c.value(QStringLiteral("title"))},
                       {QStringLiteral("cover"), c.value(QStringLiteral("cover"))},
                       {QStringLiteral("status"), c.value(QStringLiteral("status"))},
                       {QStringLiteral("price"), c.value(QStringLiteral("price"))}};
}

QJsonObject DevBusiness::user(qint64 id) const
{
    const int i = DevJson::indexOf(users, id);
    return i < 0 ? QJsonObject() : users[i].toObject();
}

// --- DevCatalog

QJsonValue DevCatalog::categoryOf(qint64 categoryId) const
{
    const int i = DevJson::indexOf(categories, categoryId);
    // The test for positive ids is needed besides the lookup: indexOf() reads a missing id as -1,
    // so searching for -1 could match a record that has none.
    if (categoryId <= 0 || i < 0)
        return QJsonValue::Null;
    QJsonObject c = categories[i].toObject();
    // Counted from the items on each call, so it cannot go stale when an item changes category or
    // is removed.
    qint64 n = 0;
    for (const QJsonValue &v : items)
        n += v.toObject().value(QStringLiteral("categoryId")).toInteger() == categoryId;
    c.insert(QStringLiteral("count"), n);
    return c;
}

QJsonArray DevCatalog::categoryList() const
{
    QJsonArray out;
    for (const QJsonValue &v : DevJson::sortedByOrderNum(categories))
        out.append(categoryOf(v.toObject().value(QStringLiteral("id")).toInteger()));
    return out;
}

QJsonObject DevCatalog::render(const QJsonObject &item) const
{
    QJsonObject out = item;
    const qint64 id = item.value(QStringLiteral("id")).toInteger();
    // take() removes "categoryId" from the copy as it reads it, so the answer carries the full
    // category object in its place. The stored item keeps its id. An item without a category gets
    // null.
    out.insert(QStringLiteral("category"), categoryOf(out.take(QStringLiteral("categoryId")).toInteger()));
    const QJsonArray list = photos.value(id);
    qint64 bytes = 0;
    for (const QJsonValue &p : list)
        bytes += p.toObject().value(QStringLiteral("size")).toInteger();
    out.insert(QStringLiteral("photoCount"), list.size());
    out.insert(QStringLiteral("size"), bytes / 1024);
    return out;
}

QJsonObject DevCatalog::addPhoto(qint64 photoId, qint64 itemId, const QString &key, const QString &name, qint64 bytes,
                                 const QString &exif)
{
    // Creates the photo list when this is the item's first photo. The item id is not checked
    // against the existing items.
    QJsonArray &list = photos[itemId];
    // The new photo gets one more than the highest order number so far, and since higher numbers
    // come first it is shown ahead of the older ones. In an empty list it gets 1.
    const QJsonObject photo{{QStringLiteral("id"), photoId},
                            {ownerKey, itemId},
                            {QStringLiteral("url"), DevBusiness::imageUrl(key)},
                            {QStringLiteral("originalName"), name},
                            {QStringLiteral("size"), bytes},
                            {QStringLiteral("exif"), exif},
                            {QStringLiteral("uploadTime"), QString::number(QDateTime::currentMSecsSinceEpoch())},
                            {QStringLiteral("orderNum"), DevJson::maxOrderNum(list) + 1}};
    list.append(photo);
    return photo;
}

// --- DevJson

namespace DevJson {

// Returns the first match, or -1. Only whole numbers match: an id stored as a string is read as
// -1, the same as a missing one.
int indexOf(const QJsonArray &list, qint64 id, const QString &key)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].toObject().value(key).toInteger(-1) == id)
            return i;
    }
    return -1;
}

// Sorts the highest number first and leaves the caller's list untouched. Records with equal
// numbers keep their relative order.
QJsonArray sortedByOrderNum(QJsonArray list)
{
    QList<QJsonValue> values(list.begin(), list.end());
    std::stable_sort(values.begin(), values.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return a.toObject().value(QStringLiteral("orderNum")).toInteger() >
               b.toObject().value(QStringLiteral("orderNum")).toInteger();
    });
    QJsonArray out;
    for (const QJsonValue &v : values)
        out.append(v);
    return out;
}

// Moves one record to the place another holds in the shown order. With A B C D, moving A onto C
// gives B C A D, and moving D onto B gives A D B C. If either id is missing, it returns false and
// changes nothing.
bool reorder(QJsonArray &list, qint64 oldId, qint64 newId)
{
    QJsonArray shown = sortedByOrderNum(list);
    const int from = indexOf(shown, oldId);
    const int to = indexOf(shown, newId);
    if (from < 0 || to < 0)
        return false;
    const QJsonValue moved = shown.takeAt(from);
    shown.insert(to, moved);
    for (int i = 0; i < shown.size(); ++i) {
        QJsonObject o = shown[i].toObject();
        // Numbers run from the list size down to 1, so sorting again gives exactly this order.
        // Four records get 4, 3, 2 and 1.
        o.insert(QStringLiteral("orderNum"), shown.size() - i);
        shown[i] = o;
    }
    list = shown;
    return true;
}

// A negative offset starts at 0, and an offset past the end or a limit of 0 or less gives an empty
// list. Five records with offset 3 and limit 10 yield the last two.
QJsonArray slice(const QJsonArray &list, qint64 offset, qint64 limit)
{
    QJsonArray out;
    for (qint64 i = std::max<qint64>(offset, 0); i < list.size() && out.size() < limit; ++i)
        out.append(list[int(i)]);
    return out;
}

// Starts from 0, so an empty list or one without order numbers gives 0.
qint64 maxOrderNum(const QJsonArray &list)
{
    qint64 m = 0;
    for (const QJsonValue &v : list)
        m = std::max(m, v.toObject().value(QStringLiteral("orderNum")).toInteger());
    return m;
}

// Accepts a number or a string holding one, as records and requests may use either form.
// Fractions, text such as "12a", null and booleans all give the fallback.
qint64 toInt(const QJsonValue &value, qint64 fallback)
{
    if (value.isDouble())
        return value.toInteger(fallback);
    if (value.isString()) {
        bool ok = false;
        const qint64 v = value.toString().toLongLong(&ok);
        return ok ? v : fallback;
    }
    return fallback;
}

} // namespace DevJson
