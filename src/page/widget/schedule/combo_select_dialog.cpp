/*
 * Lets the user pick one package in a dialog, filtered by category, and returns it to a waiting
 * coroutine. The constructor builds the widgets and starts initData, which loads the categories
 * and then the packages; a later category choice reloads the packages through changeCat. Loading,
 * choosing and changing category end in rebuild, which derives the visible page and the cells from
 * the members, so state must be set before it is called. Requests are numbered so that a late
 * answer cannot replace a newer one.
 */
#include "page/widget/schedule/combo_select_dialog.h"

#include "controller/schedule/plan_rules.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/schedule/setting_controls.h"
#include "service/catalog_service.h"
#include "service/combo_service.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCellWidth = 280;
constexpr int kCellHeight = kCellWidth / 4;
constexpr int kGap = 20;
constexpr qint64 kOnSale = 1;
constexpr qint64 kAllLimit = 9999;

// One package: its title and price, green while it is the chosen one.
class ComboCell final : public QWidget
{
public:
    ComboCell(const Combo &combo, bool chosen, std::function<void()> onClick, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_combo(combo)
        , m_chosen(chosen)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("comboCell"));
        setFixedSize(kCellWidth, kCellHeight);
        setCursor(Qt::PointingHandCursor);
    }

    // Fixed for the cell's lifetime: a new choice makes new cells instead of updating this one.
    [[nodiscard]] bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor border = m_chosen ? Theme::accent : QColor(255, 255, 255, 0x17);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // The half pixel inset puts the centre of the 1 px pen in the middle of the edge pixels,
        // which keeps the border sharp and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
        const QRect box = rect().adjusted(16, 10, -16, -10);
        const QFont titleFont = Theme::font(14, QFont::Medium);
        p.setFont(titleFont);
        p.setPen(m_chosen ? Theme::accent : Theme::textPrimary);
        p.drawText(QRect(box.left(), box.top(), box.width(), box.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(titleFont).elidedText(m_combo.title, Qt::ElideRight, box.width()));
        QColor priceColor = m_chosen ? Theme::accent : Theme::textPrimary;
        priceColor.setAlphaF(0.5);
        p.setFont(Theme::font(12));
        p.setPen(priceColor);
        p.drawText(QRect(box.left(), box.top() + box.height() / 2, box.width(), box.height() / 2),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("￥") + PlanRules::yuanText(m_combo.price));
    }
    // Accepted so that the press does not pass on to the parent, as QWidget's default handler
    // would let it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A click counts on release inside the cell, so dragging off it before letting go cancels
        // the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    Combo m_combo;
    bool m_chosen;
    std::function<void()> m_onClick;
};

} // namespace

ComboSelectDialog::ComboSelectDialog(std::optional<qint64> chosenId, QWidget *parent)
    : QWidget(parent)
    , m_initialId(chosenId)
{
    setObjectName(QStringLiteral("comboSelectDialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("comboBody"));
    QScrollArea *scroll = addScrolledBody(outer, body);
    scroll->setMinimumHeight(400);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(30, 20, 30, 0);
    column->setSpacing(16);
    auto *categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(12);
    auto *label = new QLabel(QStringLiteral("分类"));
    label->setFont(Theme::font(14));
    categoryRow->addWidget(label);
    m_categoryBox = new DropDown;
    m_categoryBox->setObjectName(QStringLiteral("categoryBox"));
    m_categoryBox->setFixedSize(200, 32);
    categoryRow->addWidget(m_categoryBox);
    categoryRow->addStretch(1);
    column->addLayout(categoryRow);

    m_stack = new QStackedWidget;
    auto *ringBox = new QWidget;
    ringBox->setFixedHeight(180);
    auto *ringLayout = new QVBoxLayout(ringBox);
    ringLayout->addWidget(new ProgressRing(ringBox), 0, Qt::AlignCenter);
    // The ring must stay the first page, since rebuild selects it by index 0; the other two pages
    // are selected by pointer.
    m_stack->addWidget(ringBox);
    m_empty = new QLabel(QStringLiteral("暂无套系"));
    m_empty->setObjectName(QStringLiteral("comboEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFixedHeight(180);
    m_empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textMuted)));
    m_stack->addWidget(m_empty);
    m_grid = new QWidget;
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(kGap);
    m_gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stack->addWidget(m_grid);
    column->addWidget(m_stack);
    column->addSpacing(100);
    column->addStretch(1);

    auto *strip = new QWidget;
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(30, 12, 30, 20);
    auto *ok = new FilledButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("confirmButton"));
    ok->setFixedSize(200, 40);
    stripLayout->addWidget(ok, 0, Qt::AlignCenter);
    outer->addWidget(strip);

    connect(ok, &QPushButton::clicked, this, &ComboSelectDialog::confirm);
    // `activated` fires for a user's choice and not for setCurrentIndex, so filling the box does
    // not start a load. An index outside the list falls back to id 0, the entry for all
    // categories.
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        changeCat(index >= 0 && index < m_categories.size() ? m_categories.at(index).id : 0);
    });
    // m_loading starts as true, so this shows the ring.
    rebuild();
    initData();
}

QCoro::Task<std::optional<Combo>> ComboSelectDialog::open(std::optional<qint64> chosenId)
{
    auto *dialog = new CommonDialog({.width = 640, .height = 700, .title = QStringLiteral("选择套系"), .expand = true},
                                    new ComboSelectDialog(chosenId));
    const RouteHandle route = CommonDialog::open(dialog);
    const QVariant result = co_await route.result();
    // Confirming with no choice closes with an empty QVariant, whose type is not Combo, and so
    // gives nothing.
    if (result.metaType() != QMetaType::fromType<Combo>())
        co_return std::nullopt;
    co_return result.value<Combo>();
}

QCoro::Task<> ComboSelectDialog::initData()
{
    // The dialog can be destroyed while a request is awaited, so `self` is checked after each wait
    // before a member is touched.
    QPointer<ComboSelectDialog> self(this);
    m_loading = true;
    rebuild();
    QList<ComboCategory> categories = co_await ComboCategoryService::getList();
    if (!self)
        co_return;
    // A made-up entry for all categories, put first. Its id 0 equals the initial m_categoryId, so
    // the box and the first list agree.
    ComboCategory all;
    all.id = 0;
    all.title = QStringLiteral("全部");
    all.count = 0;
    all.orderNum = 9999;
    categories.prepend(all);
    m_categories = std::move(categories);
    {
        const QSignalBlocker block(m_categoryBox);
        m_categoryBox->clear();
        // Items go in the order of m_categories, because the box's handler turns an index back
        // into an id through that list.
        for (const ComboCategory &c : std::as_const(m_categories))
            m_categoryBox->addItem(c.title);
        m_categoryBox->setCurrentIndex(0);
    }
    co_await loadComboList();
    if (!self)
        co_return;
    m_loading = false;
    // Only the id was given, so the full package is taken from the loaded list. If it is not
    // there, m_chosen stays empty and an immediate confirm returns nothing.
    if (m_initialId) {
        for (const Combo &c : std::as_const(m_combos)) {
            if (c.id == *m_initialId) {
                m_chosen = c;
                break;
            }
        }
    }
    rebuild();
}

QCoro::Task<> ComboSelectDialog::loadComboList()
{
    QPointer<ComboSelectDialog> self(this);
    // Numbers the request. If requests 2 and 3 overlap, the answer to 2 finds m_listTicket at 3
    // and is dropped, whichever arrives first.
    const quint64 ticket = ++m_listTicket;
    QList<Combo> list = co_await ComboService::getList(m_categoryId, 0, kAllLimit, kOnSale);
    if (!self || ticket != m_listTicket)
        co_return;
    m_combos = std::move(list);
}

QCoro::Task<> ComboSelectDialog::changeCat(qint64 id)
{
    QPointer<ComboSelectDialog> self(this);
    m_categoryId = id;
    m_loading = true;
    rebuild();
    // loadComboList raises the ticket by one before it first waits. With 4 here, its own request
    // is 5; a value of 6 after the wait means that a newer one has started, and the ring is left
    // for that one to clear.
    const quint64 before = m_listTicket;
    co_await loadComboList();
    // A later choice of category is still loading: it will finish the change.
    if (!self || m_listTicket != before + 1)
        co_return;
    m_loading = false;
    rebuild();
}

void ComboSelectDialog::choose(const Combo &combo)
{
    // Kept when the category changes, so confirm can return a package that the current list does
    // not show. The copy is made before rebuild discards the clicked cell, which holds the
    // original.
    m_chosen = combo;
    rebuild();
}

void ComboSelectDialog::confirm()
{
    // The value given here is what the coroutine in `open` receives as the route's result.
    CommonDialog::closeOf(this, m_chosen ? QVariant::fromValue(*m_chosen) : QVariant());
}

QString ComboSelectDialog::emptyText() const
{
    // Empty unless the page for an empty list is the one on show.
    return m_stack->currentWidget() == m_empty ? m_empty->text() : QString();
}

void ComboSelectDialog::rebuild()
{
    // This may run inside a cell's own mouse handler, so the cells are deleted later, once control
    // is back in the event loop. Hiding them takes them off the screen at once.
    for (QWidget *cell : std::as_const(m_cells)) {
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_combos.isEmpty()) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    for (int i = 0; i < m_combos.size(); ++i) {
        const Combo combo = m_combos.at(i);
        QPointer<ComboSelectDialog> self(this);
        // The click holds its own copy of the package, as m_combos may be replaced while the cell
        // exists. The mark is matched by id, so it survives a reload of the list.
        auto *cell = new ComboCell(combo, m_chosen && m_chosen->id == combo.id, [self, combo] {
            if (self)
                self->choose(combo);
        });
        // Two to a row: package 3 goes to row 1, column 1.
        m_gridLayout->addWidget(cell, i / 2, i % 2);
        m_cells << cell;
    }
    m_stack->setCurrentWidget(m_grid);
}
