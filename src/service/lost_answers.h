#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Timer;

// The requests whose answer never came: a withdrawal, a create, a photo's
// registration that the service may have acted on though no reply said so.
// One record for all of them, kept in the store, so that a retry, a later
// start or a look-up knows that an earlier request may still show up:
//
// - the agreement span: a request may reach the service this long after it
//   was sent (the client gives up after seconds; the service or a proxy
//   between may hold it much longer). Only a look made after it can show
//   that the request made nothing;
// - the look-up: each kind hands over a reader, and the record calls it, in
//   one pass for all of that kind's entries due, when they are due (one pass
//   of a kind at a time; a timer that fires early is armed again).
//
// The record keeps what identifies each request and what its kind needs to
// look it up again; on the UI loop only.
class LostAnswers final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LostAnswers)
public:
    enum class Kind
    {
        Withdrawal,
        Create,
        Registration
    };

    static constexpr std::chrono::milliseconds kAgreementSpan{std::chrono::minutes(2)};
    // Entries of one kind kept at most: the signed-in photographer's, then the oldest.
    static constexpr int kMaxKept = 50;
    static inline const QString kStoreKey = QStringLiteral("answersLost");

    struct Entry
    {
        Kind kind = Kind::Create;
        QString key;         // the request, among those of its kind
        qint64 photogId = 0; // whose request it was
        qint64 sentMs = 0;   // when it went out, on the program's clock
        QJsonObject detail;  // what its kind needs to look it up
        [[nodiscard]] qint64 settledAtMs() const { return sentMs + kAgreementSpan.count(); }
        bool operator==(const Entry &) const = default;
    };

    static LostAnswers &instance();

    [[nodiscard]] std::optional<Entry> find(Kind kind, const QString &key) const;
    [[nodiscard]] QList<Entry> entries(Kind kind) const;
    // The entries a value of the store's key holds, as far as they read, at
    // most kMaxKept of each kind: whatever the store holds, nothing else.
    [[nodiscard]] static QList<Entry> readFrom(const QJsonValue &stored);

    // Whether the store keeps the entry on disk now, and why not, for the user.
    struct Kept
    {
        bool ok = false;
        bool full = false; // saved, but kMaxKept of its kind are kept already
        QString why;       // what went wrong, in the program's words
        QString reason;    // the system's, with the path
    };
    // Keeps the entry (replacing one of the same kind and key) and waits
    // until the store has it on disk.
    QCoro::Task<Kept> keepSaved(Entry entry);
    // The same, saved soon.
    void keep(Entry entry);
    void forget(Kind kind, const QString &key);

    // The look-up. `reader` is given the entries of `kind` that are due, all
    // at once, while `owner` lives; it ends when their pass has ended.
    using Reader = std::function<QCoro::Task<>(QList<Entry> due)>;
    void setReader(Kind kind, QObject *owner, Reader reader);
    // Looks the entry up in a pass no sooner than `atMs` (the program's
    // clock); an earlier time asked for stays.
    void lookAt(Kind kind, const QString &key, qint64 atMs);
    // No look of the entry is due any more (it is settled otherwise).
    void dropLook(Kind kind, const QString &key);
    [[nodiscard]] bool isLookDue(Kind kind, const QString &key) const;
    [[nodiscard]] bool isReading(Kind kind) const;
    // A pass for what is due now, when its kind is not reading.
    void lookNow();

    // Takes the store's entries again (a store opened anew); tests: forgets
    // what is in memory and every look, the store left as it is.
    void reset();

private:
    LostAnswers();

    struct ReaderSlot
    {
        QPointer<QObject> owner;
        Reader read;
        bool reading = false;
    };

    void load() const;
    // Writes the entries to the store, the signed-in photographer's and the
    // oldest first, kMaxKept of each kind.
    void write();
    void arm();
    [[nodiscard]] static qint64 signedInId();

    mutable bool m_loaded = false;
    mutable QList<Entry> m_entries;
    QHash<int, ReaderSlot> m_readers;         // by kind
    QHash<int, QHash<QString, qint64>> m_due; // by kind: key -> when
    QPointer<Timer> m_timer;
};
