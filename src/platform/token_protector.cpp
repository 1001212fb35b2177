/*
 * Seals and opens secrets with libsodium's secretbox under the key a KeyKeeper supplies. Both
 * directions share one layout, a 24-byte nonce, then a 16-byte tag with the ciphertext, and give
 * nullopt when the library or the key cannot be had.
 */
#include "platform/token_protector.h"

#include "platform/app_paths.h"
#include "platform/sodium_library.h"

#include <QDir>

TokenProtector::TokenProtector(QString keyFile, std::shared_ptr<Keyring> keyring)
    : m_keeper(std::make_unique<KeyKeeper>(std::move(keyFile), std::move(keyring)))
{}

TokenProtector &TokenProtector::instance()
{
    static TokenProtector protector(QDir(AppPaths::configDir()).filePath(QStringLiteral("secret.key")),
                                    Keyring::secretService());
    return protector;
}

void TokenProtector::setKeyFile(const QString &keyFile, std::shared_ptr<Keyring> keyring)
{
    // The old keeper is destroyed here, so a reference got from keeper() earlier must not be used
    // afterwards.
    m_keeper = std::make_unique<KeyKeeper>(keyFile, std::move(keyring));
}

std::optional<QByteArray> TokenProtector::protect(const QByteArray &plain)
{
    const SodiumLibrary::Api *sodium = SodiumLibrary::api();
    if (!sodium)
        return std::nullopt;
    const auto key = m_keeper->keyOrNew();
    if (!key)
        return std::nullopt;
    // Left uninitialized because the two calls below fill every byte: a 5-byte secret makes 24 +
    // 16 + 5 = 45.
    QByteArray blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(blob.data());
    // Fresh for each blob: a nonce used twice under one key would give away how the two texts
    // relate.
    sodium->randomBytes(nonce, crypto_secretbox_NONCEBYTES);
    sodium->seal(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                 static_cast<unsigned long long>(plain.size()), nonce,
                 reinterpret_cast<const unsigned char *>(key->constData()));
    return blob;
}

std::optional<QByteArray> TokenProtector::unprotect(const QByteArray &blob)
{
    // A shorter blob would make the sizes below negative. Exactly 40 bytes passes and is an empty
    // text.
    if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const SodiumLibrary::Api *sodium = SodiumLibrary::api();
    if (!sodium)
        return std::nullopt;
    // Never makes a key, unlike protect(): a new one could not open an existing blob.
    const auto key = m_keeper->key();
    if (!key)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(blob.constData());
    const qsizetype cipherSize = blob.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (sodium->open(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                     static_cast<unsigned long long>(cipherSize), nonce,
                     reinterpret_cast<const unsigned char *>(key->constData())) != 0)
        return std::nullopt;
    return plain;
}
