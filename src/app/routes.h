#pragma once

#include <QString>

class Navigator;
class QObject;

// The route table and the navigations of signing in and out.
namespace Routes {

inline const QString kHome = QStringLiteral("home");
inline const QString kLogin = QStringLiteral("login");
inline const QString kPhotog = QStringLiteral("photog");

// "/" home, "/login" login, "/photog" photographer; every location goes to
// "/login" while no photographer is stored.
void install(Navigator &navigator);

// After a successful sign-in: every route popped, then "home" in place of the current one.
void enterHome();

// The sign-out: forgets the stored photographer and, if the home view is
// still shown, pops every route and asks for "home", which the redirect turns
// into "/login". Harmless when repeated.
void signOut(QObject *homeContext);

} // namespace Routes
