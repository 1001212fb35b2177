#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A store of secrets bound to the user's login: the desktop's Secret Service
// (GNOME Keyring, KWallet). One secret per configuration folder. Calls may
// wait on D-Bus and on the user unlocking the keyring; they are safe from any
// thread.
class Keyring
{
public:
    enum class Answer
    {
        Found,    // the keyring holds a secret for the folder
        Missing,  // it answered and holds none
        Locked,   // it holds one, in a keyring left locked (its unlock prompt dismissed)
        NoAnswer, // no D-Bus session, no service
    };
    struct Lookup
    {
        Answer answer = Answer::NoAnswer;
        QByteArray secret;
    };

    virtual ~Keyring() = default;

    // Called, on the caller's thread, as the desktop's unlock prompt is
    // about to show: from then on a person is answering.
    using Prompting = std::function<void()>;

    // Found in the keyring whether it is locked or not; a locked one is
    // asked to be unlocked (the desktop prompts the user, and `prompting`
    // is told first) for it, for as long as the prompt shows.
    [[nodiscard]] virtual Lookup find(const QString &folder, const Prompting &prompting = {}) = 0;
    // True only once the keyring has confirmed it holds `secret` for `folder`
    // (in place of what it held).
    [[nodiscard]] virtual bool keep(const QString &folder, const QByteArray &secret) = 0;
    // Ends a call still waiting (the program is closing); later calls fail.
    virtual void cancel() = 0;

    // The desktop's Secret Service through libsecret, loaded on the first call.
    static std::shared_ptr<Keyring> secretService();
};
