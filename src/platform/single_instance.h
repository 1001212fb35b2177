#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

// Keeps the program to one instance per user. The first instance listens on a
// local socket in a folder only its user can enter; a later one hands over its
// command-line arguments (a JSON array of texts) and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)
public:
    static constexpr const char *kName = "com.qingyouce.vantoro";
    static constexpr qint64 kMaxMessage = 64 * 1024; // larger messages are dropped

    explicit SingleInstance(QString name = QString::fromLatin1(kName), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first: it now listens for later ones.
    // False when another instance answered: `arguments` were handed to it
    // (as many whole ones as fit in one message).
    bool ensureSingle(const QStringList &arguments);

    // The socket's path: in the user's runtime folder when it is the user's
    // own and closed to others, else in "qingyouce-<uid>" in the temporary
    // folder (made private). Empty when neither can be trusted: the program
    // then runs without the guard rather than talk to another user's socket.
    [[nodiscard]] QString socketPath() const { return m_path; }

    // The message for `arguments`: a JSON array of the leading arguments that
    // fit in kMaxMessage bytes, so it always parses.
    static QByteArray message(const QStringList &arguments);

signals:
    // In the first instance, each time another instance starts.
    void secondStart(const QStringList &arguments);

private:
    void onConnection();

    QString m_path;
    QLocalServer m_server;
};
