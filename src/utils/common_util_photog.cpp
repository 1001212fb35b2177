#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "utils/common_util.h"

#include <QJsonObject>

namespace {

// Fields of the stored form kept protected for the current user: the sign-in
// token and the wallet's payout account.
const QString kSecretFields[] = {QStringLiteral("sessionToken")};
const QString kSecretWalletFields[] = {QStringLiteral("account"), QStringLiteral("name"),
                                       QStringLiteral("accountAlipay"), QStringLiteral("nameAlipay")};

bool protectField(QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return true; // nothing to hide (null stays null)
    const auto blob = TokenProtector::instance().protect(v.toString().toUtf8());
    if (!blob)
        return false;
    o.insert(key, QString::fromLatin1(blob->toBase64()));
    return true;
}

bool unprotectField(QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return true;
    const auto plain = TokenProtector::instance().unprotect(QByteArray::fromBase64(v.toString().toLatin1()));
    if (!plain)
        return false;
    o.insert(key, QString::fromUtf8(*plain));
    return true;
}

} // namespace

namespace CommonUtil {

std::optional<Photog> getLocalPhotog()
{
    const QJsonValue stored = KvStore::instance().value(kPhotogKey);
    if (!stored.isObject())
        return std::nullopt;
    QJsonObject o = stored.toObject();
    for (const QString &key : kSecretFields) {
        if (!unprotectField(o, key))
            return std::nullopt;
    }
    QJsonObject wallet = o.value(QStringLiteral("wallet")).toObject();
    for (const QString &key : kSecretWalletFields) {
        if (!unprotectField(wallet, key))
            return std::nullopt;
    }
    o.insert(QStringLiteral("wallet"), wallet);
    return Photog::fromJson(o);
}

bool storeLocalPhotog(const Photog &photog)
{
    QJsonObject o = photog.toJson();
    for (const QString &key : kSecretFields) {
        if (!protectField(o, key))
            return false;
    }
    QJsonObject wallet = o.value(QStringLiteral("wallet")).toObject();
    for (const QString &key : kSecretWalletFields) {
        if (!protectField(wallet, key))
            return false;
    }
    o.insert(QStringLiteral("wallet"), wallet);
    KvStore::instance().setValue(kPhotogKey, o);
    return true;
}

void removeLocalPhotog()
{
    KvStore::instance().remove(kPhotogKey);
    // At once, without waiting: a sign-out leaves no token on disk for long,
    // and a close saves what is still pending.
    (void)KvStore::instance().saveNow();
}

} // namespace CommonUtil
