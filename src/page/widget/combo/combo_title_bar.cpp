#include "page/widget/combo/combo_title_bar.h"

#include "controller/combo/combo_detail_controller.h"
#include "controller/home_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/combo/combo_share_dialogs.h"
#include "page/widget/common/title_bar_parts.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/portfolio/portfolio_title_bar.h"
#include "utils/common_util.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QLabel>

ComboTitleBar::ComboTitleBar(ComboDetailController *controller, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_home(home)
{
    setObjectName(QStringLiteral("comboTitleBar"));
    const TitleBarParts::Start start = TitleBarParts::buildStart(this, [this] { leave(); });
    QHBoxLayout *row = start.row;
    m_cover = start.cover;
    m_title = Theme::label(QString(), {}, this);
    m_title->setMaximumWidth(360);
    row->addWidget(m_title);
    row->addWidget(new MyMoveWindow(this), 1);
    auto *shareButton = new PlainButton(QStringLiteral("分享"), this);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    shareButton->setFixedSize(80, 30);
    connect(shareButton, &QPushButton::clicked, this, [this] { share(); });
    row->addWidget(shareButton);
    m_save = new FilledButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setFixedSize(80, 30);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    row->addSpacing(12);
    row->addWidget(m_save);
    row->addSpacing(20);
    row->addWidget(new WindowButtons(false, this));
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &ComboTitleBar::refresh);
    refresh();
}

void ComboTitleBar::refresh()
{
    if (!m_controller)
        return;
    const Combo &c = m_controller->combo();
    m_title->setText(QFontMetrics(m_title->font()).elidedText(c.title, Qt::ElideRight, 360));
    TitleBarParts::showCover(m_cover, c.cover.section(QLatin1Char(','), 0, 0));
    m_save->setVisible(m_controller->isSettingChanged());
}

QCoro::Task<> ComboTitleBar::leave()
{
    QPointer<ComboTitleBar> self(this);
    if (m_controller && m_controller->isSettingChanged()) {
        ViewUtil::ConfirmOptions options;
        options.content = QStringLiteral("你修改了套系设置尚未保存");
        options.cancelText = QStringLiteral("去保存");
        const bool leaving = co_await ViewUtil::confirm(this, QStringLiteral("确定关闭该页面吗？"), options);
        if (!self || !leaving)
            co_return;
    }
    if (Navigator *nav = Navigator::of(self); nav && Controller::isShown(self))
        nav->popRouteOf(self);
}

QCoro::Task<> ComboTitleBar::save()
{
    if (!m_controller || !m_controller->validate())
        co_return;
    co_await m_controller->save();
}

QCoro::Task<> ComboTitleBar::share()
{
    QPointer<ComboTitleBar> self(this);
    QPointer<ComboDetailController> controller = m_controller;
    if (!controller)
        co_return;
    if (controller->isSettingChanged()) {
        const int choice = co_await askShareUnsaved(QStringLiteral("当前套餐设置尚未保存，是否继续分享？"));
        if (!self || !controller || choice == 0)
            co_return;
        if (choice == 2) {
            // An invalid form is never sent: its messages show instead.
            if (!controller->validate())
                co_return;
            const bool saved = co_await controller->save();
            if (!self || !controller || !saved || !Controller::isShown(self))
                co_return;
        }
    }
    if (self && controller)
        ComboQrCodeDialog::open(controller->combo(), m_home);
}
