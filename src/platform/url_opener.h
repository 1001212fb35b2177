#pragma once

#include <QString>
#include <QUrl>

// Opens web addresses in the system browser. Addresses that come from the
// service are opened only when they are http or https; anything else is refused.
namespace UrlOpener {

// False (and nothing opened) for an empty, non-web or malformed address.
bool openWeb(const QUrl &url);
bool openWeb(const QString &address);

// Opening a local folder or file with its default application (tools, exports).
bool openLocal(const QString &path);

// Tests replace the opener to see what would be opened.
using Handler = bool (*)(const QUrl &);
void setHandlerForTests(Handler handler);

} // namespace UrlOpener
