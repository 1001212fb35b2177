#pragma once

#include "model/photog.h"
#include "service/http_client.h"

#include <QObject>

#include <optional>

// The signed-in photographer and its token, kept in memory for the headers of
// every request. The store keeps the sign-in across starts: it is read once
// (load) and written only by signIn and signOut.
class Session final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Session)
public:
    static Session &instance();

    // Takes the sign-in the store holds now (start-up, or a test that wrote one).
    void load();

    [[nodiscard]] bool isSignedIn() const { return m_photog.has_value(); }
    [[nodiscard]] const std::optional<Photog> &photog() const { return m_photog; }

    // Stores the photographer as the sign-in; false, and nobody signed in,
    // when it could not be saved.
    bool signIn(const Photog &photog);
    // Forgets the sign-in here and in the store, then signedOut if someone was
    // signed in. Harmless when repeated.
    void signOut();
    // The service no longer takes the token ("0001"): signs out on the next
    // turn of the loop, so the caller gets its reply first.
    void signOutLater();

    // "version", "platform", "gid", "sessiontoken", in this order; the last
    // two are empty while nobody is signed in.
    [[nodiscard]] HttpHeaders headers() const;

signals:
    void signedOut();

private:
    Session() = default;

    std::optional<Photog> m_photog;
};
