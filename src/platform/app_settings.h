#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// Addresses the program talks to. Read from "settings.json" in the
// configuration folder; each can be overridden by an environment variable
// (see README). Addresses are kept without a trailing slash. The service's
// addresses have no built-in values: an action whose address is not set says so.
struct AppSettings
{
    QUrl apiBaseUrl;              // QYC_API_BASE_URL       the service's REST origin
    QUrl cdnBaseUrl;              // QYC_CDN_BASE_URL       picture host
    QUrl websiteUrl;              // QYC_WEBSITE_URL
    QUrl helpCenterUrl;           // QYC_HELP_CENTER_URL
    QUrl quickStartUrl;           // QYC_QUICK_START_URL
    QUrl customerServiceUrl;      // QYC_CUSTOMER_SERVICE_URL
    QString cloudDriveLinkPrefix; // QYC_CLOUD_DRIVE_PREFIX share links of the netdisk start with this
    QUrl defaultWatermarkUrl;     // QYC_DEFAULT_WATERMARK_URL
    QUrl uploadUrl;               // QYC_UPLOAD_URL         the cloud store's form-upload address

    // Problems found while loading, one sentence each for the user, naming the
    // setting (or the file) and why it was not taken. Told at start.
    QStringList errors;

    [[nodiscard]] bool hasApi() const { return apiBaseUrl.isValid() && !apiBaseUrl.isEmpty(); }

    // The service's pages that open in the browser.
    enum class WebPage
    {
        Website,
        HelpCenter,
        QuickStart,
        CustomerService
    };
    // The page's address with `path` appended; empty while its setting is empty.
    [[nodiscard]] QUrl webPage(WebPage page, const QString &path = {}) const;
    // The settings.json key that holds the page's address.
    static QString webPageKey(WebPage page);

    // Defaults, then the file (if it exists), then the environment.
    static AppSettings load(const QString &file, const QProcessEnvironment &env);
    // The settings of the running program: settings.json in the configuration folder.
    static AppSettings loadDefault();

    // https anywhere; plain http only on a loopback host.
    static bool isAllowedApiOrigin(const QUrl &url);

    static const AppSettings &instance();
    static void setInstance(const AppSettings &settings);
};
