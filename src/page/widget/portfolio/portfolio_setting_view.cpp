/*
 * Builds the settings form of a portfolio and keeps it in step with its controller. User input
 * goes one way, from each control to a change call on the controller; the controller's changed
 * signal then leads to refresh(), which redraws the whole form from the controller's state. The
 * view holds no settings of its own apart from the list of category ids the chips were built from.
 * The controller is held weakly, so each handler checks it before use.
 */
#include "page/widget/portfolio/portfolio_setting_view.h"

#include "controller/portfolio/portfolio_setting_controller.h"
#include "page/widget/catalog/name_dialog.h"
#include "page/widget/catalog/watermark_section.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/toggle_switch.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

// The row and its label are made without a parent; the layouts they are added to give them one,
// and the toggle moves into the row the same way.
QWidget *switchRow(const QString &text, ToggleSwitch *toggle)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Theme::label(text, {.px = 15, .weight = QFont::DemiBold}));
    layout->addSpacing(12);
    layout->addWidget(toggle);
    layout->addStretch(1);
    return row;
}

// The two variants differ in colours and in the hover rule, while border width and padding match,
// so choosing a chip does not shift its neighbours. One arg() call fills every %1, which is why
// the chosen style needs a single colour for text and border.
QString chipStyle(bool chosen)
{
    return chosen ? QStringLiteral("QPushButton{color:%1;border:1px solid %1;border-radius:14px;padding:0 14px;"
                                   "background:transparent;}")
                        .arg(Theme::css(Theme::accent))
                  : QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:14px;padding:0 14px;"
                                   "background:transparent;}QPushButton:hover{color:white;}")
                        .arg(Theme::css(Theme::textMuted), Theme::css(Theme::divider));
}

} // namespace

PortfolioSettingView::PortfolioSettingView(PortfolioSettingController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("portfolioSettingView"));
    QScrollArea *scroll = fillWithScroll(this);
    auto *content = new QWidget;
    // The extra 60 is the left and right margin of 30 each, leaving 560 for the controls.
    content->setMaximumWidth(kWidth + 60);
    auto *column = new QVBoxLayout(content);
    // The bottom margin leaves room for the floating save button: its 34 height plus the 20 gap
    // take 54 of the 90, so the last row can be scrolled clear of it.
    column->setContentsMargins(30, 24, 30, 90);
    column->setSpacing(16);
    scroll->setWidget(content);

    column->addWidget(Theme::label(QStringLiteral("分类"), {.px = 15, .weight = QFont::DemiBold}));
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("categoryChips"));
    m_chipFlow = new FlowLayout(m_chips, 10, 10);
    column->addWidget(m_chips);

    m_watermark = new WatermarkSettingRows(4, 16);
    m_watermark->sendTo(controller, &PortfolioSettingController::watermarkOpacity);
    column->addSpacing(8);
    column->addWidget(m_watermark);

    m_public = new ToggleSwitch;
    m_public->setObjectName(QStringLiteral("publicSwitch"));
    column->addSpacing(8);
    column->addWidget(switchRow(QStringLiteral("是否公开"), m_public));
    m_publicHint = Theme::label(QStringLiteral("公开后，所有人都可以通过小程序观看你的作品"),
                                {.px = 12, .color = Theme::textMuted, .wrap = true});
    column->addWidget(m_publicHint);

    m_down = new ToggleSwitch;
    m_down->setObjectName(QStringLiteral("downSwitch"));
    column->addSpacing(8);
    column->addWidget(switchRow(QStringLiteral("开启长按保存"), m_down));
    m_downHint = Theme::label(QStringLiteral("开启后，所有人都可以通过小程序，长按保存你的作品照片"),
                              {.px = 12, .color = Theme::textMuted, .wrap = true});
    column->addWidget(m_downHint);

    auto *layoutRow = new QHBoxLayout;
    layoutRow->addWidget(Theme::label(QStringLiteral("默认布局"), {.px = 15, .weight = QFont::DemiBold}));
    layoutRow->addSpacing(12);
    m_layout = new DropDown;
    m_layout->setObjectName(QStringLiteral("layoutBox"));
    m_layout->addItem(QStringLiteral("单列"), 1);
    m_layout->addItem(QStringLiteral("双列"), 2);
    m_layout->setFixedSize(120, 32);
    layoutRow->addWidget(m_layout);
    layoutRow->addStretch(1);
    column->addSpacing(8);
    column->addLayout(layoutRow);
    column->addStretch(1);

    // Parented to the view rather than the scrolled content and put in no layout, so it stays in
    // place while the form scrolls. Its position therefore comes from resizeEvent().
    m_save = new FilledButton(QStringLiteral("保存设置"), this);
    m_save->setObjectName(QStringLiteral("saveSettingButton"));
    m_save->setFixedSize(110, 34);

    connect(m_public, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_controller)
            m_controller->changePublic(on);
    });
    connect(m_down, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_controller)
            m_controller->changeDownEnable(on);
    });
    // activated fires on a user's choice and not on setCurrentIndex(), so refresh() can set the
    // index without sending a change back.
    connect(m_layout, &QComboBox::activated, this, [this](int index) {
        // The item's data is the number of columns, 1 or 2, not its index; an item without data
        // counts as 1.
        if (m_controller)
            m_controller->changeDisplayMode(m_layout->itemData(index).isValid() ? m_layout->itemData(index).toInt()
                                                                                : 1);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &PortfolioSettingView::refresh);
    // Fills the form from the present state, as changed reports later changes only.
    refresh();
}

WatermarkSection *PortfolioSettingView::watermarkSection() const
{
    return m_watermark->section();
}

void PortfolioSettingView::refresh()
{
    if (!m_controller)
        return;
    const PortfolioSettingController &c = *m_controller;
    // Chips: rebuilt only when the categories change.
    QList<qint64> ids;
    for (const PortfolioCategory &cat : c.catList())
        ids << cat.id;
    // The ids are compared in order, so a moved category rebuilds the chips too. The count test
    // covers the first run with no categories: both id lists are empty then, yet the add chip
    // still has to be made.
    if (ids != m_chipIds || m_chipFlow->count() == 0) {
        // takeAt() gives up ownership of the item, and deleting an item does not delete its
        // widget, so both go here. Deleting at once, not later, also keeps old chips out of the
        // findChildren() search below.
        while (QLayoutItem *item = m_chipFlow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const PortfolioCategory &cat : c.catList()) {
            auto *chip = new QPushButton(cat.title, m_chips);
            chip->setObjectName(QStringLiteral("chip-%1").arg(cat.id));
            chip->setProperty("catId", cat.id);
            chip->setFixedHeight(28);
            chip->setCursor(Qt::PointingHandCursor);
            // Copied for the handler, since cat refers to a list element that need not exist when
            // the chip is clicked.
            const qint64 id = cat.id;
            connect(chip, &QPushButton::clicked, this, [this, id] {
                if (m_controller)
                    m_controller->changeCategory(id);
            });
            m_chipFlow->addWidget(chip);
        }
        auto *add = new QPushButton(QStringLiteral("#添加"), m_chips);
        add->setObjectName(QStringLiteral("addCategoryChip"));
        add->setFixedHeight(28);
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(chipStyle(false));
        connect(add, &QPushButton::clicked, this, [this] { addCategory(); });
        m_chipFlow->addWidget(add);
        m_chipIds = ids;
    }
    for (auto *chip : m_chips->findChildren<QPushButton *>()) {
        // Runs on every refresh, as the chosen category can change while the chips stay the same.
        // The add chip has no catId and so keeps its unchosen style.
        if (chip->property("catId").isValid())
            chip->setStyleSheet(chipStyle(c.categoryId() == chip->property("catId").toLongLong()));
    }
    m_watermark->show(c.watermarkCheck(), {.file = c.watermarkFile(),
                                           .stored = c.portfolio().watermark.value_or(QString()),
                                           .fallback = c.defaultWatermark(),
                                           .type = c.watermarkType(),
                                           .opacity = c.watermarkOpacity()});
    m_public->setChecked(c.publicCheck());
    // Each hint describes what being switched on means, so it shows only in that state.
    m_publicHint->setVisible(c.publicCheck());
    m_down->setChecked(c.downEnable());
    m_downHint->setVisible(c.downEnable());
    // Turns the column count back into an index: 2 selects index 1, and anything else falls back
    // to the single column at index 0.
    m_layout->setCurrentIndex(c.displayMode() == 2 ? 1 : 0);
    m_save->setVisible(c.isSettingChanged());
    // Keeps the button above the scroll area, its sibling, which fills the view.
    m_save->raise();
}

void PortfolioSettingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Pins the button to the bottom left: in a view 600 high its top is 600 - 20 - 34 = 546.
    m_save->move(30, height() - 20 - m_save->height());
    m_save->raise();
}

QCoro::Task<> PortfolioSettingView::addCategory()
{
    // The dialog makes the category and stays open with the name until it is made.
    // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
    QCoro::Task<std::optional<QString>> asking =
        catalog::CategoryNameDialog::openToMakeIn(QPointer<PortfolioSettingController>(m_controller));
    // The answer is not used, and nothing of the view is touched after the wait, so the view may
    // be gone by then.
    co_await std::move(asking);
}

QCoro::Task<> PortfolioSettingView::save()
{
    if (m_controller)
        co_await m_controller->saveSetting();
}
