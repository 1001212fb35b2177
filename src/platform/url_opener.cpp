#include "platform/url_opener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
UrlOpener::Handler g_handler = nullptr;

bool open(const QUrl &url)
{
    return g_handler ? g_handler(url) : QDesktopServices::openUrl(url);
}
} // namespace

namespace UrlOpener {

bool openWeb(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    return open(url);
}

bool openWeb(const QString &address)
{
    return openWeb(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool openLocal(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void setHandlerForTests(Handler handler)
{
    g_handler = handler;
}

} // namespace UrlOpener
