/*
 * Builds the settings by layering sources over one table of keys: a built-in prefix, then the JSON
 * file, then the environment, a later source replacing an earlier one. Both passes store through
 * apply(), which normalises the text. The watermark fallback and the check of the API address come
 * after them, since both need the final values. Problems are collected as sentences and loading
 * goes on. One process-wide copy is loaded on first use unless it was set before.
 */
#include "platform/app_settings.h"

#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

struct Entry
{
    const char *key;    // key in settings.json
    const char *envVar; // environment override
    // Each row sets exactly one of the two member pointers, and apply() tests this one first.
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

// The trailing slashes go so that a path starting with "/" can be appended without doubling it:
// "host/x//" becomes "host/x". Strict mode leaves malformed text as an invalid URL instead of
// repairing it.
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
    // The netdisk's own share-link form, not an address of the service.
    s.cloudDriveLinkPrefix = QStringLiteral("https://pan.baidu.com/s/");

    // Notes that a source named the watermark address. An empty text in the file counts too, so
    // the fallback further down does not overwrite a deliberate blank.
    bool watermarkGiven = false;
    const QString fileName = QFileInfo(file).fileName();
    QFile f(file);
    if (!file.isEmpty() && f.exists()) {
        QJsonParseError error{};
        QJsonDocument doc;
        if (!f.open(QIODevice::ReadOnly))
            s.errors << QStringLiteral("%1 无法读取（%2），其中的设置均未采用").arg(file, f.errorString());
        else
            doc = QJsonDocument::fromJson(f.readAll(), &error);
        // The open check keeps an unreadable file from being reported a second time. The parser's
        // offset counts from 0, so an error at offset 0 is told as character 1.
        if (f.isOpen() && error.error != QJsonParseError::NoError)
            s.errors << QStringLiteral("%1 不是有效的 JSON（第 %2 个字符处：%3），其中的设置均未采用")
                            .arg(fileName)
                            .arg(error.offset + 1)
                            .arg(error.errorString());
        else if (f.isOpen() && !doc.isObject())
            s.errors << QStringLiteral("%1 应为一个 JSON 对象，其中的设置均未采用").arg(fileName);
        // After a failed read or parse, or when the top level is an array, this object is empty
        // and the loop takes nothing from the file.
        const QJsonObject o = doc.object();
        for (const Entry &e : kEntries) {
            const QJsonValue v = o.value(QLatin1String(e.key));
            if (v.isString()) {
                apply(s, e, v.toString());
                watermarkGiven |= e.url == &AppSettings::defaultWatermarkUrl;
            } else if (!v.isUndefined() && !v.isNull()) {
                // A JSON null is treated like a missing key; a number, boolean, array or object is
                // reported and the earlier value stays.
                s.errors << QStringLiteral("%1 中的 %2 应为文本，未采用").arg(fileName, QLatin1String(e.key));
            }
        }
    }
    for (const Entry &e : kEntries) {
        const QString v = env.value(QLatin1String(e.envVar));
        // An empty variable counts as unset, so it cannot blank a value from the file.
        if (!v.isEmpty()) {
            apply(s, e, v);
            watermarkGiven |= e.url == &AppSettings::defaultWatermarkUrl;
        }
    }
    // Placed after both passes so that a picture host given by the environment is the one used.
    if (!watermarkGiven && !s.cdnBaseUrl.isEmpty())
        s.defaultWatermarkUrl = QUrl(s.cdnBaseUrl.toString() + QStringLiteral("/image/default_watermark.png"));

    // The user info is left out of the message so that a password in the address is not shown.
    // Clearing the address then makes hasApi() false.
    if (!s.apiBaseUrl.isEmpty() && !isAllowedApiOrigin(s.apiBaseUrl)) {
        s.errors << QStringLiteral("服务地址 apiBaseUrl（%1）未采用：须为 https 地址，http 仅限本机")
                        .arg(s.apiBaseUrl.toString(QUrl::RemoveUserInfo));
        s.apiBaseUrl = QUrl();
    } else if (s.apiBaseUrl.isEmpty()) {
        s.errors << QStringLiteral("服务地址 apiBaseUrl 尚未配置，无法连接服务");
    }
    return s;
}

QUrl AppSettings::webPage(WebPage page, const QString &path) const
{
    const QUrl *base = nullptr;
    switch (page) {
    case WebPage::Website:
        base = &websiteUrl;
        break;
    case WebPage::HelpCenter:
        base = &helpCenterUrl;
        break;
    case WebPage::QuickStart:
        base = &quickStartUrl;
        break;
    case WebPage::CustomerService:
        base = &customerServiceUrl;
        break;
    }
    // Without this check an unset page would become a URL made of the path alone.
    if (!base || base->isEmpty())
        return {};
    return QUrl(base->toString() + path);
}

QString AppSettings::webPageKey(WebPage page)
{
    switch (page) {
    case WebPage::Website:
        return QStringLiteral("websiteUrl");
    case WebPage::HelpCenter:
        return QStringLiteral("helpCenterUrl");
    case WebPage::QuickStart:
        return QStringLiteral("quickStartUrl");
    case WebPage::CustomerService:
        return QStringLiteral("customerServiceUrl");
    }
    return {};
}

// Creates the configuration folder as a side effect, through configDir().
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

// References handed out earlier by instance() see the new values, as the stored object is assigned
// in place.
void AppSettings::setInstance(const AppSettings &settings)
{
    g_instance = settings;
}
