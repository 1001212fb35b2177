/*
 * Builds the scrolling showcase pane and keeps it in step with the home controller. The build
 * functions create the widgets once, in the constructor; rebuild() then copies the records into
 * them, first directly and later on the controller's changed signal. Clicks open a dialog or call
 * the controller, and new values come back through rebuild(). The preview code takes a separate
 * path: loadCodeUrl() fetches it, has it decoded off the UI thread and puts it into its label.
 */
#include "page/pane/photog/photog_pane.h"

#include "controller/home_controller.h"
#include "event_bus.h"
#include "imaging/data_url.h"
#include "page/item_page_opener.h"
#include "page/pane/photog/photog_info_box.h"
#include "page/pane/photog/representative_works_view.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/photog/photog_info_card_dialog.h"
#include "page/widget/photog/photog_info_dialog.h"
#include "page/widget/photog/showcase_glyphs.h"
#include "page/widget/photog/tabs_edit_dialog.h"
#include "page/widget/photog/temp_port_select_dialog.h"
#include "page/widget/photog/temp_select_dialog.h"
#include "page/widget/photog/user_footprint_dialog.h"
#include "page/widget/project/header_button.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/schedule/reservation_list_dialog.h"
#include "service/photog_service.h"
#include "widget/theme.h"

#include <QCoroFuture>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 32;
constexpr int kSectionGap = 15;

const QString kReservableOn = QStringLiteral("已开启，主页将显示“在线预约”按钮");
const QString kReservableOff = QStringLiteral("已关闭，主页将隐藏“在线预约”按钮");

// A section of the pane: a raised box with rounded corners.
QFrame *sectionBox(const QString &name, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    // The id selector keeps the fill and the corners on this box; a rule without a selector would
    // also reach its child widgets. For the profile section it begins with #infoSection.
    box->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 8px; }").arg(name, Theme::css(Theme::surface)));
    return box;
}

QLabel *heading(const QString &text)
{
    return Theme::label(text, {.px = 16, .weight = QFont::DemiBold});
}

} // namespace

PhotogPane::PhotogPane(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("photogPane"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so the blocks in the info box wrap when the pane
    // narrows instead of keeping a fixed width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("photogPaneContent"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    // Neither the viewport nor the content fills its background, so what lies behind the pane
    // shows between the sections.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kSideMargin, 0, kSideMargin, 32);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_missing = Theme::label(QStringLiteral("暂未获取到橱窗信息，请点击“刷新”重试"),
                             {.color = Theme::textMuted, .align = Qt::AlignCenter}, content);
    m_missing->setObjectName(QStringLiteral("showcaseMissing"));
    m_missing->setMinimumHeight(240);
    column->addWidget(m_missing);

    // The section builders take m_body as their parent, so it has to exist before the first of
    // them is called.
    m_body = new QWidget(content);
    auto *columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kSectionGap);
    auto *left = new QVBoxLayout;
    left->setSpacing(kSectionGap);

    QFrame *infoFrame = sectionBox(QStringLiteral("infoSection"), m_body);
    auto *infoColumn = new QVBoxLayout(infoFrame);
    infoColumn->setContentsMargins(24, 20, 24, 24);
    m_infoBox = new PhotogInfoBox(infoFrame);
    infoColumn->addWidget(m_infoBox);
    // The info box only reports its link clicks; the dialogs are opened here. With `this` as
    // context the connections end with the pane.
    connect(m_infoBox, &PhotogInfoBox::editClicked, this, [this] { PhotogInfoDialog::open(m_home); });
    connect(m_infoBox, &PhotogInfoBox::cardClicked, this, [this] { PhotogInfoCardDialog::open(m_home); });
    left->addWidget(infoFrame);
    left->addWidget(buildReservable());
    left->addWidget(buildTemplate());
    left->addWidget(buildTabs());
    QFrame *worksFrame = sectionBox(QStringLiteral("worksSection"), m_body);
    auto *worksColumn = new QVBoxLayout(worksFrame);
    worksColumn->setContentsMargins(24, 20, 24, 24);
    m_works = new RepresentativeWorksView(m_home, worksFrame);
    worksColumn->addWidget(m_works);
    left->addWidget(worksFrame);
    left->addStretch(1);
    columns->addLayout(left, 1);
    columns->addWidget(buildPreview(), 0, Qt::AlignTop);
    column->addWidget(m_body);
    column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    outer->addWidget(m_scroll);

    // The pane can be built without a controller; rebuild() then shows the notice in place of the
    // sections.
    if (m_home)
        connect(m_home, &Controller::changed, this, &PhotogPane::rebuild);
    // This comes after the building because it writes to the widgets made above. It picks up
    // records that were loaded before the pane was connected, for which no changed signal would
    // follow.
    rebuild();
    // The task is not awaited: it runs up to its first wait and goes on from the event loop after
    // the constructor has returned.
    loadCodeUrl();
}

PhotogPane::~PhotogPane() = default;

QWidget *PhotogPane::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 20, 0, 16);
    row->setSpacing(12);
    row->addWidget(Theme::label(QStringLiteral("我的橱窗"), {.px = 20, .weight = QFont::DemiBold}));
    row->addStretch(1);
    // The lambda adds each button to the row as it makes it, so the order of the calls below is
    // the order on screen. It returns the button for connecting.
    const auto button = [header, row](const char *name, KitIcon icon, const QString &text) {
        auto *b = new HeaderButton(std::move(icon), text, header);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(text);
        row->addWidget(b);
        return b;
    };
    connect(button("refreshButton", ProjectGlyphs::refresh(), QStringLiteral("刷新")), &QAbstractButton::clicked, this,
            [this] { refresh(); });
    connect(button("reservationsButton", ProjectGlyphs::calendar(), QStringLiteral("查看预约")),
            &QAbstractButton::clicked, this, [] { ReservationListDialog::open(); });
    connect(button("visitorsButton", ShowcaseGlyphs::eye(), QStringLiteral("查看访客")), &QAbstractButton::clicked,
            this, [] { UserFootprintDialog::open(); });
    auto *share = new FilledButton(QStringLiteral("分享"), header);
    share->setObjectName(QStringLiteral("shareButton"));
    share->setFixedSize(88, HeaderButton::kHeight);
    // Opens the same dialog as the card link in the info box.
    connect(share, &QPushButton::clicked, this, [this] { PhotogInfoCardDialog::open(m_home); });
    row->addWidget(share);
    return header;
}

QWidget *PhotogPane::buildReservable()
{
    QFrame *box = sectionBox(QStringLiteral("reservableSection"), m_body);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(16);
    row->addWidget(heading(QStringLiteral("快捷预约")));
    row->addSpacing(8);
    m_reservable = new ToggleSwitch(box);
    m_reservable->setObjectName(QStringLiteral("reservableSwitch"));
    // The value it reports is not used: the record flips.
    connect(m_reservable, &ToggleSwitch::toggled, this, [this](bool) {
        if (m_home)
            m_home->toggleReservable();
    });
    row->addWidget(m_reservable);
    // Starts empty; rebuild() writes the text from the record, not from the switch's own state.
    m_reservableText = Theme::label(QString(), {.color = Theme::textSecondary}, box);
    m_reservableText->setObjectName(QStringLiteral("reservableText"));
    row->addWidget(m_reservableText);
    row->addStretch(1);
    return box;
}

QWidget *PhotogPane::buildTemplate()
{
    QFrame *box = sectionBox(QStringLiteral("templateSection"), m_body);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(10);
    row->addWidget(heading(QStringLiteral("布局设置")));
    row->addSpacing(14);
    row->addWidget(Theme::label(QStringLiteral("主页布局"), {.color = Theme::textSecondary}));
    // The link's text is the name of the layout in use, which rebuild() fills in; until then it is
    // empty.
    m_templateLink = new TextButton(QString(), TextButton::Tone::Accent, box);
    m_templateLink->setObjectName(QStringLiteral("templateLink"));
    m_templateLink->setUnderline(TextButton::Underline::OnHover);
    connect(m_templateLink, &QAbstractButton::clicked, this, [this] { TempSelectDialog::open(m_home); });
    row->addWidget(m_templateLink);
    auto *divider = new QFrame(box);
    divider->setFixedSize(1, 14);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    row->addSpacing(12);
    row->addWidget(divider);
    row->addSpacing(12);
    row->addWidget(Theme::label(QStringLiteral("作品页布局"), {.color = Theme::textSecondary}));
    m_portLink = new TextButton(QString(), TextButton::Tone::Accent, box);
    m_portLink->setObjectName(QStringLiteral("templatePortfolioLink"));
    m_portLink->setUnderline(TextButton::Underline::OnHover);
    connect(m_portLink, &QAbstractButton::clicked, this, [this] { TempPortSelectDialog::open(m_home); });
    row->addWidget(m_portLink);
    row->addStretch(1);
    return box;
}

QWidget *PhotogPane::buildTabs()
{
    QFrame *box = sectionBox(QStringLiteral("tabsSection"), m_body);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(10);
    row->addWidget(heading(QStringLiteral("菜单管理")));
    row->addSpacing(14);
    auto *link = new TextButton(QStringLiteral("自定义菜单"), TextButton::Tone::Accent, box);
    link->setObjectName(QStringLiteral("tabsLink"));
    link->setUnderline(TextButton::Underline::OnHover);
    connect(link, &QAbstractButton::clicked, this, [this] { TabsEditDialog::open(m_home); });
    row->addWidget(link);
    row->addStretch(1);
    return box;
}

QWidget *PhotogPane::buildPreview()
{
    QFrame *box = sectionBox(QStringLiteral("previewSection"), m_body);
    box->setFixedWidth(kPreviewWidth);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(heading(QStringLiteral("预览橱窗")));
    m_codeView = new QLabel(box);
    m_codeView->setObjectName(QStringLiteral("previewCode"));
    m_codeView->setFixedHeight(200);
    m_codeView->setAlignment(Qt::AlignCenter);
    m_codeView->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
    column->addWidget(m_codeView);
    column->addWidget(Theme::label(QStringLiteral("微信扫码预览橱窗"),
                                   {.px = 13, .color = Theme::textMuted, .align = Qt::AlignCenter}));
    return box;
}

QString PhotogPane::templateName(qint64 value)
{
    // A value of 3 gives 默认3, while 0, 7 or another number outside 1 to 6 gives an empty string,
    // which leaves the link without text.
    return value >= 1 && value <= 6 ? QStringLiteral("默认%1").arg(value) : QString();
}

QString PhotogPane::templatePortfolioName(qint64 value)
{
    switch (value) {
    case 1:
        return QStringLiteral("单列");
    case 2:
        return QStringLiteral("双列");
    case 3:
        return QStringLiteral("瀑布流");
    default:
        return {};
    }
}

QString PhotogPane::reservableText() const
{
    return m_reservableText->text();
}

void PhotogPane::rebuild()
{
    // Both records are needed: the info box reads photog(), the switch and the layout links read
    // photogHome(). They are dereferenced only after this test.
    const bool ready = m_home && m_home->photog() && m_home->photogHome();
    m_missing->setVisible(!ready);
    m_body->setVisible(ready);
    // The hidden sections keep their former values until the next run that finds both records.
    if (!ready)
        return;
    m_infoBox->setPhotog(*m_home->photog(), ViewUtil::getPxRatio(this));
    const PhotogHome &home = *m_home->photogHome();
    m_reservable->setChecked(home.isReservable());
    m_reservableText->setText(home.isReservable() ? kReservableOn : kReservableOff);
    m_templateLink->setText(templateName(home.template_));
    // Tells the row's layout to ask for the link's size again, because the new name may be longer
    // or shorter than the last.
    m_templateLink->updateGeometry();
    m_portLink->setText(templatePortfolioName(home.templatePortfolio));
    m_portLink->updateGeometry();
}

QCoro::Task<> PhotogPane::loadCodeUrl()
{
    // The pane may be destroyed during either wait while the coroutine's frame lives on. The guard
    // is tested after each wait, before a member is touched.
    QPointer<PhotogPane> self(this);
    auto code = co_await PhotogService::getMiniCode();
    if (!self)
        co_return;
    m_codeUrl = std::move(code);
    // A missing code is passed on as an empty string, so both outcomes take the same path, and a
    // null picture ends in the branch that clears the label.
    QFuture<QImage> decoding = DataUrl::decodeImageLater(m_codeUrl.value_or(QString())); // off the UI thread
    const QImage decoded = co_await decoding;
    if (!self)
        co_return;
    m_code = decoded;
    if (m_code.isNull()) {
        m_codeView->clear();
        co_return;
    }
    const qreal dpr = devicePixelRatioF();
    // The picture is scaled to physical pixels: at a ratio of 2 it gets twice kCodeSide pixels a
    // side. Setting the ratio on the pixmap afterwards makes it appear kCodeSide logical pixels
    // wide; without that it would be drawn twice as large. A picture that is not square is
    // stretched into one.
    QPixmap pixmap = QPixmap::fromImage(
        m_code.scaled(QSize(kCodeSide, kCodeSide) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(dpr);
    m_codeView->setPixmap(pixmap);
}

QCoro::Task<> PhotogPane::refresh()
{
    QPointer<PhotogPane> self(this);
    // The handle is a local variable, so the dialog can be closed after the wait without using the
    // pane.
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    QPointer<HomeController> home = m_home;
    // Without a controller nothing is loaded, yet the event is still sent and the dialog is
    // closed.
    if (home)
        co_await home->loadPhotog(true);
    // The representative works copy the reloaded list.
    bus().emit(Events::representativeWorkUpdated);
    // Closed last, so the dialog stays up for the whole load. The pane's own widgets are left to
    // rebuild(), which follows the controller's signal, and the preview code is not fetched again.
    ViewUtil::hideLoadingDialog(loading);
}
