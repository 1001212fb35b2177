#include "page/widget/navigation/view_util_web_page.h"

#include "page/widget/navigation/view_util.h"
#include "platform/url_opener.h"

#include <QPointer>

namespace ViewUtil {

namespace {
// Long enough to copy the address from.
constexpr int kNoBrowserSeconds = 15;

QString pageName(AppSettings::WebPage page)
{
    switch (page) {
    case AppSettings::WebPage::Website:
        return QStringLiteral("官网");
    case AppSettings::WebPage::HelpCenter:
        return QStringLiteral("帮助中心");
    case AppSettings::WebPage::QuickStart:
        return QStringLiteral("快速上手");
    case AppSettings::WebPage::CustomerService:
        return QStringLiteral("客服");
    }
    return {};
}
} // namespace

void openWebPage(QObject *context, AppSettings::WebPage page, const QString &path)
{
    const QUrl address = AppSettings::instance().webPage(page, path);
    if (!address.isEmpty()) {
        // No browser opened it (none is registered, or the opener is not
        // there): said over the window, with the address to open by hand.
        QPointer<QObject> over(context);
        UrlOpener::openWeb(address, context, [over, address] {
            showInfoBar(over, {.title = QStringLiteral("无法打开浏览器"),
                               .content = QStringLiteral("请在浏览器中打开：") + address.toString(),
                               .severity = Severity::Warning,
                               .seconds = kNoBrowserSeconds});
        });
        return;
    }
    showInfoBar(context, {.title = QStringLiteral("%1的地址尚未配置").arg(pageName(page)),
                          .content = QStringLiteral("请在 settings.json 中设置 %1").arg(AppSettings::webPageKey(page)),
                          .severity = Severity::Warning});
}

} // namespace ViewUtil
