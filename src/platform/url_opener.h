#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Opens web addresses in the system browser. Addresses that come from the
// service are opened only when they are http or https; anything else is refused.
namespace UrlOpener {

// False (and nothing opened) for an empty, non-web or malformed address.
bool openWeb(const QUrl &url);
bool openWeb(const QString &address);
// The same, for a caller that says in the window when no browser opened it:
// `failed` runs on the loop, while `context` lives, for an address that is
// refused, when the desktop's opener cannot be started, or when it ends
// without opening it (no browser is registered).
void openWeb(const QUrl &url, QObject *context, std::function<void()> failed);

// Opening a local folder or file with its default application (tools, exports).
bool openLocal(const QString &path);

// The same, for a caller that says in the window when nothing opened it:
// `failed` runs on the loop, while `context` lives, when the path is gone,
// when the desktop's opener cannot be started, or when it ends without
// opening it (no program for folders is registered). An opener that keeps
// running has found a program, and nothing is said.
void openLocal(const QString &path, QObject *context, std::function<void()> failed);

// Tests replace the opener to see what would be opened.
using Handler = bool (*)(const QUrl &);
void setHandlerForTests(Handler handler);

} // namespace UrlOpener
