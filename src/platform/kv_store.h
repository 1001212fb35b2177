#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The program's small persistent key-value store: sign-in, version and
// preference keys. A write reaches memory at once and is saved to disk
// straight away, atomically (temporary file renamed into place), mode 0600.
class KvStore
{
public:
    KvStore() = default;

    // Loads the file at `path`; a missing file is an empty store. A file that
    // cannot be parsed is kept aside as "<path>.broken" and the store starts empty.
    bool open(const QString &path);
    [[nodiscard]] bool isOpen() const { return !m_path.isEmpty(); }
    [[nodiscard]] QString path() const { return m_path; }

    [[nodiscard]] bool contains(const QString &key) const { return m_data.contains(key); }
    [[nodiscard]] QJsonValue value(const QString &key) const { return m_data.value(key); }
    [[nodiscard]] QString text(const QString &key, const QString &fallback = {}) const;
    [[nodiscard]] bool flag(const QString &key, bool fallback) const;
    [[nodiscard]] double number(const QString &key, double fallback) const;

    // Returns false when the change could not be saved (it is kept in memory).
    bool setValue(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);

    // The store of the running program.
    static KvStore &instance();

private:
    bool save() const;

    QString m_path;
    QJsonObject m_data;
};
