#pragma once

#include "model/photog.h"
#include "platform/clock.h"
#include "platform/keyring.h"
#include "service/http_client.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

// The signed-in photographer and its token, kept in memory for the headers of
// every request. The store keeps the sign-in across starts: it is read at the
// start (open, or load) and written only by signIn and signOut.
class Session final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Session)
public:
    static Session &instance();

    // Why the start could not open the sign-in the store holds.
    enum class KeyringTrouble
    {
        None,
        NoKeyring,  // no D-Bus session, no Secret Service
        TooSlow,    // the keyring did not answer within the start's wait, and showed no unlock prompt
        Unlocking,  // past the start's wait, a person is still answering the keyring's unlock prompt
        Locked,     // the keyring holds a key but was left locked (its unlock prompt dismissed)
        KeyMissing, // the keyring answered without the key that opens it
    };
    // How long the start waits for the keyring before it shows the sign-in page.
    static constexpr std::chrono::seconds kKeyringWait{3};

    // Takes the sign-in the store holds now with the key at hand (a test that
    // wrote one); never asks the keyring.
    void load();
    // The start's load: when the key that opens the stored sign-in is only in
    // the desktop's keyring, it is asked off this thread while isOpening()
    // holds, and opened() follows once it answered or `wait` has passed on
    // the program's clock. Past the wait, with no keyring, with one left
    // locked or without the key, nobody is signed in, keyringTrouble() says
    // why, and the sealed sign-in stays in the store for a later start whose
    // keyring answers. A keyring showing its unlock prompt when the wait
    // passes is not cut off: the start goes on (Unlocking), the answer is
    // taken whenever the person gives it, and keyringSettled() follows, the
    // stored sign-in opened when the key came and nobody signed in meanwhile.
    // Otherwise as load(), at once.
    void open(std::chrono::milliseconds wait = kKeyringWait);
    [[nodiscard]] bool isOpening() const { return m_opening; }
    [[nodiscard]] KeyringTrouble keyringTrouble() const { return m_trouble; }

    [[nodiscard]] bool isSignedIn() const { return m_photog.has_value(); }
    [[nodiscard]] const std::optional<Photog> &photog() const { return m_photog; }

    // Stores the photographer as the sign-in and, once it is on disk,
    // signedIn; false, and nobody signed in, when it could not be saved (or
    // a later sign-in, or a sign-out of a session then open, has the last word).
    QCoro::Task<bool> signIn(Photog photog);
    // Forgets the sign-in here and in the store, then signedOut. Does nothing
    // while nobody is signed in: the store may hold a sign-in this start
    // could not open, for a later one. Harmless when repeated.
    void signOut();
    // The service no longer takes the token ("0001"): signs out on the next
    // turn of the loop, so the caller gets its reply first.
    void signOutLater();

    // "version", "platform", "gid", "sessiontoken", in this order; the last
    // two are empty while nobody is signed in.
    [[nodiscard]] HttpHeaders headers() const;

signals:
    // A new sign-in has replaced whatever the store held.
    void signedIn();
    void signedOut();
    // The keyring's look-up of open() has settled.
    void opened();
    // A look-up the start went on without (Unlocking) has its answer, and
    // nobody signed in meanwhile: signed in with the key it gave, or
    // keyringTrouble() says why not.
    void keyringSettled();

private:
    Session() = default;
    void finishOpening(KeyringTrouble trouble);
    void settleLate(const Keyring::Lookup &found);
    [[nodiscard]] static KeyringTrouble troubleOf(const Keyring::Lookup &found);

    std::optional<Photog> m_photog;
    bool m_opening = false;
    quint64 m_attempt = 0;  // an answer of an earlier open() changes nothing
    quint64 m_signTurn = 0; // an earlier signIn() still saving changes nothing
    KeyringTrouble m_trouble = KeyringTrouble::None;
    std::unique_ptr<Timer, DeleteLater> m_wait;
};
