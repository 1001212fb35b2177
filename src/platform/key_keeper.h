#pragma once

#include "platform/keyring.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

// Where the key that seals the sign-in lives: in the desktop's keyring, bound
// to the user's login, and only where no keyring answers in a file beside the
// store that only the user can read. A key found in the file (an older store,
// or one made while no keyring answered) moves to the keyring off the UI
// thread; the file goes only once the keyring has given the same key back, so
// a move that fails leaves the store readable from the file.
class KeyKeeper
{
public:
    static constexpr qsizetype kKeySize = 32;

    // Without a keyring, the file alone.
    KeyKeeper(QString keyFile, std::shared_ptr<Keyring> keyring);
    ~KeyKeeper();
    KeyKeeper(const KeyKeeper &) = delete;
    KeyKeeper &operator=(const KeyKeeper &) = delete;

    // The key from memory, the file or the keyring; nullopt when there is none.
    // Only this asks the keyring on the calling thread, once per keeper.
    [[nodiscard]] std::optional<QByteArray> key();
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
    bool m_keyringSilent = false; // asked this run, and no keyring answered
    QThreadPool m_pool;           // one thread: moves never overlap
    QFuture<bool> m_move;
};
