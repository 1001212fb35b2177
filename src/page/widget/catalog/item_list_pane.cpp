/*
 * Lays the pane out as two nested stacks: the outer one swaps the progress ring for the content,
 * the inner one swaps the empty state for the card grid. State flows one way: the controller's
 * changed signal runs rebuild, which reads the controller afresh and feeds the category bar and
 * the grid. Input flows back through the connections made in the constructor (scroll, reorder,
 * category, header buttons). The cards and the create flow come from the subclass, which has to
 * call start() at the end of its own construction to show the first state.
 */
#include "page/widget/catalog/item_list_pane.h"

#include "controller/catalog/item_list_controller.h"
#include "controller/home_controller.h"
#include "iconfont/icon_art.h"
#include "iconfont/icon_font.h"
#include "page/widget/catalog/category_bar.h"
#include "page/widget/catalog/share_dialogs.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/click_area.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/reorderable_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/header_button.h"
#include "page/widget/project/project_glyphs.h"
#include "utils/card_columns.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kEmptyBox = 236;
constexpr int kRing = 40;

// Declared ahead because PlusSquare paints with it and is defined first.
void paintPlusBox(QPainter &p, const QRectF &box, bool hover, qreal plus);

// The rounded box of the empty state with its plus.
class PlusSquare final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintPlusBox(p, QRectF(rect()), false, 48);
    }
};

// Draws the tile frame and its plus; `plus` is the full length of each stroke, so 48 in a 236 box
// runs from 94 to 142 on both axes, and the round caps add a pixel at each end.
void paintPlusBox(QPainter &p, const QRectF &box, bool hover, qreal plus)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hover ? Theme::accent : Theme::divider, 1));
    p.setBrush(hover ? Theme::surfaceRaised : Theme::surface);
    // A 1 px pen is centred on its path, so the half-pixel inset makes the line cover whole
    // pixels, 0 to 1 at the left edge, and keeps it inside the widget.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(QPen(hover ? Theme::textPrimary : Theme::textMuted, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    p.drawLine(QPointF(c.x() - plus / 2, c.y()), QPointF(c.x() + plus / 2, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - plus / 2), QPointF(c.x(), c.y() + plus / 2));
}

} // namespace

// --- CreateTile

CreateTile::CreateTile(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("createTile"));
    setAccessibleName(text); // its painted words
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void CreateTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF box(rect());
    paintPlusBox(p, box, m_hover, 36);
    p.setFont(Theme::font(15));
    p.setPen(m_hover ? Theme::textPrimary : Theme::textSecondary);
    // The 36 px plus ends 18 below the centre, so text starting at 30 leaves a gap of about 12
    // under it.
    p.drawText(QRectF(0, box.center().y() + 30, width(), 24), Qt::AlignHCenter | Qt::AlignTop, m_text);
}

void CreateTile::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void CreateTile::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void CreateTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press even when the pointer has left it;
    // the rect test lets the user cancel by dragging off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// --- ItemListPane

ItemListPane::ItemListPane(const std::function<ItemListControllerBase *(QWidget *pane)> &makeController,
                           const Kind &kind, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_kind(kind)
{
    m_controller = makeController(this);
    // A pane built again serves the controller kept from before: messages go to the pane on screen.
    m_controller->setContext(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_loading = new QWidget(m_stack);
    m_loading->setObjectName(QStringLiteral("loadingView"));
    auto *ringColumn = new QVBoxLayout(m_loading);
    ringColumn->addWidget(new ProgressRing(m_loading, kRing, 4), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    m_content = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_list = new QStackedWidget(m_content);
    m_empty = buildEmptyState(kind.emptyText);
    m_list->addWidget(m_empty);
    // These callbacks reach makeCard and bindCard, which are pure virtual while this constructor
    // runs. The grid therefore gets no sync here; the first one comes from start(). The controller
    // is held weakly, so the id falls back to 0 once it is gone.
    m_grid = new ReorderableGrid([this](QWidget *parent) { return makeCard(parent); },
                                 [this](QWidget *card, int index) { bindCard(card, index); },
                                 [this](int index) { return m_controller ? m_controller->itemId(index) : 0; }, m_list);
    m_createTile = new CreateTile(kind.createTile);
    m_grid->setLeading(m_createTile);
    m_list->addWidget(m_grid);
    column->addWidget(m_list, 1);
    m_stack->addWidget(m_content);

    connect(m_createTile, &CreateTile::clicked, this, [this] { createFlow(); });
    connect(m_grid, &ReorderableGrid::scrolled, this, [this](int value, int maximum) {
        if (m_controller)
            m_controller->onScroll(value, maximum);
    });
    connect(m_grid, &ReorderableGrid::reordered, this, [this](int from, int to) {
        if (m_controller)
            m_controller->reorder(from, to);
    });
    connect(m_bar, &CategoryBar::chosen, this, [this](int index) { selectCategory(index); });
    connect(m_controller, &Controller::changed, this, &ItemListPane::rebuild);
}

ItemListPane::~ItemListPane() = default;

ItemListControllerBase *ItemListPane::listController() const
{
    return m_controller;
}

HomeController *ItemListPane::home() const
{
    return m_home;
}

// The column count is set first, so the first sync already lays the cards out for the current
// window.
void ItemListPane::start()
{
    updateColumns();
    rebuild();
}

QWidget *ItemListPane::buildHeader()
{
    auto *header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("listHeader"));
    header->setFixedHeight(kHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kSideInset, 0, kSideInset, 0);
    row->setSpacing(10);
    m_bar = new CategoryBar(header);
    row->addWidget(m_bar, 1);
    // The layout adds its own spacing of 10 between the bar and the button; a spacer of 70 brings
    // the whole gap to 80.
    row->addSpacing(80 - row->spacing());

    m_refresh = new HeaderButton(ProjectGlyphs::refresh(), QStringLiteral("刷新"), header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { refresh(); });
    row->addWidget(m_refresh);

    m_categories = new HeaderButton(KitIcon::fromFont(IconNames::bianjisekuai), QStringLiteral("编辑分类"), header);
    m_categories->setObjectName(QStringLiteral("categoryButton"));
    // The pointers in Kind default to null and the category, preset and share buttons use them
    // unchecked, so a subclass has to fill in all three.
    connect(m_categories, &QAbstractButton::clicked, this, [this] { m_kind.openCategories(); });
    row->addWidget(m_categories);

    m_presets = new HeaderButton(KitIcon::fromFont(IconNames::shuiyin_1), QStringLiteral("水印预设"), header);
    m_presets->setObjectName(QStringLiteral("presetButton"));
    connect(m_presets, &QAbstractButton::clicked, this, [this] { m_kind.openPresets(this); });
    row->addWidget(m_presets);

    m_share = new FilledButton(QStringLiteral("分享"), header);
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_share->setFixedSize(72, HeaderButton::kHeight);
    m_share->setFont(Theme::font(14, QFont::Medium));
    connect(m_share, &QPushButton::clicked, this,
            [this] { SelectCategoryToShare::open(listController(), *m_kind.share); });
    row->addWidget(m_share);
    return header;
}

QWidget *ItemListPane::buildEmptyState(const QString &text)
{
    auto *empty = new QWidget(m_list);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    // The stretches of 2 above and 3 below set the box a little over the middle: of 500 spare
    // pixels, 200 go above it and 300 below.
    column->addStretch(2);
    auto *box = new ClickArea(empty);
    box->setObjectName(QStringLiteral("emptyCreate"));
    box->setCursor(Qt::PointingHandCursor);
    // The extra 40 px hold the 12 px spacing and leave 28 for the label.
    box->setFixedSize(kEmptyBox, kEmptyBox + 40);
    box->onClick = [this] { createFlow(); };
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(12);
    auto *square = new PlusSquare(box);
    square->setFixedSize(kEmptyBox, kEmptyBox);
    // The square and the label let the mouse through, so a press on either one lands on the box
    // and runs its onClick.
    square->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxColumn->addWidget(square);
    QLabel *label = Theme::label(text, {.px = 15, .color = Theme::textSecondary, .align = Qt::AlignCenter}, box);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxColumn->addWidget(label);
    column->addWidget(box, 0, Qt::AlignHCenter);
    column->addStretch(3);
    return empty;
}

QWidget *ItemListPane::currentView() const
{
    if (m_stack->currentWidget() == m_loading)
        return m_loading;
    return m_list->currentWidget();
}

// Runs on every change of the controller and has to be cheap to repeat: nothing is rebuilt from
// scratch here, the bar and the grid are handed the current values. While the controller loads,
// only the ring is brought up and the content behind it keeps its last state.
void ItemListPane::rebuild()
{
    if (!m_controller)
        return;
    const ItemListControllerBase &c = *m_controller;
    if (c.isLoading()) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    m_stack->setCurrentWidget(m_content);
    QList<CategoryBar::Entry> entries;
    entries.reserve(c.categoryCount());
    for (int i = 0; i < c.categoryCount(); ++i)
        entries.append({c.categoryTitle(i), c.categoryItemCount(i)});
    m_bar->setEntries(entries, c.current());

    const int count = c.itemCount();
    if (count == 0) {
        m_list->setCurrentWidget(m_empty);
    } else {
        m_list->setCurrentWidget(m_grid);
    }
    // landedReloads tells a replaced list from one that grew or was reordered: when the number is
    // unchanged, the grid is synced in place and keeps its scroll position.
    if (c.landedReloads() != m_seenReloads) {
        // A new first page (a category, a refresh): back to the top.
        m_seenReloads = c.landedReloads();
        // Forgets the last fill request, since a new list may hold the same count as the old one
        // and still need its own.
        m_fillAskedAt = -1;
        m_grid->cancelDrag(); // another list: the places under the pointer mean other items
        m_grid->sync(count);
        m_grid->scrollToTop();
    } else {
        m_grid->sync(count);
    }
    // Queued, so the scroll bar is read once control is back in the event loop and not in the
    // middle of this update. Several changes may queue several calls; m_fillAskedAt keeps the
    // extra ones from asking twice.
    QMetaObject::invokeMethod(this, &ItemListPane::fillIfShort, Qt::QueuedConnection);
}

void ItemListPane::fillIfShort()
{
    if (!m_controller || !isVisible() || m_list->currentWidget() != m_grid)
        return;
    const int count = m_controller->itemCount();
    // A count that is a whole multiple of the page size means the last page came full, so more may
    // follow; two full pages and three items mean the end was reached. When the list ends exactly
    // on a full page, one more request is made, the count stays as it was, and m_fillAskedAt stops
    // the next.
    const bool fullPages = count > 0 && count % ItemListControllerBase::kPageSize == 0;
    if (fullPages && count != m_fillAskedAt && !m_controller->isLoadingMore() &&
        m_grid->verticalScrollBar()->maximum() == 0) {
        m_fillAskedAt = count;
        m_controller->loadMore();
    }
}

QCoro::Task<> ItemListPane::refresh()
{
    // The pane may be destroyed while the load is awaited, so the coroutine works on locals and
    // touches no member after the co_await.
    QPointer<ItemListControllerBase> controller = m_controller;
    if (!controller)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    co_await controller->loadCatList();
    // The handle closes only that dialog, so it goes even when the pane went first.
    ViewUtil::hideLoadingDialog(loading);
}

// Has the same shape as refresh: after the co_await only the local dialog handle is used.
QCoro::Task<> ItemListPane::selectCategory(int index)
{
    QPointer<ItemListControllerBase> controller = m_controller;
    if (!controller)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    co_await controller->changeCurrent(index);
    ViewUtil::hideLoadingDialog(loading);
}

void ItemListPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateColumns();
}

// The count follows the width of the top-level window, not of the pane; a resize of the pane is
// only the cue to read it again.
void ItemListPane::updateColumns()
{
    m_grid->setColumns(CardColumns::forWindowWidth(window()->width()));
}
