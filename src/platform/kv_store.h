#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class QObject;
class Timer;

// The program's small persistent key-value store: sign-in, version and
// preference keys. A write reaches memory at once; writes that follow each
// other are saved to disk together a moment later (a dragged slider costs one
// save, not a hundred), atomically (temporary file renamed into place, the
// folder synced after), mode 0600. What is pending is saved by flush(), on
// open() of another file and when the store goes away.
//
// Another writer may share the file (another copy of the program started
// beside the single-instance guard, a tool): a save holds a lock beside the
// file, reads it again and applies only the keys this store changed, so keys
// the other writer added, changed or removed stay as it left them.
class KvStore
{
public:
    // How long a write may wait for others before the file is saved (the program's clock).
    static constexpr std::chrono::milliseconds kSaveDelay{500};
    // The largest file read: the store holds a sign-in and a few preferences.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    KvStore();
    ~KvStore();
    KvStore(const KvStore &) = delete;
    KvStore &operator=(const KvStore &) = delete;

    // Loads the file at `path`; a missing file is an empty store. A file that
    // cannot be parsed (or is larger than kMaxFileBytes) is kept aside as
    // "<path>.broken" and the store starts empty. False, with problem() set,
    // when the file cannot be read.
    bool open(const QString &path);
    [[nodiscard]] bool isOpen() const { return !m_path.isEmpty(); }
    [[nodiscard]] QString path() const { return m_path; }
    // The lock a save holds, beside the file.
    [[nodiscard]] static QString lockPath(const QString &path) { return path + QStringLiteral(".lock"); }

    [[nodiscard]] bool contains(const QString &key) const { return m_data.contains(key); }
    [[nodiscard]] QJsonValue value(const QString &key) const { return m_data.value(key); }
    [[nodiscard]] QString text(const QString &key, const QString &fallback = {}) const;
    [[nodiscard]] bool flag(const QString &key, bool fallback) const;
    [[nodiscard]] double number(const QString &key, double fallback) const;

    // The change is kept in memory at once and saved soon (a value equal to
    // the one held is no change). False when it cannot reach the disk (no
    // file, or the file could not be read or saved).
    bool setValue(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);

    // Saves what is pending now; false when it could not be saved.
    bool flush();
    // While held, changes wait in memory and nothing is saved but by flush():
    // the start keeps the disk quiet until its window shows.
    void holdSaves(bool hold);
    // Why the store cannot be read or saved, for the user; empty when all is well.
    [[nodiscard]] QString problem() const { return m_problem; }

    // The store of the running program.
    static KvStore &instance();

private:
    void changed();
    bool save();

    QString m_path;
    QJsonObject m_data;
    // The keys changed since the last save: the value set, or nothing when removed.
    QHash<QString, std::optional<QJsonValue>> m_changes;
    QString m_problem;
    bool m_held = false;
    std::unique_ptr<QObject> m_timers; // parent of the pending save's timer
    QPointer<Timer> m_pendingSave;
};
