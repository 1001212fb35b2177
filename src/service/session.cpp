#include "service/session.h"

#include "platform/clock.h"
#include "platform/hand_over.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "utils/common_util.h"

#include <QCoroFuture>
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

void Session::open(std::chrono::milliseconds wait)
{
    const quint64 attempt = ++m_attempt;
    m_trouble = KeyringTrouble::None;
    m_wait.reset();
    KeyKeeper &keeper = TokenProtector::instance().keeper();
    // Signed out, or the key in the file: nothing to wait for.
    if (!KvStore::instance().value(CommonUtil::kPhotogKey).isObject() || !keeper.needsKeyring()) {
        m_opening = false;
        load();
        return;
    }
    m_opening = true;
    m_photog.reset();
    // On the clock of this start (a test's own), made anew for each.
    m_wait.reset(Clock::instance().createTimer());
    m_wait->setSingleShot(true);
    connect(m_wait.get(), &Timer::timeout, this, [this, attempt] {
        if (attempt != m_attempt || !m_opening)
            return;
        KeyKeeper &keeper = TokenProtector::instance().keeper();
        // A person typing the keyring's password is not cut off: the start
        // goes on, and the key is taken when it comes.
        if (keeper.isPrompting()) {
            keeper.keepWaiting();
            finishOpening(KeyringTrouble::Unlocking);
            return;
        }
        keeper.stopWaiting();
        finishOpening(KeyringTrouble::TooSlow);
    });
    m_wait->start(wait);
    handOver(keeper.askKeyring(), this, [this, attempt](const Keyring::Lookup &found) {
        if (attempt != m_attempt)
            return; // an earlier start's
        if (m_opening) {
            TokenProtector::instance().keeper().takeAnswer(found);
            finishOpening(troubleOf(found));
        } else if (m_trouble == KeyringTrouble::Unlocking) {
            settleLate(found);
        } // else too late: the start has gone on without it
    });
}

void Session::settleLate(const Keyring::Lookup &found)
{
    TokenProtector::instance().keeper().takeAnswer(found);
    m_trouble = KeyringTrouble::None;
    // Signed in meanwhile: that sign-in replaced what the key would open.
    if (m_photog)
        return;
    load();
    KeyringTrouble trouble = troubleOf(found);
    if (trouble == KeyringTrouble::None && !m_photog && KvStore::instance().value(CommonUtil::kPhotogKey).isObject())
        trouble = KeyringTrouble::KeyMissing;
    m_trouble = trouble;
    Q_EMIT keyringSettled();
}

Session::KeyringTrouble Session::troubleOf(const Keyring::Lookup &found)
{
    switch (found.answer) {
    case Keyring::Answer::Found:
    case Keyring::Answer::Missing:
        break;
    case Keyring::Answer::Locked:
        return KeyringTrouble::Locked;
    case Keyring::Answer::NoAnswer:
        return KeyringTrouble::NoKeyring;
    }
    return KeyringTrouble::None;
}

void Session::finishOpening(KeyringTrouble trouble)
{
    m_wait.reset();
    m_opening = false;
    load();
    // The keyring answered, and what it gave (or its lack) does not open the
    // sign-in the store holds: said, rather than a bare sign-in page.
    if (trouble == KeyringTrouble::None && !m_photog && KvStore::instance().value(CommonUtil::kPhotogKey).isObject())
        trouble = KeyringTrouble::KeyMissing;
    m_trouble = trouble;
    Q_EMIT opened();
}

QCoro::Task<bool> Session::signIn(Photog photog)
{
    const quint64 turn = ++m_signTurn;
    bool saved = CommonUtil::storeLocalPhotog(photog);
    if (saved) {
        // On disk before anyone acts on it, awaited off the window's thread:
        // a sign-in the next start would not find is refused now. What is
        // saved after it (a withdrawal kept before it goes out) lands after it.
        QFuture<bool> saving = KvStore::instance().saveNow();
        saved = co_await saving;
    }
    // A later sign-in or sign-out meanwhile has the last word.
    if (turn != m_signTurn)
        co_return false;
    if (!saved) {
        // A half-saved sign-in would vanish at the next start: drop it now.
        CommonUtil::removeLocalPhotog();
        m_photog.reset();
        co_return false;
    }
    m_photog = std::move(photog);
    Q_EMIT signedIn();
    co_return true;
}

void Session::signOut()
{
    // Nobody signed in: a sign-in the store still holds is one this start
    // could not open (its keyring did not answer), kept for a later start;
    // and one being saved now stays (a late word that an earlier session
    // ended is not about it).
    if (!m_photog)
        return;
    ++m_signTurn;
    m_photog.reset();
    CommonUtil::removeLocalPhotog();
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
