#include "page/widget/portfolio/portfolio_title_bar.h"

#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/title_bar_parts.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/content_dialog.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/portfolio/portfolio_share_dialogs.h"
#include "page/widget/project/project_text_box.h"
#include "utils/common_util.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

PortfolioTitleBar::PortfolioTitleBar(PortfolioDetailController *controller, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_home(home)
{
    setObjectName(QStringLiteral("portfolioTitleBar"));
    const TitleBarParts::Start start = TitleBarParts::buildStart(this, [this] { leave(); });
    QHBoxLayout *row = start.row;
    m_cover = start.cover;

    QHBoxLayout *titleRow = TitleBarParts::addTitleGroup(row, this, QStringLiteral("编辑作品"),
                                                         [this] { openUpdateInfoDialog(m_controller); });
    m_title = Theme::label(QString(), {}, titleRow->parentWidget());
    m_title->setMaximumWidth(360);
    titleRow->addWidget(m_title);

    row->addWidget(new MyMoveWindow(this), 1);

    auto *shareButton = new FilledButton(QStringLiteral("分享"), this);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    shareButton->setFont(Theme::font(13, QFont::DemiBold));
    shareButton->setFixedSize(80, 30);
    connect(shareButton, &QPushButton::clicked, this, [this] { share(); });
    row->addSpacing(20);
    row->addWidget(shareButton);
    row->addSpacing(20);
    row->addWidget(new WindowButtons(false, this));

    m_slider = TitleBarParts::makeColumnSlider(this, kSliderWidth, [this](int value) {
        if (m_controller && value != m_controller->sliderPosition())
            m_controller->changeSliderPosition(value);
    });

    if (m_controller)
        connect(m_controller, &Controller::changed, this, &PortfolioTitleBar::refresh);
    refresh();
}

void PortfolioTitleBar::refresh()
{
    if (!m_controller)
        return;
    const Portfolio &p = m_controller->portfolio();
    m_title->setText(QFontMetrics(m_title->font()).elidedText(p.title, Qt::ElideRight, 360));
    TitleBarParts::showCover(m_cover, p.cover.section(QLatin1Char(','), 0, 0));
    if (m_slider->value() != m_controller->sliderPosition()) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_controller->sliderPosition());
    }
}

void PortfolioTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    TitleBarParts::centreSlider(this, m_slider, kSliderWidth);
}

QCoro::Task<> PortfolioTitleBar::leave()
{
    QPointer<PortfolioTitleBar> self(this);
    if (m_controller && m_controller->isSettingChanged()) {
        ViewUtil::ConfirmOptions options;
        options.content = QStringLiteral("你修改了作品设置尚未保存");
        options.cancelText = QStringLiteral("去保存");
        const bool leaving = co_await ViewUtil::confirm(this, QStringLiteral("确定关闭该页面吗？"), options);
        if (!self || !leaving)
            co_return;
    }
    if (Navigator *nav = Navigator::of(self); nav && Controller::isShown(self))
        nav->popRouteOf(self);
}

void PortfolioTitleBar::setSettings(PortfolioSettingController *settings)
{
    m_settings = settings;
}

QCoro::Task<> PortfolioTitleBar::share()
{
    QPointer<PortfolioTitleBar> self(this);
    if (!m_controller)
        co_return;
    if (m_controller->isSettingChanged()) {
        const int choice = co_await askShareUnsaved(QStringLiteral("当前项目设置尚未保存，是否继续分享？"));
        if (!self || choice == 0)
            co_return;
        if (choice == 2) {
            const QPointer<PortfolioSettingController> settings = m_settings;
            if (!settings)
                co_return;
            const bool saved = co_await settings->saveSetting();
            if (!self || !saved || !Controller::isShown(self))
                co_return;
        }
    }
    if (self && m_controller)
        PortQrCodeDialog::open(m_controller->portfolio(), m_home);
}

QCoro::Task<int> askShareUnsaved(QString text)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("shareUnsavedPrompt"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(24);
    column->addWidget(Theme::label(text, {.wrap = true, .align = Qt::AlignCenter}));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *goOn = new PlainButton(QStringLiteral("继续"));
    goOn->setObjectName(QStringLiteral("continueButton"));
    auto *saveFirst = new FilledButton(QStringLiteral("保存并继续"));
    saveFirst->setObjectName(QStringLiteral("saveContinueButton"));
    goOn->setFixedHeight(32);
    saveFirst->setFixedHeight(32);
    buttons->addWidget(goOn);
    buttons->addSpacing(12);
    buttons->addWidget(saveFirst);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    auto *dialog = new CommonDialog({.width = 280, .height = 340, .title = QStringLiteral("温馨提示")}, body);
    const RouteHandle route = CommonDialog::open(dialog);
    QObject::connect(goOn, &QPushButton::clicked, body, [route] {
        if (Navigator *nav = Navigator::of(route))
            nav->remove(route.route(), 1);
    });
    QObject::connect(saveFirst, &QPushButton::clicked, body, [route] {
        if (Navigator *nav = Navigator::of(route))
            nav->remove(route.route(), 2);
    });
    const QVariant result = co_await route.result();
    co_return result.toInt();
}

QCoro::Task<> openUpdateInfoDialog(QPointer<PortfolioDetailController> controller)
{
    if (!controller || !Navigator::root())
        co_return;
    auto *dialog = new ContentDialog;
    dialog->setObjectName(QStringLiteral("updateInfoDialog"));
    dialog->setTitle(QStringLiteral("编辑作品"), 20);
    dialog->setMaxSize(QSize(368, 600));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLineEdit *title = ProjectTextBox::make(QStringLiteral("输入作品名称"), 20);
    title->setText(controller->titleText());
    title->setObjectName(QStringLiteral("titleEdit"));
    QObject::connect(title, &QLineEdit::textChanged, dialog, [controller](const QString &text) {
        if (controller)
            controller->setTitleText(text);
    });
    auto *desc = new MultiLineTextBox(300, 4, 1000);
    desc->setObjectName(QStringLiteral("descEdit"));
    desc->setPlaceholderText(QStringLiteral("作品简介，300字以内"));
    desc->setText(controller->descText());
    QObject::connect(desc, &QPlainTextEdit::textChanged, dialog, [controller, desc] {
        if (controller)
            controller->setDescText(desc->text());
    });
    column->addWidget(title);
    column->addWidget(desc);
    dialog->setBody(body);
    auto *cancel = new PlainButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new FilledButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("confirmButton"));
    dialog->addAction(cancel);
    dialog->addAction(ok);
    const RouteHandle route = Navigator::root()->showDialog(new MyDragToMoveArea(dialog));
    title->setFocus();
    QObject::connect(cancel, &QPushButton::clicked, dialog, [route] {
        if (Navigator *nav = Navigator::of(route))
            nav->remove(route.route());
    });
    QObject::connect(ok, &QPushButton::clicked, dialog, [controller, route] {
        if (!controller)
            return;
        [](QPointer<PortfolioDetailController> c, RouteHandle r) -> QCoro::Task<> {
            const bool saved = co_await c->updatePortfolio();
            if (saved && r.isOpen())
                if (Navigator *nav = Navigator::of(r))
                    nav->remove(r.route());
        }(controller, route);
    });
    co_await route.result();
}
