/*
 * Checks that a page whose address isn't set brings up a notice, and that a page with an address
 * is handed to the URL opener. A recording handler takes the place of the browser and collects the
 * addresses in a shared list, which is emptied before each test.
 */
#include "fake_clock.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/navigation/view_util_web_page.h"
#include "platform/url_opener.h"
#include "test_env.h"

#include <QTest>
#include <QWidget>

namespace {
QList<QUrl> g_opened;
bool recordOpen(const QUrl &url)
{
    g_opened << url;
    return true;
}
} // namespace

// The service's pages open in the browser once their address is set; until
// then the action says which setting is missing.
class TestViewUtilWebPage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        g_opened.clear();
        UrlOpener::setHandlerForTests(&recordOpen);
    }
    // Runs after a failed test too, so the recorder doesn't stay installed.
    void cleanup() { UrlOpener::setHandlerForTests(nullptr); }

    void opensOrSaysItIsNotConfigured()
    {
        TestEnv env;
        FakeClock clock; // the bar's own time-out stays put
        clock.install();
        QWidget window;
        window.resize(800, 600);
        window.show();

        ViewUtil::openWebPage(&window, AppSettings::WebPage::HelpCenter);
        QVERIFY(g_opened.isEmpty());
        const QList<InfoBar *> bars = window.findChildren<InfoBar *>();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0]->title(), QStringLiteral("帮助中心的地址尚未配置"));
        QVERIFY(bars[0]->content().contains(QStringLiteral("helpCenterUrl")));

        // This is a copy; the new address takes effect through setSettings.
        AppSettings s = AppSettings::instance();
        s.websiteUrl = QUrl(QStringLiteral("https://www.example.com"));
        env.setSettings(s);
        ViewUtil::openWebPage(&window, AppSettings::WebPage::Website, QStringLiteral("/agreement"));
        QCOMPARE(g_opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/agreement"))});
        // The one bar is still that of the first call.
        QCOMPARE(window.findChildren<InfoBar *>().size(), 1); // no new bar
        clock.finishSingleShots();
    }
};

QTEST_MAIN(TestViewUtilWebPage)
#include "tst_view_util_web_page.moc"
