#pragma once

#include "platform/key_keeper.h"
#include "platform/keyring.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QWaitCondition>

#include <optional>

// The desktop's keyring as a test scripts it: what it holds, whether it
// answers, and a look-up held until the test lets it answer (or the program
// cancels it). Safe from the keeper's thread.
class FakeKeyring final : public Keyring
{
public:
    enum class Mode
    {
        Answers,             // finds and keeps as asked
        Silent,              // no D-Bus session, no service: nothing answers
        RefusesToKeep,       // finds, but keeping fails (a locked keyring left locked)
        KeepsAnother,        // says it kept the key, then gives another back
        KeepsUntilCancelled, // keeping waits (a prompt nobody answers) until cancelled
        Locked,              // holds its key in a keyring left locked (its unlock prompt dismissed)
    };

    explicit FakeKeyring(Mode mode = Mode::Answers)
        : m_mode(mode)
    {}

    Lookup find(const QString &folder, const Prompting &prompting) override
    {
        QMutexLocker lock(&m_mutex);
        m_folders << folder;
        ++m_finds;
        if (m_holdFinds) {
            // A held look-up of a keyring that prompts shows its unlock prompt first.
            if (m_prompts && prompting)
                prompting();
            m_findWaiting.release();
            while (m_holdFinds && (!m_cancelled || m_holdPastCancel))
                m_wake.wait(&m_mutex);
            if (m_cancelled)
                return {};
        }
        if (m_mode == Mode::Silent || m_cancelled)
            return {};
        if (!m_held)
            return {.answer = Answer::Missing};
        if (m_mode == Mode::Locked)
            return {.answer = Answer::Locked};
        return {.answer = Answer::Found, .secret = *m_held};
    }

    bool keep(const QString &folder, const QByteArray &secret) override
    {
        QMutexLocker lock(&m_mutex);
        m_folders << folder;
        ++m_keeps;
        switch (m_mode) {
        case Mode::Silent:
        case Mode::RefusesToKeep:
        case Mode::Locked:
            return false;
        case Mode::KeepsAnother:
            m_held = QByteArray(KeyKeeper::kKeySize, 'x');
            return true;
        case Mode::KeepsUntilCancelled:
            m_keepWaiting.release();
            while (!m_cancelled)
                m_wake.wait(&m_mutex);
            return false;
        case Mode::Answers:
            break;
        }
        m_held = secret;
        return true;
    }

    void cancel() override
    {
        QMutexLocker lock(&m_mutex);
        m_cancelled = true;
        ++m_cancels;
        m_wake.wakeAll();
    }

    void hold(const QByteArray &secret)
    {
        QMutexLocker lock(&m_mutex);
        m_held = secret;
    }
    std::optional<QByteArray> held()
    {
        QMutexLocker lock(&m_mutex);
        return m_held;
    }
    int keeps()
    {
        QMutexLocker lock(&m_mutex);
        return m_keeps;
    }
    int finds()
    {
        QMutexLocker lock(&m_mutex);
        return m_finds;
    }
    int cancels()
    {
        QMutexLocker lock(&m_mutex);
        return m_cancels;
    }
    QStringList folders()
    {
        QMutexLocker lock(&m_mutex);
        return m_folders;
    }

    // Look-ups wait (a service that has not answered yet) until answerFinds().
    void holdFinds()
    {
        QMutexLocker lock(&m_mutex);
        m_holdFinds = true;
    }
    // A held look-up shows the desktop's unlock prompt while it waits: a
    // person is typing (answerFinds with the key held) or will dismiss it
    // (Mode::Locked).
    void promptWhileHeld()
    {
        QMutexLocker lock(&m_mutex);
        m_prompts = true;
    }
    void answerFinds()
    {
        QMutexLocker lock(&m_mutex);
        m_holdFinds = false;
        m_wake.wakeAll();
    }
    // A held look-up stays held when cancelled, as libsecret's does while a
    // dismissed prompt never closes, until answerFinds().
    void holdPastCancel()
    {
        QMutexLocker lock(&m_mutex);
        m_holdPastCancel = true;
    }
    // Blocks until a look-up is held.
    void waitForFind() { m_findWaiting.acquire(); }
    // Blocks until a keep is waiting to be cancelled.
    void waitForKeep() { m_keepWaiting.acquire(); }

private:
    QMutex m_mutex;
    QWaitCondition m_wake;
    QSemaphore m_keepWaiting;
    QSemaphore m_findWaiting;
    Mode m_mode;
    std::optional<QByteArray> m_held;
    int m_keeps = 0;
    int m_finds = 0;
    int m_cancels = 0;
    bool m_cancelled = false;
    bool m_holdFinds = false;
    bool m_prompts = false;
    bool m_holdPastCancel = false;
    QStringList m_folders;
};
