#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Protects secrets for the current user: libsodium secretbox under a random
// 32-byte key kept in a file that only the user can read. A blob is
// nonce || ciphertext. It guards against other users and copied stores, not
// against programs running as the same user.
class TokenProtector
{
public:
    explicit TokenProtector(QString keyFile);

    // nullopt when no key could be read or made.
    [[nodiscard]] std::optional<QByteArray> protect(const QByteArray &plain);
    // nullopt when the blob was not made with this user's key or was altered.
    [[nodiscard]] std::optional<QByteArray> unprotect(const QByteArray &blob);

    [[nodiscard]] QString keyFile() const { return m_keyFile; }
    // Uses another key file from now on (tests; a changed configuration folder).
    void setKeyFile(const QString &keyFile)
    {
        m_keyFile = keyFile;
        m_key.clear();
    }

    // The protector of the running program, keyed in the configuration folder.
    static TokenProtector &instance();

private:
    bool loadKey(bool createIfMissing);

    QString m_keyFile;
    QByteArray m_key;
};
