#pragma once

#include <QString>

class Navigator;

// The route table and the navigation that follows signing in or out.
namespace Routes {

inline const QString kHome = QStringLiteral("home");
inline const QString kLogin = QStringLiteral("login");
inline const QString kPhotog = QStringLiteral("photog");

// "/" home, "/login" login, "/photog" photographer; every location goes to
// "/login" while nobody is signed in.
void install(Navigator &navigator);

// Every route popped, then "home" in place of the current one; the redirect
// shows the sign-in page instead while nobody is signed in.
void enterHome(Navigator &navigator);

} // namespace Routes
