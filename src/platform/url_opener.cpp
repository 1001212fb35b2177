/*
 * Checks an address or path, then hands it to the desktop in one of two ways. The overloads
 * returning bool go through open() and answer at once; those taking `failed` go through
 * openWatched(), which runs xdg-open as a child process and reports from its signals. A handler in
 * g_handler takes the place of both ways, but the checks still come first.
 */
#include "platform/url_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace {
UrlOpener::Handler g_handler = nullptr;

bool open(const QUrl &url)
{
    return g_handler ? g_handler(url) : QDesktopServices::openUrl(url);
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Runs `failed` on a later turn of the loop, while `context` lives.
void failLater(QObject *context, std::function<void()> failed)
{
    // Queued even on the UI thread, so `failed` does not run inside the caller's own call. With a
    // null context it is dropped.
    if (context)
        QMetaObject::invokeMethod(
            context, [failed = std::move(failed)] { failed(); }, Qt::QueuedConnection);
}
} // namespace

namespace UrlOpener {

bool openWeb(const QUrl &url)
{
    return isWebAddress(url) && open(url);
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

namespace {

// What QDesktopServices runs, watched: it starts the opener and forgets it,
// so a desktop without a program for the address printed its English
// complaint to the terminal and the window said nothing.
void openWatched(const QUrl &url, QObject *context, std::function<void()> failed)
{
    if (g_handler) {
        if (!g_handler(url))
            failLater(context, std::move(failed));
        return;
    }
    // Owned by the application rather than by `context`, so closing the window does not end the
    // opener.
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QPointer<QObject> receiver(context);
    auto report = std::make_shared<std::function<void()>>([receiver, failed = std::move(failed)] {
        if (receiver)
            failed();
    });
    // A process that never started emits no finished(), so it is reported and deleted here. A
    // crash emits both signals and is left to finished(), which keeps it to one report.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        (*report)();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, report](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            (*report)();
        opener->deleteLater();
    });
    // Encoded and passed as one argument without a shell: "my file.txt" arrives as
    // "my%20file.txt".
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

void openLocal(const QString &path, QObject *context, std::function<void()> failed)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        failLater(context, std::move(failed));
        return;
    }
    openWatched(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), context, std::move(failed));
}

void openWeb(const QUrl &url, QObject *context, std::function<void()> failed)
{
    if (!isWebAddress(url)) {
        failLater(context, std::move(failed));
        return;
    }
    openWatched(url, context, std::move(failed));
}

void setHandlerForTests(Handler handler)
{
    g_handler = handler;
}

} // namespace UrlOpener
