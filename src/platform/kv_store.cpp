#include "platform/kv_store.h"

#include "platform/app_paths.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QObject>
#include <QSaveFile>

namespace {
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString folderInPlace(const QString &path)
{
    return QStringLiteral("设置文件 %1 的位置上是一个文件夹，登录状态和偏好无法保存").arg(path);
}
} // namespace

KvStore &KvStore::instance()
{
    static KvStore store;
    return store;
}

KvStore::KvStore()
    : m_timers(std::make_unique<QObject>())
{}

KvStore::~KvStore()
{
    flush();
}

bool KvStore::open(const QString &path)
{
    flush(); // what was written to the previous file stays there
    m_path = path;
    m_data = {};
    m_problem.clear();
    m_dirty = false;
    if (path.isEmpty())
        return true;
    AppPaths::makePrivateDir(QFileInfo(path).absolutePath());

    const QFileInfo info(path);
    if (info.isDir()) {
        m_problem = folderInPlace(path);
        return false;
    }
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("设置文件 %1 无法读取：%2").arg(path, file.errorString());
        return false;
    }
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
    // Writing what is already there saves nothing: a start that sets the same
    // version keys again costs no disk write.
    if (const auto it = m_data.constFind(key); it != m_data.constEnd() && *it == value)
        return isOpen() && m_problem.isEmpty();
    m_data.insert(key, value);
    changed();
    return isOpen() && m_problem.isEmpty();
}

bool KvStore::remove(const QString &key)
{
    if (m_data.contains(key)) {
        m_data.remove(key);
        changed();
    }
    return isOpen() && m_problem.isEmpty();
}

void KvStore::changed()
{
    m_dirty = true;
    if (!isOpen() || m_held)
        return;
    // A timer whose clock went away (tests swap clocks) never fires: start another.
    if (m_pendingSave && m_pendingSave->isActive())
        return;
    delete m_pendingSave.data();
    Timer *timer = Clock::instance().createTimer(m_timers.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &Timer::timeout, timer, [this, timer] {
        m_pendingSave = nullptr;
        timer->deleteLater();
        save();
    });
    m_pendingSave = timer;
    timer->start(kSaveDelay);
}

void KvStore::holdSaves(bool hold)
{
    m_held = hold;
    if (!hold && m_dirty)
        changed();
}

bool KvStore::flush()
{
    if (m_pendingSave) {
        m_pendingSave->stop();
        m_pendingSave->deleteLater();
        m_pendingSave = nullptr;
    }
    if (!m_dirty)
        return isOpen() && m_problem.isEmpty();
    return save();
}

bool KvStore::save()
{
    if (m_path.isEmpty())
        return false;
    if (QFileInfo(m_path).isDir()) {
        m_problem = folderInPlace(m_path);
        return false;
    }
    QSaveFile file(m_path);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        file.setPermissions(kPrivateFile);
        file.write(QJsonDocument(m_data).toJson(QJsonDocument::Compact));
        saved = file.commit();
    }
    if (!saved) {
        m_problem = QStringLiteral("设置文件 %1 无法保存：%2").arg(m_path, file.errorString());
        return false;
    }
    m_dirty = false;
    m_problem.clear();
    return true;
}
