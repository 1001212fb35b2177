#pragma once

#include <QFuture>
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
class QThreadPool;
class Timer;

// The program's small persistent key-value store: sign-in, version and
// preference keys. A write reaches memory at once; writes that follow each
// other are saved to disk together a moment later (a dragged slider costs one
// save, not a hundred), atomically (temporary file renamed into place, the
// folder synced after), mode 0600. Saves run on the store's own worker, one
// at a time in the order asked: a save takes a lock, reads the file, writes
// and syncs it and its folder, which may take long on a slow disk, and the
// window's thread does not wait for it. What is pending is saved by flush()
// (waiting for it at most kFlushBound), on open() of another file and when
// the store goes away; saveNow() is the same for a caller that awaits it.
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
    // The longest flush() waits for the disk: a save stuck past this is
    // given up (the store says it could not save). The program's end bounds
    // its last flush shorter still.
    static constexpr std::chrono::milliseconds kFlushBound{1500};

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
    // file, or the last save failed); whether this change reaches it is told
    // by the save that takes it (flush(), saveNow()).
    bool setValue(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);

    // Saves what is pending now and waits for it, at most kFlushBound; false
    // when it could not be saved (or not within the bound).
    bool flush();
    // Saves what is pending now on the worker; true once it is on disk,
    // false when it could not be saved. Without a change pending it tells
    // whether the store can be saved, trying again after a failed save.
    [[nodiscard]] QFuture<bool> saveNow();
    // No save is out or waiting (tests: a save asked for by the clock has ended).
    [[nodiscard]] bool isIdle() const;
    // While held, changes wait in memory and nothing is saved but by flush():
    // the start keeps the disk quiet until its window shows.
    void holdSaves(bool hold);
    // Why the store cannot be read or saved, for the user; empty when all is well.
    [[nodiscard]] QString problem() const { return m_problem; }
    // The system's own words for the last failure (as the system says them),
    // and the file it concerned; empty when all is well.
    [[nodiscard]] QString problemReason() const { return m_problemReason; }

    // The store of the running program.
    static KvStore &instance();

    struct Change
    {
        std::optional<QJsonValue> value; // nothing when removed
        quint64 seq = 0;                 // the write that made it
    };
    struct SaveRun;

private:
    struct Link;
    void changed();
    // Hands what is pending to the worker.
    std::shared_ptr<SaveRun> startSave();
    // What a save came to, on the store's thread (once per save).
    void apply(SaveRun &run);
    void stopPendingSave();

    QString m_path;
    QJsonObject m_data;
    // The keys changed and not saved yet.
    QHash<QString, Change> m_changes;
    quint64 m_seq = 0;
    QString m_problem;
    QString m_problemReason;
    bool m_held = false;
    std::unique_ptr<QObject> m_timers; // parent of the pending save's timer; receives the saves' ends
    QPointer<Timer> m_pendingSave;
    // One worker: saves run one at a time, in the order asked.
    std::unique_ptr<QThreadPool> m_worker;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<SaveRun> m_lastRun; // the last save handed over
    std::shared_ptr<SaveRun> m_stuck;   // the save a flush gave up on
    quint64 m_appliedRun = 0;           // the newest save whose end was applied
    int m_running = 0;                  // saves handed over, not yet applied
};
