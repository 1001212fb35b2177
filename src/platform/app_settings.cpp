#include "platform/app_settings.h"

#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

struct Entry
{
    const char *key;    // key in settings.json
    const char *envVar; // environment override
    QUrl AppSettings::*url = nullptr;
    QString AppSettings::*text = nullptr;
};

const Entry kEntries[] = {
    {"apiBaseUrl", "QYC_API_BASE_URL", &AppSettings::apiBaseUrl},
    {"cdnBaseUrl", "QYC_CDN_BASE_URL", &AppSettings::cdnBaseUrl},
    {"websiteUrl", "QYC_WEBSITE_URL", &AppSettings::websiteUrl},
    {"helpCenterUrl", "QYC_HELP_CENTER_URL", &AppSettings::helpCenterUrl},
    {"quickStartUrl", "QYC_QUICK_START_URL", &AppSettings::quickStartUrl},
    {"customerServiceUrl", "QYC_CUSTOMER_SERVICE_URL", &AppSettings::customerServiceUrl},
    {"cloudDriveLinkPrefix", "QYC_CLOUD_DRIVE_PREFIX", nullptr, &AppSettings::cloudDriveLinkPrefix},
    {"defaultWatermarkUrl", "QYC_DEFAULT_WATERMARK_URL", &AppSettings::defaultWatermarkUrl},
    {"uploadUrl", "QYC_UPLOAD_URL", &AppSettings::uploadUrl},
};

QUrl cleanUrl(const QString &text)
{
    QString t = text.trimmed();
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    return QUrl(t, QUrl::StrictMode);
}

void apply(AppSettings &s, const Entry &e, const QString &value)
{
    if (e.url)
        s.*(e.url) = cleanUrl(value);
    else
        s.*(e.text) = value.trimmed();
}

std::optional<AppSettings> g_instance;

} // namespace

bool AppSettings::isAllowedApiOrigin(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

AppSettings AppSettings::load(const QString &file, const QProcessEnvironment &env)
{
    AppSettings s;
    s.cdnBaseUrl = QUrl(QStringLiteral("https://cdn.qingyouce.com"));
    s.websiteUrl = QUrl(QStringLiteral("https://www.qingyouce.com"));
    s.helpCenterUrl = QUrl(QStringLiteral("https://www.qingyouce.com/help"));
    s.quickStartUrl = QUrl(QStringLiteral("https://www.qingyouce.com/help/quick-start"));
    s.customerServiceUrl = QUrl(QStringLiteral("https://www.qingyouce.com/service"));
    s.cloudDriveLinkPrefix = QStringLiteral("https://pan.baidu.com/s/");
    s.uploadUrl = QUrl(QStringLiteral("https://upload.qiniup.com"));

    bool watermarkGiven = false;
    QFile f(file);
    if (!file.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject())
            s.errors << QStringLiteral("%1 is not a JSON object").arg(file);
        const QJsonObject o = doc.object();
        for (const Entry &e : kEntries) {
            const QJsonValue v = o.value(QLatin1String(e.key));
            if (v.isString()) {
                apply(s, e, v.toString());
                watermarkGiven |= e.url == &AppSettings::defaultWatermarkUrl;
            }
        }
    }
    for (const Entry &e : kEntries) {
        const QString v = env.value(QLatin1String(e.envVar));
        if (!v.isEmpty()) {
            apply(s, e, v);
            watermarkGiven |= e.url == &AppSettings::defaultWatermarkUrl;
        }
    }
    if (!watermarkGiven)
        s.defaultWatermarkUrl = QUrl(s.cdnBaseUrl.toString() + QStringLiteral("/image/default_watermark.png"));

    if (!s.apiBaseUrl.isEmpty() && !isAllowedApiOrigin(s.apiBaseUrl)) {
        s.errors << QStringLiteral("apiBaseUrl must be https (plain http only on loopback): %1")
                        .arg(s.apiBaseUrl.toString());
        s.apiBaseUrl = QUrl();
    }
    return s;
}

AppSettings AppSettings::loadDefault()
{
    return load(QDir(AppPaths::configDir()).filePath(QStringLiteral("settings.json")),
                QProcessEnvironment::systemEnvironment());
}

const AppSettings &AppSettings::instance()
{
    if (!g_instance)
        g_instance = loadDefault();
    return *g_instance;
}

void AppSettings::setInstance(const AppSettings &settings)
{
    g_instance = settings;
}
