#include "service/session.h"

#include "platform/kv_store.h"
#include "utils/common_util.h"

#include <QMetaObject>

Session &Session::instance()
{
    static Session session;
    return session;
}

void Session::load()
{
    m_photog = CommonUtil::getLocalPhotog();
}

bool Session::signIn(const Photog &photog)
{
    if (!CommonUtil::storeLocalPhotog(photog)) {
        // A half-saved sign-in would vanish at the next start: drop it now.
        CommonUtil::removeLocalPhotog();
        m_photog.reset();
        return false;
    }
    m_photog = photog;
    return true;
}

void Session::signOut()
{
    const bool wasSignedIn = m_photog.has_value();
    m_photog.reset();
    CommonUtil::removeLocalPhotog();
    if (wasSignedIn)
        Q_EMIT signedOut();
}

void Session::signOutLater()
{
    QMetaObject::invokeMethod(this, &Session::signOut, Qt::QueuedConnection);
}

HttpHeaders Session::headers() const
{
    const KvStore &store = KvStore::instance();
    // Empty, not null: a null value would drop the header instead of sending it empty.
    const QByteArray empty("");
    return {
        {"version", store.text(QStringLiteral("version")).toUtf8() + empty},
        {"platform", store.text(QStringLiteral("platform")).toUtf8() + empty},
        {"gid", m_photog ? QByteArray::number(m_photog->id) : empty},
        {"sessiontoken", m_photog ? m_photog->sessionToken.value_or(QString()).toUtf8() + empty : empty},
    };
}
