/*
 * Provides the small building blocks the tool dialogs share: click targets, list views set up
 * alike, a path display and helpers for refreshing, closing and dropping. RefreshOnce folds many
 * requests into one queued call, and closeAsking() may wait for an answer before it closes a
 * dialog. The painted and composed widgets take clicks as a whole, so the icons and captions
 * inside them let the mouse through.
 */
#include "page/widget/tools/tool_widgets.h"

#include "iconfont/icon_font.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/dashed_border.h"
#include "page/widget/navigation/view_util.h"
#include "widget/theme.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStringListModel>
#include <QUrl>
#include <QVBoxLayout>

namespace ToolWidgets {

namespace {

// The inside of a dashed box: takes the click anywhere.
class ClickArea final : public QWidget
{
public:
    ClickArea(std::function<void(QPoint)> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only if the pointer is still inside, so dragging off the area
        // before letting go cancels the click. The callback gets the global position.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick(event->globalPosition().toPoint());
    }

private:
    std::function<void(QPoint)> m_onClick;
};

} // namespace

RefreshOnce::RefreshOnce(QObject *owner, std::function<void()> refresh)
    : m_owner(owner)
    , m_refresh(std::move(refresh))
{}

// Any number of calls before the event loop gets to the queued one lead to a single refresh.
void RefreshOnce::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // The owner holds this, so a call queued on the owner finds it alive.
    QMetaObject::invokeMethod(
        m_owner,
        [this] {
            // Cleared before the refresh runs, so that a schedule() made during it queues another
            // round instead of being lost.
            m_pending = false;
            m_refresh();
        },
        Qt::QueuedConnection);
}

// Closes the dialog at once when nothing is running, and otherwise asks first. The text is taken
// by value because the coroutine may be suspended after the caller's string is gone.
QCoro::Task<> closeAsking(QWidget *dialog, bool busy, QString content)
{
    // The dialog can be destroyed while the question is open; the guarded pointer then turns null
    // and the coroutine ends without touching it.
    QPointer<QWidget> self(dialog);
    if (busy) {
        const bool confirmed = co_await ViewUtil::confirm(dialog, QStringLiteral("确定关闭吗？"), {.content = content});
        if (!self || !confirmed)
            co_return;
    }
    CommonDialog::closeOf(self);
}

QWidget *hintIcon(const QStringList &lines, QWidget *parent, int px)
{
    auto *icon = new IconFont(IconNames::icon_question, px, QStringLiteral("rgba(255,255,255,0.5)"), parent);
    icon->setToolTip(lines.join(QLatin1Char('\n')));
    return icon;
}

// Makes a list view flow its items in rows from left to right and lay them out again whenever its
// width changes. Uniform sizes let the view measure one item for all, so the items must really be
// equally large. The view keeps no selection; marking tiles is left to its user.
void setUpTileGrid(QListView *view)
{
    view->setViewMode(QListView::IconMode);
    view->setFlow(QListView::LeftToRight);
    view->setWrapping(true);
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

// Builds a read-only list of names that takes neither focus nor selection. Long names are
// shortened in the middle, which keeps their start and extension visible, so no horizontal scroll
// bar is needed.
QListView *nameListView(QStringListModel *model, QWidget *parent)
{
    auto *view = new QListView(parent);
    view->setModel(model);
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setUniformItemSizes(true); // thousands of names lay out at once
    view->setFont(Theme::font(13));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; color: %1; }"
                                       "QListView::item { padding: 4px 0; }")
                            .arg(Theme::css(kNameColor)));
    return view;
}

QWidget *dashedPlusBox(const QString &caption, std::function<void(QPoint)> onClick, QWidget *parent, int side)
{
    // Made without a parent, as it is handed to the border created at the end.
    auto *inside = new ClickArea(std::move(onClick), nullptr);
    auto *column = new QVBoxLayout(inside);
    column->addStretch(1);
    auto *plus = new IconFont(IconNames::jiahao, 36, QStringLiteral("rgba(255,255,255,0.6)"), inside);
    // The icon and the caption lie on top of the click area. Without this attribute they would
    // receive the mouse themselves, and the pointer position would be relative to them.
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(plus, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    QLabel *text = Theme::label(caption, {.color = Theme::textSecondary}, inside);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text);
    column->addStretch(1);

    auto *box = new DashedBorder(inside, parent);
    box->setColor(kBoxBorder);
    box->setDash(10, 5);
    box->setBorderWidth(2);
    box->setRadius(8);
    box->setPadding(2);
    box->setFixedSize(side, side);
    return box;
}

// Keeps the order of the drop and any duplicates, and leaves out URLs that are not local files.
// Missing data gives an empty list, as does a drop without local files. Folders are not told apart
// from files here.
QStringList droppedPaths(const QMimeData *mime)
{
    QStringList out;
    if (!mime)
        return out;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            out << url.toLocalFile();
    }
    return out;
}

IconCaptionButton::IconCaptionButton(const Look &look, QLabel *caption, QWidget *parent)
    : QAbstractButton(parent)
    , m_rest(look.rest)
    , m_dashed(look.dashed)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    auto *icon = new IconFont(look.icon, look.iconPx, QStringLiteral("rgba(255,255,255,0.6)"), this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(look.gap);
    // The button takes over the caption it is given, so the caller must not delete it, but may
    // keep the pointer to change its text.
    caption->setParent(this);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void IconCaptionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dashed)
        p.setPen(QPen(kBoxBorder, 2, Qt::DashLine));
    else
        p.setPen(Qt::NoPen);
    // The hover attribute set in the constructor causes a repaint when the pointer enters or
    // leaves, so this choice is made anew each time.
    p.setBrush(underMouse() ? Theme::hoverOverlay : m_rest);
    // The pen is 2 pixels wide and centred on the outline, so the dashed form is drawn 1 pixel
    // inside the edge to keep its whole stroke visible. Without a border the fill reaches the
    // edge.
    p.drawRoundedRect(m_dashed ? QRectF(rect()).adjusted(1, 1, -1, -1) : QRectF(rect()), 8, 8);
}

PathBox::PathBox(QString placeholder, QWidget *parent)
    : QLabel(parent)
    , m_placeholder(std::move(placeholder))
{
    setTextFormat(Qt::PlainText);
    setFont(Theme::font(13));
    setFixedHeight(32);
    setContentsMargins(10, 0, 10, 0);
    setCursor(Qt::PointingHandCursor);
    // The path is empty already, but m_styled is still false, so this first call gets past the
    // early return and sets the style and the placeholder.
    setPath({});
}

void PathBox::setPath(const QString &path)
{
    // The tools' dialogs refresh at every step of a run: an unchanged path
    // costs nothing, and the box is styled again only when it empties or fills.
    if (m_styled && path == m_path)
        return;
    // Only the change between empty and filled alters the colour: going from nothing to /a styles
    // the box again, going from /a to /b does not. This has to be worked out before m_path is
    // overwritten.
    const bool restyle = !m_styled || path.isEmpty() != m_path.isEmpty();
    m_path = path;
    m_styled = true;
    setToolTip(path);
    if (restyle) {
        setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px;")
                          .arg(Theme::css(path.isEmpty() ? Theme::textDisabled : Theme::textSecondary),
                               Theme::css(Theme::surface)));
    }
    elide();
}

void PathBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The shortened text was cut for the old width, so it is made again for the new one.
    elide();
}

void PathBox::mouseReleaseEvent(QMouseEvent *event)
{
    // onClick is a public member that may be left unset, and calling an empty std::function would
    // throw.
    if (event->button() == Qt::LeftButton && isEnabled() && onClick)
        onClick();
}

void PathBox::elide()
{
    // Shortens from the full path each time, never from the text on show, so a box that widens
    // gets its characters back. The width is kept from going negative when the margins exceed the
    // box.
    const QString shown = m_path.isEmpty() ? m_placeholder : m_path;
    setText(fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(0, contentsRect().width())));
}

ToolComboBox::ToolComboBox(QWidget *parent)
    : DropDown(parent)
{
    setFont(Theme::font(13));
}

} // namespace ToolWidgets
