#pragma once

#include "platform/upload_task.h"

#include <chrono>

class QNetworkAccessManager;

// The cloud store's form upload (AppSettings::uploadUrl): a multipart POST of
// "token", "key" and "file"; the reply's JSON "key" is the stored key.
namespace CloudUploader {

// An upload may wait on a slow uplink; only a transfer that stops moving for
// this long is given up.
inline constexpr std::chrono::seconds kInactivityTimeout{60};

// Its own manager (UI thread): no cookies, no cache, no redirects, the
// platform's certificate checks.
QNetworkAccessManager *manager();

// One upload, waited for; for callers that only need the stored key.
QCoro::Task<CloudUploadResult> uploadBytes(QByteArray bytes, QString key, QString token);
QCoro::Task<CloudUploadResult> uploadFile(QString path, QString key, QString token);

} // namespace CloudUploader
