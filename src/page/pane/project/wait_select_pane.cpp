/*
 * Supplies the header, empty view, cards and context menu of a PhotoPaneFrame through its virtual
 * hooks. The order button, the reshuffle button and the recommend entry call WaitSelectController,
 * while refreshHeader() reads the order back from the project of the detail controller, so the
 * pane keeps no copy of it. Order value 3 is the shuffled one, the case in which the reshuffle
 * button shows.
 */
#include "page/pane/project/wait_select_pane.h"

#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/flyout.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/project/header_button.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>

WaitSelectPane::WaitSelectPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent)
    : PhotoPaneFrame(projectId, detail, PhotoCardStyle::Draft, parent)
{
    leadWithUploadTile(QMargins(25, 0, 25, 25), 15);
    m_orderMenu = new MenuFlyout(this);
    m_orderMenu->setBarrierColor(Flyout::kMenuBarrier);
    // Comes last: by then m_orderMenu exists, and virtual calls made from this constructor body
    // already reach the overrides below.
    finishBuildWith<WaitSelectController>();
}

WaitSelectController *WaitSelectPane::controller() const
{
    // Null when the frame has no controller or one of another type, so the click handlers test it
    // first.
    return qobject_cast<WaitSelectController *>(paneController());
}

QWidget *WaitSelectPane::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(25, 12, 25, 12);
    row->setSpacing(6);
    row->addWidget(Theme::label(QStringLiteral("选片排序："), {.px = 12, .color = Theme::textHint}, header));
    m_order = new HeaderButton(KitIcon(), QString(), header);
    m_order->setObjectName(QStringLiteral("orderButton"));
    m_order->setTrailing(KitGlyphs::chevron(KitGlyphs::Direction::Down));
    connect(m_order, &QAbstractButton::clicked, this, &WaitSelectPane::openOrderMenu);
    row->addWidget(m_order);
    m_reshuffle = new IconButton(KitIcon::fromFont(IconNames::luanxu), 14, header);
    m_reshuffle->setObjectName(QStringLiteral("reshuffleButton"));
    m_reshuffle->setFixedSize(22, 22);
    m_reshuffle->setToolTip(QStringLiteral("重新打乱"));
    QPointer<WaitSelectPane> self(this);
    connect(m_reshuffle, &QAbstractButton::clicked, this, [self] {
        // True asks for a new shuffle even though 3 is already the order; the menu passes false.
        if (self && self->controller())
            self->controller()->changeOrder(3, true);
    });
    row->addWidget(m_reshuffle);
    row->addStretch(1);
    return header;
}

void WaitSelectPane::refreshHeader()
{
    const ProjectDetailController *d = detail();
    const int type = d ? int(d->project().orderType) : 1;
    // The first order's text stands in when no value matches, so the list must not be empty.
    // Without a detail controller the type counts as 1.
    QString label = WaitSelectController::orderTypes().first().first;
    for (const auto &[text, value] : WaitSelectController::orderTypes()) {
        if (value == type)
            label = text;
    }
    m_order->setText(label);
    m_order->updateGeometry();
    m_reshuffle->setVisible(type == 3);
}

void WaitSelectPane::openOrderMenu()
{
    QList<MenuEntry> entries;
    QPointer<WaitSelectPane> self(this);
    for (const auto &[text, value] : WaitSelectController::orderTypes()) {
        const int type = value;
        entries << MenuEntry::item(text, [self, type] {
            if (self && self->controller())
                self->controller()->changeOrder(type, false);
        });
    }
    m_orderMenu->setEntries(entries);
    m_orderMenu->showAt(m_order);
}

QWidget *WaitSelectPane::buildEmpty()
{
    QWidget *empty =
        uploadEmptyView(this, QStringLiteral("点击导入或拖入待客户挑选的照片（JPG）"), QStringLiteral("emptyTile"));
    empty->setObjectName(QStringLiteral("emptyView"));
    return empty;
}

PhotoCard WaitSelectPane::cardOf(const PhotoDraft &photo) const
{
    PhotoCard card = pickedCardOf(photo);
    // Replaces the mark set by pickedCardOf(): status 0 leaves the card unpicked, 1 or more picks
    // it.
    card.picked = photo.status > 0;
    return card;
}

QList<MenuEntry> WaitSelectPane::menuEntries(int index)
{
    QPointer<WaitSelectController> c = controller();
    // Read once, as the menu is built, so label and click agree: with all recommended the entry
    // reads "取消推荐" and passes false. setRecommend() gets no index, so the controller decides which
    // photos it covers.
    const bool all = c && c->isAllRecommend();
    QList<MenuEntry> entries = previewAndCoverEntries(index);
    entries << MenuEntry::item(all ? QStringLiteral("取消推荐") : QStringLiteral("设为推荐"), [c, all] {
        if (c)
            c->setRecommend(!all);
    });
    entries << deleteEntry();
    return entries;
}
