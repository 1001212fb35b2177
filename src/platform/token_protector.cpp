#include "platform/token_protector.h"

#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

TokenProtector::TokenProtector(QString keyFile)
    : m_keyFile(std::move(keyFile))
{
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
}

TokenProtector &TokenProtector::instance()
{
    static TokenProtector protector(QDir(AppPaths::configDir()).filePath(QStringLiteral("secret.key")));
    return protector;
}

bool TokenProtector::loadKey(bool createIfMissing)
{
    if (m_key.size() == crypto_secretbox_KEYBYTES)
        return true;
    QFile file(m_keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
        if (key.size() == crypto_secretbox_KEYBYTES) {
            m_key = key;
            return true;
        }
    }
    if (!createIfMissing)
        return false;

    // No usable key yet: make one. Blobs made under an old, damaged key file
    // become unreadable, which reads as "not signed in".
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    AppPaths::makePrivateDir(QFileInfo(m_keyFile).absolutePath());
    QSaveFile out(m_keyFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    if (!out.commit())
        return false;
    m_key = key;
    return true;
}

std::optional<QByteArray> TokenProtector::protect(const QByteArray &plain)
{
    if (!loadKey(true))
        return std::nullopt;
    QByteArray blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(blob.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    return blob;
}

std::optional<QByteArray> TokenProtector::unprotect(const QByteArray &blob)
{
    if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    if (!loadKey(false))
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(blob.constData());
    const qsizetype cipherSize = blob.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char *>(m_key.constData())) != 0)
        return std::nullopt;
    return plain;
}
