/*
 * Keeps one network manager for uploads and wraps an UploadTask, from start to result, in a single
 * awaitable call.
 */
#include "platform/cloud_uploader.h"

#include "platform/network_rules.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace CloudUploader {

QNetworkAccessManager *manager()
{
    // Becomes null when the application object deletes the manager, so the next call builds a new
    // one instead of returning a dangling pointer.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // A redirect comes back as the reply itself and is not followed.
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setCookieJar(new NetworkRules::NoCookies(manager));
    }
    return manager;
}

QCoro::Task<CloudUploadResult> uploadBytes(QByteArray bytes, QString key, QString token)
{
    const UploadTaskPtr task = UploadTask::fromBytes(std::move(bytes), std::move(key), std::move(token));
    task->start();
    co_return co_await task->finished();
}

QCoro::Task<CloudUploadResult> uploadFile(QString path, QString key, QString token)
{
    const UploadTaskPtr task = UploadTask::fromFile(std::move(path), std::move(key), std::move(token));
    task->start();
    co_return co_await task->finished();
}

} // namespace CloudUploader
