#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// Addresses the program talks to. Read from "settings.json" in the
// configuration folder; each can be overridden by an environment variable
// (see README). Addresses are kept without a trailing slash.
struct AppSettings
{
    QUrl apiBaseUrl;            // QYC_API_BASE_URL       the service's REST origin
    QUrl cdnBaseUrl;            // QYC_CDN_BASE_URL       picture host
    QUrl websiteUrl;            // QYC_WEBSITE_URL
    QUrl helpCenterUrl;         // QYC_HELP_CENTER_URL
    QUrl quickStartUrl;         // QYC_QUICK_START_URL
    QUrl customerServiceUrl;    // QYC_CUSTOMER_SERVICE_URL
    QString cloudDriveLinkPrefix; // QYC_CLOUD_DRIVE_PREFIX share links of the netdisk start with this
    QUrl defaultWatermarkUrl;   // QYC_DEFAULT_WATERMARK_URL
    QUrl uploadUrl;             // QYC_UPLOAD_URL         the cloud store's form-upload address

    // Problems found while loading (for example an API origin that is not https).
    QStringList errors;

    [[nodiscard]] bool hasApi() const { return apiBaseUrl.isValid() && !apiBaseUrl.isEmpty(); }

    // Defaults, then the file (if it exists), then the environment.
    static AppSettings load(const QString &file, const QProcessEnvironment &env);
    // The settings of the running program: settings.json in the configuration folder.
    static AppSettings loadDefault();

    // https anywhere; plain http only on a loopback host.
    static bool isAllowedApiOrigin(const QUrl &url);

    static const AppSettings &instance();
    static void setInstance(const AppSettings &settings);
};
