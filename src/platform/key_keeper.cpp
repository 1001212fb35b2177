#include "platform/key_keeper.h"

#include "platform/app_paths.h"
#include "platform/sodium_library.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Runs on the keeper's thread. The keyring must give the very key back before
// the file goes, and only a file that still holds that key goes.
bool moveToKeyring(Keyring &keyring, const QString &folder, const QString &keyFile, const QByteArray &key)
{
    if (!keyring.keep(folder, key))
        return false;
    const Keyring::Lookup back = keyring.find(folder);
    if (back.answer != Keyring::Answer::Found || back.secret != key)
        return false;
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly) || file.read(KeyKeeper::kKeySize + 1) != key)
        return false;
    file.close();
    return file.remove();
}

// Pools whose thread a cancelled keyring call still holds at the keeper's
// end: kept, never waited for, so that the program ends without them.
void letGo(QThreadPool *pool)
{
    static QMutex mutex;
    static QList<QThreadPool *> *kept = new QList<QThreadPool *>; // reachable until the process ends
    QMutexLocker lock(&mutex);
    kept->append(pool);
}

} // namespace

KeyKeeper::KeyKeeper(QString keyFile, std::shared_ptr<Keyring> keyring)
    : m_keyFile(std::move(keyFile))
    , m_folder(QFileInfo(m_keyFile).absolutePath())
    , m_keyring(std::move(keyring))
    , m_pool(new QThreadPool)
    , m_move(QtFuture::makeReadyFuture(false))
    , m_lookup(QtFuture::makeReadyFuture(Keyring::Lookup{}))
{
    m_pool->setMaxThreadCount(1);
}

KeyKeeper::~KeyKeeper()
{
    // A move or a look-up still waiting on the keyring (an unlock prompt
    // nobody answers, a service that never replies) does not hold the
    // program's exit; the file stays for the next start.
    if (m_keyring && (!m_move.isFinished() || !m_lookup.isFinished()))
        m_keyring->cancel();
    // libsecret answers a cancel by dismissing the prompt and waiting for it
    // to close, which a prompt may never do: its thread is let go.
    if (m_pool->waitForDone(int(kEndWait.count())))
        delete m_pool;
    else
        letGo(m_pool);
}

bool KeyKeeper::takeFileKey()
{
    const auto fromFile = readFile();
    if (!fromFile)
        return false;
    m_key = *fromFile;
    startMove();
    return true;
}

std::optional<QByteArray> KeyKeeper::key()
{
    if (m_key.size() == kKeySize || takeFileKey())
        return m_key;
    return std::nullopt;
}

bool KeyKeeper::needsKeyring()
{
    return m_key.size() != kKeySize && !takeFileKey() && m_keyring && !m_askedKeyring;
}

QFuture<Keyring::Lookup> KeyKeeper::askKeyring()
{
    if (!m_keyring || m_askedKeyring)
        return QtFuture::makeReadyFuture(Keyring::Lookup{});
    m_askedKeyring = true;
    m_lookup = QtConcurrent::run(m_pool, [keyring = m_keyring, folder = m_folder, prompting = m_prompting] {
        Keyring::Lookup found = keyring->find(folder, [prompting] { prompting->store(true); });
        prompting->store(false);
        return found;
    });
    return m_lookup;
}

void KeyKeeper::takeAnswer(const Keyring::Lookup &found)
{
    // Answered: nothing is left to cancel, though its thread may still be
    // reporting that it finished.
    m_lookup = QtFuture::makeReadyFuture(Keyring::Lookup{});
    // Left locked counts as silent: a key kept there would ask to unlock it again.
    m_keyringSilent = found.answer == Keyring::Answer::NoAnswer || found.answer == Keyring::Answer::Locked;
    if (found.answer == Keyring::Answer::Found && found.secret.size() == kKeySize && m_key.size() != kKeySize)
        m_key = found.secret;
}

void KeyKeeper::stopWaiting()
{
    m_keyringSilent = true;
    if (m_keyring && !m_lookup.isFinished())
        m_keyring->cancel();
}

void KeyKeeper::keepWaiting()
{
    m_keyringSilent = true;
}

std::optional<QByteArray> KeyKeeper::keyOrNew()
{
    if (m_key.size() == kKeySize || takeFileKey())
        return m_key;
    // An old, damaged key file is replaced: what it sealed reads as signed out.
    const SodiumLibrary::Api *sodium = SodiumLibrary::api();
    if (!sodium)
        return std::nullopt;
    QByteArray key(kKeySize, Qt::Uninitialized);
    sodium->randomBytes(key.data(), static_cast<size_t>(key.size()));
    if (!writeFile(key))
        return std::nullopt;
    m_key = key;
    startMove();
    return m_key;
}

std::optional<QByteArray> KeyKeeper::readFile() const
{
    QFile file(m_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = file.read(kKeySize + 1);
    if (key.size() != kKeySize)
        return std::nullopt;
    return key;
}

bool KeyKeeper::writeFile(const QByteArray &key) const
{
    AppPaths::makePrivateDir(m_folder);
    QSaveFile out(m_keyFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    return out.commit();
}

void KeyKeeper::startMove()
{
    // A keyring that did not answer this run is not asked again until the next.
    if (!m_keyring || m_keyringSilent || !m_move.isFinished())
        return;
    m_move = QtConcurrent::run(m_pool, [keyring = m_keyring, folder = m_folder, file = m_keyFile, key = m_key] {
        return moveToKeyring(*keyring, folder, file, key);
    });
}
