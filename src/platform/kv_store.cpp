#include "platform/kv_store.h"

#include "platform/app_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

KvStore &KvStore::instance()
{
    static KvStore store;
    return store;
}

bool KvStore::open(const QString &path)
{
    m_path = path;
    m_data = {};
    if (path.isEmpty())
        return true;
    AppPaths::makePrivateDir(QFileInfo(path).absolutePath());

    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the damaged file for inspection instead of overwriting it silently.
        QFile::remove(path + QStringLiteral(".broken"));
        QFile::rename(path, path + QStringLiteral(".broken"));
        return false;
    }
    m_data = doc.object();
    return true;
}

QString KvStore::text(const QString &key, const QString &fallback) const
{
    const QJsonValue v = m_data.value(key);
    return v.isString() ? v.toString() : fallback;
}

bool KvStore::flag(const QString &key, bool fallback) const
{
    const QJsonValue v = m_data.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

double KvStore::number(const QString &key, double fallback) const
{
    const QJsonValue v = m_data.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

bool KvStore::setValue(const QString &key, const QJsonValue &value)
{
    m_data.insert(key, value);
    return save();
}

bool KvStore::remove(const QString &key)
{
    if (!m_data.contains(key))
        return true;
    m_data.remove(key);
    return save();
}

bool KvStore::save() const
{
    if (m_path.isEmpty())
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kPrivateFile);
    file.write(QJsonDocument(m_data).toJson(QJsonDocument::Compact));
    return file.commit();
}
