/*
 * Shows the categories of combos or portfolios as chips that can be dragged, renamed and removed,
 * with a link to add one and a button to close the dialog. The kind picks the wording and the
 * controller; after that the body works only through CategoryControllerBase. User actions call the
 * controller, and its changed signal leads to rebuild(), which replaces the chips if ids, titles
 * or order differ. Renaming and removing are coroutines that wait for a dialog first, so they hold
 * the controller in a QPointer and test it after the wait.
 */
#include "page/widget/catalog/category_dialog_body.h"

#include "controller/catalog/category_controller.h"
#include "controller/combo/combo_category_controller.h"
#include "controller/portfolio/portfolio_category_controller.h"
#include "iconfont/icon_art.h"
#include "page/widget/catalog/name_dialog.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/custom/reorderable_wrap.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kChipHeight = 32;
constexpr int kChipPadding = 12;
constexpr int kPencil = 14;
constexpr int kBadge = 16;
constexpr int kBadgeRoom = 6; // the badge stands out of the chip's corner by this much

// The round "×" of a chip.
class RemoveBadge final : public QAbstractButton
{
public:
    explicit RemoveBadge(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("removeBadge"));
        setFixedSize(kBadge, kBadge);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("删除"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() ? Theme::attention : QColor(0x6B, 0x6B, 0x70));
        // The half pixel inset keeps the smoothed edge of the circle inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
        // Leaves a 6 x 6 square, from 5 to 11 in the 16 px badge, whose diagonals form the cross.
        const QRectF c = QRectF(rect()).adjusted(5, 5, -5, -5);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
};

// Shared by sizeHint and paintEvent, so the measured title width fits the drawn one.
QFont chipFont()
{
    return Theme::font(14);
}

// What tells the kinds' dialogs apart.
struct KindWords
{
    QString name;
    QString title;
    QString items;
};

// name becomes the body's object name, title the dialog's title, and items the word used in the
// removal question. A kind other than Combo gets the portfolio words, as it gets the portfolio
// controller in leaseCategories.
KindWords wordsOf(CategoryDialogBody::Kind kind)
{
    if (kind == CategoryDialogBody::Kind::Combo)
        return {QStringLiteral("comboCategoryDialog"), QStringLiteral("编辑套系分类"), QStringLiteral("套系")};
    return {QStringLiteral("portfolioCategoryDialog"), QStringLiteral("编辑作品分类"), QStringLiteral("作品")};
}

// Both branches return the common base, so nothing after this call has to know the kind. The view
// is passed to the lease as well as to the new controller.
CategoryControllerBase *leaseCategories(QWidget *view, CategoryDialogBody::Kind kind)
{
    if (kind == CategoryDialogBody::Kind::Combo)
        return leaseController(view, std::make_unique<ComboCategoryController>(view));
    return leaseController(view, std::make_unique<PortfolioCategoryController>(view));
}

} // namespace

// --- CategoryChip

CategoryChip::CategoryChip(qint64 id, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
    , m_title(title)
    , m_remove(new RemoveBadge(this))
{
    setObjectName(QStringLiteral("categoryChip"));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the chip when the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover);
    setToolTip(title);
    connect(m_remove, &QAbstractButton::clicked, this, &CategoryChip::removeTapped);
}

QSize CategoryChip::sizeHint() const
{
    const int text = QFontMetrics(chipFont()).horizontalAdvance(m_title);
    // Padding 12, pencil 14, gap 6, the title, padding 12 and badge room 6: a 40 px title gives a
    // width of 90. The height is 32 + 6 = 38. paintEvent uses the same constants, so a change here
    // has to be made there too.
    return {kChipPadding + kPencil + 6 + text + kChipPadding + kBadgeRoom, kChipHeight + kBadgeRoom};
}

void CategoryChip::resizeEvent(QResizeEvent *)
{
    // The badge sits in the widget's top right corner, while the chip is drawn 6 px lower and ends
    // about 6 px earlier; that makes the badge stand out of the chip.
    m_remove->move(width() - kBadge, 0);
}

void CategoryChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel offsets put the 1 px outline on whole pixels. In a widget 100 px wide the
    // chip runs from 0.5 to 93.5, and the badge from 84 to 100.
    const QRectF chip(0.5, kBadgeRoom + 0.5, width() - kBadgeRoom - 1.0, kChipHeight - 1.0);
    p.setPen(QPen(m_hover ? Theme::accent : Theme::divider, 1));
    p.setBrush(Theme::surface);
    p.drawRoundedRect(chip, kChipHeight / 2.0, kChipHeight / 2.0);
    const qreal x = chip.left() + kChipPadding;
    p.drawPixmap(QPointF(x, chip.center().y() - kPencil / 2.0),
                 iconfont::pixmap(IconNames::bianjisekuai, kPencil, QStringLiteral("#FFFFFF"), devicePixelRatioF()));
    p.setFont(chipFont());
    p.setPen(Theme::textPrimary);
    // The text starts after the pencil and its 6 px gap and may run to the chip's right edge; a
    // longer title is cut there, and the tooltip still has it in full.
    p.drawText(QRectF(x + kPencil + 6, chip.top(), chip.right() - x - kPencil - 6, chip.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void CategoryChip::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void CategoryChip::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void CategoryChip::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    // Accepting the press makes the chip the mouse grabber, so the release arrives here even when
    // the pointer has left it.
    event->accept();
}

void CategoryChip::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left press on this chip and a left release inside it, so moving off before
    // letting go cancels it. m_pressed is cleared before the signal goes out, so a slot finds the
    // chip in its resting state.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT tapped();
}

// --- CategoryDialogBody

CategoryDialogBody::CategoryDialogBody(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_itemsWord(wordsOf(kind).items)
    , m_chips(new ReorderableWrap)
    , m_add(new TextButton(QStringLiteral("#添加"), TextButton::Tone::Accent))
    , m_done(new FilledButton(QStringLiteral("完成")))
{
    setObjectName(wordsOf(kind).name);
    // Leased before the signals are connected and before the first rebuild(), which both need it.
    // The rest of the class allows for a null controller.
    m_controller = leaseCategories(this, kind);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(20);
    QLabel *hint = Theme::label(QStringLiteral("* 拖动位置可改变分类展示顺序"), {.px = 12, .color = Theme::textMuted});
    hint->setObjectName(QStringLiteral("dragHint"));
    column->addWidget(hint);
    m_chips->setSpacing(10, 10);
    column->addWidget(m_chips);
    m_add->setObjectName(QStringLiteral("addLink"));
    column->addWidget(m_add, 0, Qt::AlignLeft);
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_done->setFixedSize(140, 36);
    m_done->setFont(Theme::font(14, QFont::Medium));
    column->addSpacing(10);
    column->addWidget(m_done, 0, Qt::AlignHCenter);
    // Takes up spare height at the bottom, so the rows above keep their spacing.
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // As tall as the chips need, so the dialog ends under "完成"; it scrolls
    // only past the dialog's largest height.
    m_scroll = new FitScrollArea(content, this);
    outer->addWidget(m_scroll);

    // A QCoro task starts running at once and goes on when its handle is dropped, so the slot can
    // ignore what addCategory returns; the same holds for renaming and removing.
    connect(m_add, &QAbstractButton::clicked, this, [this] { addCategory(); });
    connect(m_done, &QPushButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    connect(m_chips, &ReorderableWrap::dropped, this, &CategoryDialogBody::chipDropped);
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &CategoryDialogBody::rebuild);
    // Fills the chips with what the controller already holds; changed only reports later updates.
    rebuild();
}

RouteHandle CategoryDialogBody::open(Kind kind)
{
    return CommonDialog::open(
        new CommonDialog({.width = 600, .height = 600, .title = wordsOf(kind).title}, new CategoryDialogBody(kind)));
}

CategoryControllerBase *CategoryDialogBody::controller() const
{
    return m_controller;
}

QList<CategoryChip *> CategoryDialogBody::chipWidgets() const
{
    QList<CategoryChip *> out;
    // The cast holds because rebuild() gives the wrap nothing but CategoryChip widgets.
    for (QWidget *w : m_chips->items())
        out.append(static_cast<CategoryChip *>(w));
    return out;
}

// Turns the controller's present list into chips. It runs on each changed signal, so it first
// finds out whether anything visible differs.
void CategoryDialogBody::rebuild()
{
    if (!m_controller)
        return;
    QList<std::pair<qint64, QString>> shown;
    for (int i = 0; i < m_controller->categoryCount(); ++i)
        shown.append({m_controller->categoryId(i), m_controller->categoryTitle(i)});
    // The pairs are compared in order, so (1, A), (2, B) turning into (2, B), (1, A) counts as a
    // change, while a signal that leaves ids and titles alone keeps the chips and any hover state.
    if (shown == m_shown)
        return;
    m_shown = shown;
    QList<QWidget *> chips;
    for (const auto &[id, title] : std::as_const(shown)) {
        auto *chip = new CategoryChip(id, title);
        // id and title are captured by value: the loop's references end with this call, but the
        // tap comes later. A renamed category gets a new chip, so the captured title stays
        // current.
        connect(chip, &CategoryChip::tapped, this, [this, id, title] { renameCategory(id, title); });
        connect(chip, &CategoryChip::removeTapped, this, [this, id, title] { removeCategory(id, title); });
        chips.append(chip);
    }
    // The chips are made without a parent and handed to the wrap here.
    m_chips->setItems(chips);
    // The dialog takes the new height: the scroll area passes nothing up.
    if (m_scroll)
        m_scroll->updateGeometry();
    // Announces the new height one level further up, after the scroll area has dropped its old
    // size hint.
    updateGeometry();
}

QCoro::Task<> CategoryDialogBody::addCategory()
{
    // The dialog makes the category and stays open with the name until it is made.
    // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
    QCoro::Task<std::optional<QString>> asking =
        catalog::CategoryNameDialog::openToMakeIn(QPointer<CategoryControllerBase>(m_controller));
    co_await std::move(asking);
}

// The title is taken by value because a coroutine outlives the call; a reference could dangle once
// the first wait suspends it.
QCoro::Task<> CategoryDialogBody::renameCategory(qint64 id, QString title)
{
    // The controller may be destroyed while the name dialog is open. The local QPointer lives in
    // the coroutine's frame, so the test after the wait does not touch this body, which may be
    // gone too.
    QPointer<CategoryControllerBase> controller = m_controller;
    const std::optional<QString> current = title;
    const std::optional<QString> name = co_await catalog::CategoryNameDialog::open(current);
    // No answer or an empty name leaves the category as it is. An unchanged name is still sent.
    if (name && !name->isEmpty() && controller)
        co_await controller->updateCat(id, *name);
}

QCoro::Task<> CategoryDialogBody::removeCategory(qint64 id, QString title)
{
    QPointer<CategoryControllerBase> controller = m_controller;
    // Built before the wait, while m_itemsWord can still be read from the body.
    const QString content = QStringLiteral("确认删除后，") + m_itemsWord + QStringLiteral("中将不再展示“") + title +
                            QStringLiteral("”类别");
    // Named, not built inside the co_await: g++ 12 destroys such a temporary twice.
    ViewUtil::ConfirmOptions options;
    options.content = content;
    // Anything but a yes ends here, before the controller is touched.
    if (!co_await ViewUtil::confirm(this, QStringLiteral("确定删除该分类吗？"), options))
        co_return;
    if (controller)
        co_await controller->remove(id);
}

void CategoryDialogBody::chipDropped(int from, int to)
{
    // A chip dropped on its own place changes nothing and causes no call. Both indexes are passed
    // on as the wrap reports them, so the chips must stand in the controller's order, which
    // rebuild() sees to.
    if (from != to && m_controller)
        m_controller->reorder(from, to);
}
