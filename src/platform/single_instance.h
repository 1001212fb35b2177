#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

// Keeps the program to one instance per user. The first instance listens on a
// local socket; a later one hands over its command-line arguments (a JSON
// array of texts) and ends.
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
    // False when another instance answered: `arguments` were handed to it.
    bool ensureSingle(const QStringList &arguments);

    // The socket's path: in the user's runtime folder when there is one,
    // else in the temporary folder with the user id in the name.
    [[nodiscard]] QString socketPath() const { return m_path; }

signals:
    // In the first instance, each time another instance starts.
    void secondStart(const QStringList &arguments);

private:
    void onConnection();

    QString m_path;
    QLocalServer m_server;
};
