/*
 * Builds the window's top strip, with the controller-driven part in a private widget,
 * TitleActions, so that the outer bar only lays things out and keeps a pointer to the settings
 * menu. TitleActions reads the home controller once when built and again on its changed signal;
 * this decides whether the banner is visible and whether the settings button carries a dot. Taps
 * use no remembered values: they ask the controller at that moment, then lead to a dialog, a web
 * page or a menu. The controller is held weakly, so it is tested for null before it is called.
 */
#include "page/widget/home/home_title_bar.h"

#include "controller/home_controller.h"
#include "iconfont/icon_art.h"
#include "page/widget/common/brand_mark.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/festivity_picture.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/home/home_dialogs.h"
#include "page/widget/home/msg_setting_dialog.h"
#include "page/widget/navigation/view_util_web_page.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/url_opener.h"
#include "widget/my_move_window.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSize = 18;
constexpr int kBannerHeight = 34;
constexpr int kLinkIconPx = 14;
constexpr int kSettingIconPx = 16;
constexpr int kSettingButtonSide = 30;
constexpr int kDownloadDialogSide = 400;
constexpr int kDownloadQrSide = 200;

const QString kVersionNameKey = QStringLiteral("versionName");

// An icon of the icon font drawn in whatever tint the control asks for.
KitIcon fontIcon(IconNames name)
{
    // The name is captured by value because the lambda runs later, at paint time, when the control
    // passes its current tint. The font renderer takes its colour as text, so the tint is spelled
    // out with alpha as a fraction to three decimals: opaque red gives rgba(255,0,0,1.000), and an
    // alpha of 128 gives 0.502.
    return KitIcon([name](QPainter &p, const QRectF &box, const QColor &tint) {
        const QString color = QStringLiteral("rgba(%1,%2,%3,%4)")
                                  .arg(tint.red())
                                  .arg(tint.green())
                                  .arg(tint.blue())
                                  .arg(tint.alphaF(), 0, 'f', 3);
        // Rendering at the pixel ratio of the device being painted keeps the glyph sharp on scaled
        // screens; a fixed ratio would blur it there.
        const QPixmap pm = iconfont::pixmap(name, box.width(), color, p.device()->devicePixelRatioF());
        p.drawPixmap(box.toRect(), pm);
    });
}

// "扫码下载APP": the website's address as a QR code.
void openDownloadDialog(QObject *context)
{
    // Tested before any widget is created, so with no address neither a code nor a dialog is
    // built.
    if (AppSettings::instance().websiteUrl.isEmpty()) {
        ViewUtil::openWebPage(context, AppSettings::WebPage::Website); // says it is not configured
        return;
    }
    // The body starts without a parent and is handed to the dialog below. The layout and the code
    // belong to the body, so they live as long as it does.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    auto *qr = new QrCodeView(AppSettings::instance().websiteUrl.toString(), body);
    qr->setObjectName(QStringLiteral("downloadQr"));
    qr->setFixedSize(kDownloadQrSide, kDownloadQrSide);
    column->addWidget(qr, 0, Qt::AlignCenter);
    CommonDialog::Options options;
    options.width = kDownloadDialogSide;
    options.height = kDownloadDialogSide;
    options.title = QStringLiteral("扫码下载APP");
    options.expand = true;
    auto *dialog = new CommonDialog(options, body);
    dialog->setObjectName(QStringLiteral("downloadAppDialog"));
    CommonDialog::open(dialog);
}

// The part of the bar that follows the home controller: the promotion, the
// links and the settings button. It reads the controller, never owns it.
class TitleActions final : public QWidget
{
public:
    // The banner, the button and the menu are created in the initializer list because the
    // refresh() that ends the constructor already uses the first two.
    TitleActions(HomeController *home, QWidget *parent)
        : QWidget(parent)
        , m_home(home)
        , m_banner(new FestivityPicture(FestivityPicture::Fixed::Height, kBannerHeight, this))
        , m_setting(new IconButton(fontIcon(IconNames::shezhi), kSettingIconPx, this))
        , m_menu(new MenuFlyout(this))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 8, 0);
        row->setSpacing(20);

        m_banner->setObjectName(QStringLiteral("festivityBanner"));
        m_banner->setCursor(Qt::PointingHandCursor);
        connect(m_banner, &QAbstractButton::clicked, this, [this] { bannerTapped(); });
        row->addWidget(m_banner, 0, Qt::AlignVCenter);

        auto *quickStart = new TextButton(QStringLiteral("快速上手"), TextButton::Tone::Plain, this);
        quickStart->setObjectName(QStringLiteral("quickStartButton"));
        quickStart->setKitIcon(fontIcon(IconNames::lightningbshandian), kLinkIconPx);
        connect(quickStart, &QAbstractButton::clicked, this,
                [this] { ViewUtil::openWebPage(this, AppSettings::WebPage::QuickStart); });
        row->addWidget(quickStart, 0, Qt::AlignVCenter);

        auto *download = new TextButton(QStringLiteral("下载APP"), TextButton::Tone::Plain, this);
        download->setObjectName(QStringLiteral("downloadAppButton"));
        download->setKitIcon(fontIcon(IconNames::xianshiqi), kLinkIconPx);
        connect(download, &QAbstractButton::clicked, this, [this] { openDownloadDialog(this); });
        row->addWidget(download, 0, Qt::AlignVCenter);

        m_setting->setObjectName(QStringLiteral("settingButton"));
        m_setting->setFixedSize(kSettingButtonSide, kSettingButtonSide);
        m_setting->setCursor(Qt::PointingHandCursor);
        connect(m_setting, &QAbstractButton::clicked, this, [this] { openSettingMenu(); });
        row->addWidget(m_setting, 0, Qt::AlignVCenter);

        // A null controller is allowed: nothing is connected, and the refresh below then hides the
        // banner and clears the dot.
        if (m_home)
            connect(m_home, &Controller::changed, this, [this] { refresh(); });
        // The signal reports later changes only, so the state the controller already has must be
        // read once here.
        refresh();
    }

    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }

private:
    // Works on its own copy of the promotion. When there is none, the banner keeps its old picture
    // but is hidden; a later promotion replaces the source before the banner is shown again.
    void refresh()
    {
        const std::optional<Festivity> festivity = m_home ? m_home->festivity() : std::nullopt;
        if (festivity)
            m_banner->setSource(festivity->cover);
        m_banner->setVisible(festivity.has_value());
        m_setting->setDot(m_home && m_home->hasNewerVersion());
    }

    void bannerTapped()
    {
        // The promotion may have gone since the last refresh, so it is looked up again at the tap.
        if (!m_home || !m_home->festivity())
            return;
        const Festivity &festivity = *m_home->festivity();
        // Type 2 leads to the storage purchase, with this widget as the context that must still be
        // on screen. Type 3 opens the promotion's own address, and without one the tap does
        // nothing.
        switch (festivity.type) {
        case 2:
            openStorageBuyingDialog(this, m_home);
            break;
        case 3:
            if (festivity.url)
                UrlOpener::openWeb(*festivity.url);
            break;
        default:
            break; // other kinds of promotion only show their picture
        }
    }

    // Rebuilds the entries at each opening, so the version text and the update tag match the
    // stored name and the controller at that moment. Without a controller no menu opens.
    void openSettingMenu()
    {
        if (!m_home)
            return;
        MenuFlyout *menu = m_menu;
        // The entries' actions run after this method has returned, so they capture a guarded
        // pointer instead of this; it reads as null once the widget is destroyed.
        QPointer<TitleActions> self(this);
        // The entry is kept in a variable because its tag depends on a condition. The tag must be
        // set before setEntries, as the list below takes a copy of the entry.
        MenuEntry version = MenuEntry::item(QStringLiteral("版本v") + KvStore::instance().text(kVersionNameKey),
                                            [self] { openVersionDialog(self, self ? self->m_home.data() : nullptr); });
        if (m_home->hasNewerVersion())
            version.withTag(QStringLiteral("点击更新"));
        using Page = AppSettings::WebPage;
        menu->setEntries({
            MenuEntry::item(QStringLiteral("消息设置"), [] { MsgSettingDialog::open(); }),
            MenuEntry::item(QStringLiteral("帮助中心"), [self] { ViewUtil::openWebPage(self, Page::HelpCenter); }),
            MenuEntry::item(QStringLiteral("用户协议"),
                            [self] { ViewUtil::openWebPage(self, Page::Website, QStringLiteral("/agreement")); }),
            version,
            MenuEntry::line(),
            MenuEntry::item(QStringLiteral("联系客服"), [self] { ViewUtil::openWebPage(self, Page::CustomerService); }),
        });
        menu->showAt(m_setting, Flyout::Placement::BelowRight);
    }

    // Becomes null by itself when the controller is destroyed, which the checks in the methods
    // above rely on.
    QPointer<HomeController> m_home;
    FestivityPicture *m_banner;
    IconButton *m_setting;
    MenuFlyout *m_menu;
};

} // namespace

HomeTitleBar::HomeTitleBar(HomeController *home, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeTitleBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 0, 0);
    row->setSpacing(0);
    auto *logo = new BrandMark(IconNames::qingyouce_1, kLogoSize, BrandMark::Part::Whole, this);
    logo->setObjectName(QStringLiteral("titleLogo"));
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    // The one item with a stretch factor: the drag strip takes the spare width and so pushes the
    // actions and window buttons to the right edge.
    row->addWidget(new MyMoveWindow(this), 1, Qt::AlignVCenter);
    auto *actions = new TitleActions(home, this);
    // The menu is created inside TitleActions; the bar keeps a plain pointer to it for
    // settingMenu() and does not delete it.
    m_settingMenu = actions->menu();
    row->addWidget(actions, 0, Qt::AlignVCenter);
    row->addWidget(new WindowButtons(false, this), 0, Qt::AlignVCenter);
}
