#pragma once

#include "platform/keyring.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QThreadPool;

// Where the key that seals the sign-in lives: in the desktop's keyring, bound
// to the user's login, and only where no keyring answers in a file beside the
// store that only the user can read. The keyring is only ever called off the
// caller's thread: it may wait on D-Bus or on an unlock prompt. A key found in
// the file (an older store, or one made while no keyring answered) moves to
// the keyring; the file goes only once the keyring has given the same key
// back, so a move that fails leaves the store readable from the file.
class KeyKeeper
{
public:
    static constexpr qsizetype kKeySize = 32;
    // How long the keeper's end waits for a call it has cancelled: libsecret
    // may wait on after a cancel (a prompt that does not close), and the
    // program's exit does not wait with it.
    static constexpr std::chrono::milliseconds kEndWait{300};

    // Without a keyring, the file alone.
    KeyKeeper(QString keyFile, std::shared_ptr<Keyring> keyring);
    ~KeyKeeper();
    KeyKeeper(const KeyKeeper &) = delete;
    KeyKeeper &operator=(const KeyKeeper &) = delete;

    // The key from memory or the file, or the one the keyring gave the
    // start's look-up (takeAnswer); nullopt when there is none. Never waits on
    // the keyring.
    [[nodiscard]] std::optional<QByteArray> key();

    // True when the key can come only from the keyring: none in memory or in
    // the file (a key found there is taken), a keyring to ask, and it was not
    // asked in this run.
    [[nodiscard]] bool needsKeyring();
    // Asks the keyring for the key on the keeper's thread, once per keeper.
    // The caller waits on it as long as it will, then gives what it answered
    // to takeAnswer, or calls stopWaiting (or keepWaiting while a person
    // answers the unlock prompt), on its own thread.
    [[nodiscard]] QFuture<Keyring::Lookup> askKeyring();
    // Whether the look-up is showing the desktop's unlock prompt: a person
    // is typing the keyring's password. Safe from any thread.
    [[nodiscard]] bool isPrompting() const { return m_prompting->load(); }
    // The keyring's answer: its key, when it holds one of the right size. A
    // keyring that did not answer, or was left locked, is neither asked nor
    // given a key again in this run; what it holds is left as it is.
    void takeAnswer(const Keyring::Lookup &found);
    // The caller stopped waiting: the keyring's call is ended, and the
    // keyring is neither asked nor given a key again in this run, so a key
    // made meanwhile stays in the file and never takes the place of the one
    // the keyring holds for the sealed sign-in.
    void stopWaiting();
    // The caller goes on without the answer while a person answers the
    // unlock prompt: the look-up is left to finish (its answer is still
    // taken), and until then the keyring is given no key, as after
    // stopWaiting.
    void keepWaiting();
    // The key, or a new one when there is none, written to the file first and
    // moved to the keyring from there. A new key is made without asking the
    // keyring for its old one: a key is wanted new only when nothing sealed
    // could be opened, and every seal then seals the whole record again.
    [[nodiscard]] std::optional<QByteArray> keyOrNew();

    [[nodiscard]] QString keyFile() const { return m_keyFile; }
    // The move started by the last key taken from the file; true once the file
    // is gone. Finished (false) when none was started.
    [[nodiscard]] QFuture<bool> move() const { return m_move; }

private:
    std::optional<QByteArray> readFile() const;
    // A key still in the file (sealed before a keyring held it, or where none
    // answers) is taken and its move to the keyring started; false without one.
    bool takeFileKey();
    bool writeFile(const QByteArray &key) const;
    void startMove();

    QString m_keyFile;
    QString m_folder;
    std::shared_ptr<Keyring> m_keyring;
    QByteArray m_key;
    bool m_askedKeyring = false;
    bool m_keyringSilent = false; // asked this run, and no keyring answered in time
    // One thread: moves never overlap. Let go unfinished at the end when
    // a cancelled call does not return (kEndWait).
    QThreadPool *m_pool;
    std::shared_ptr<std::atomic<bool>> m_prompting = std::make_shared<std::atomic<bool>>(false);
    QFuture<bool> m_move;
    QFuture<Keyring::Lookup> m_lookup;
};
