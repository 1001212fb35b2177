#pragma once

#include "platform/key_keeper.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Protects secrets for the current user: libsodium secretbox under a random
// 32-byte key that the desktop's keyring keeps for the user's login, or, where
// no keyring answers, a file that only the user can read (KeyKeeper). A blob
// is nonce || ciphertext. It guards against other users and copied stores,
// not against programs running as the same user.
class TokenProtector
{
public:
    // Without a keyring, the key file alone.
    explicit TokenProtector(QString keyFile, std::shared_ptr<Keyring> keyring = nullptr);

    // nullopt when no key could be read or made.
    [[nodiscard]] std::optional<QByteArray> protect(const QByteArray &plain);
    // nullopt when the blob was not made with this user's key or was altered.
    [[nodiscard]] std::optional<QByteArray> unprotect(const QByteArray &blob);

    [[nodiscard]] QString keyFile() const { return m_keeper->keyFile(); }
    [[nodiscard]] KeyKeeper &keeper() { return *m_keeper; }
    // Uses that key file from now on, and `keyring` in place of the desktop's
    // (none: the file alone): tests and benchmarks leave the user's keyring
    // as it was.
    void setKeyFile(const QString &keyFile, std::shared_ptr<Keyring> keyring = nullptr);

    // The protector of the running program: the desktop's keyring, else the
    // key file in the configuration folder.
    static TokenProtector &instance();

private:
    std::unique_ptr<KeyKeeper> m_keeper;
};
