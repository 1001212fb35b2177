#pragma once

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QObject>
#include <QStringList>

// Keeps the program to one copy per configuration folder: the copies of a
// folder share its store, and two of them would write it in turn. The first
// copy holds a lock on a file in the folder for as long as it runs, listens on
// a local socket in a folder only its user can enter and writes the socket's
// path into the lock's file; a later one finds the lock taken, hands its
// command-line arguments (a JSON array of texts, then a line break) to that
// socket, and ends once the first has answered that it raised its window
// ("raised" and a line break). Whatever each start's environment says about
// the runtime folder, the lock decides which copy is the first.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)
public:
    static constexpr const char *kName = "com.qingyouce.vantoro";
    static constexpr qint64 kMaxMessage = 64 * 1024; // larger messages are dropped
    // The lock's file in the configuration folder.
    static inline const QString kLockName = QStringLiteral("instance.lock");
    // How long a later start tries to reach the first one and waits for its
    // answer: the first may be starting itself and not listen yet, or busy.
    static constexpr int kHandOverMs = 5000;
    // The first copy's answer once it has raised its window.
    static constexpr char kRaised[] = "raised\n";

    // `configDir` is the configuration folder of this copy; empty, the socket
    // alone decides (as where the folder takes no lock).
    explicit SingleInstance(QString configDir, QString name = QString::fromLatin1(kName), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first: it now listens for later ones.
    // False when another copy runs on the same folder: `arguments` were
    // handed to it (as many whole ones as fit in one message) and it said it
    // raised its window, or, when it did not say so within kHandOverMs (it is
    // stopped, or hangs), problem() says so, naming its process and how to
    // end it; this process ends either way.
    bool ensureSingle(const QStringList &arguments);

    // The socket's path: in the user's runtime folder when it is the user's
    // own and closed to others, else in "qingyouce-<uid>" in the temporary
    // folder (made private); its name tells the configuration folder's apart.
    // Empty when neither can be trusted: the first copy then takes no
    // arguments from later ones rather than talk to another user's socket.
    [[nodiscard]] QString socketPath() const { return m_path; }
    // Why a later start could not hand over to the first; empty when it did.
    [[nodiscard]] QString problem() const { return m_problem; }

    // The message for `arguments`: a JSON array of the leading arguments that
    // fit in kMaxMessage bytes, so it always parses.
    static QByteArray message(const QStringList &arguments);

signals:
    // In the first instance, each time another instance starts.
    void secondStart(const QStringList &arguments);

private:
    enum class Lock
    {
        Taken,    // this copy is the first
        Held,     // another copy holds it
        Unusable, // the folder takes no lock (read-only without the file, no locks there)
    };
    Lock takeLock();
    void listen();
    // The socket path the first copy wrote into the lock's file.
    [[nodiscard]] QString recordedPath() const;
    // The process that holds the lock, from the system's table of locks; 0 when unknown.
    [[nodiscard]] qint64 holderPid() const;
    enum class Reach
    {
        Answered,   // it took the arguments and raised its window
        Unanswered, // it listens, but did not answer by the deadline
        Nobody,     // nothing listens there
    };
    // Connects to `path`, hands the arguments over and waits for the answer
    // until `deadline`; `pid` gets the listener's process when known.
    static Reach handOver(const QString &path, const QStringList &arguments, const QDeadlineTimer &deadline,
                          qint64 *pid);
    void onConnection();

    QString m_dir;
    QString m_path;
    QString m_problem;
    int m_lock = -1;
    QLocalServer m_server;
};
