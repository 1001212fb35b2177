/*
 * Draws the task-centre tab at the window's right edge with its two count badges, and the badge
 * that flies to it. The queue drives it: a change runs rebuild(), which sets the place, the
 * tooltip and the mask anew, and the add callback starts playAnimation(). m_animating and
 * m_showBadge together decide whether badges are drawn, so code that changes them calls fitMask()
 * next, or the widget's shape would no longer match what paintEvent() draws. Counts are read from
 * the queue at each use and not kept here. Dragging changes only m_bottom, from which place()
 * works out the position.
 */
#include "page/widget/upload/upload_overlay.h"

#include "controller/upload/upload_controller.h"
#include "page/widget/upload/upload_dialog.h"
#include "widget/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVariantAnimation>

#include <algorithm>

namespace {

const QColor kBadgeRed{0xFF, 0x3B, 0x30};
// Photos on their way: the program's accent, with its dark text.
const QColor kBadgeGoing = Theme::accent;
const QColor kTabFill{0x26, 0x26, 0x2A, 0xF2};
constexpr int kDragSlop = 3;

QFont badgeFont()
{
    return Theme::font(12, QFont::Medium);
}

// A badge: `text` on a pill of `fill`.
void paintPill(QPainter &painter, const QRectF &box, const QColor &fill, const QColor &ink, const QString &text)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(ink);
    painter.setFont(badgeFont());
    painter.drawText(box, Qt::AlignCenter, text);
}

// The badge that flies in: it paints the queue's count where the animation puts it.
class FlyingBadge final : public QWidget
{
public:
    explicit FlyingBadge(UploadOverlay *overlay, QWidget *parent)
        : QWidget(parent)
        , m_overlay(overlay)
    {
        setObjectName(QStringLiteral("uploadFlyingBadge"));
        // The badge crosses the window, so clicks during the flight must reach what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_overlay)
            return;
        QPainter p(this);
        UploadOverlay::paintBadge(p, rect(), m_overlay->count());
    }

private:
    QPointer<UploadOverlay> m_overlay;
};

} // namespace

UploadOverlay::UploadOverlay(UploadController *queue, QWidget *parent)
    : QWidget(parent)
    , m_queue(queue)
    , m_animation(new QVariantAnimation(this))
    , m_flying(new FlyingBadge(this, parent))
{
    setObjectName(QStringLiteral("uploadOverlay"));
    setAccessibleName(QStringLiteral("任务中心")); // its painted tab text
    setFixedSize(kAreaWidth, kAreaHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString());
    m_animation->setDuration(kFlyMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setStartValue(QPointF(0, 0));
    m_animation->setEndValue(QPointF(0, 0));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (!m_animating || !m_flying)
            return;
        m_flying->move(value.toPointF().toPoint());
        m_flying->update();
    });
    // Reached when a flight runs to its end. Neither badge is drawn before the first flight has
    // ended, since m_showBadge starts false and is set only here. The flags change before
    // fitMask(), which reads them.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_animating = false;
        m_showBadge = true;
        if (m_flying)
            m_flying->hide();
        fitMask();
        update();
    });
    if (parent)
        parent->installEventFilter(this);
    if (m_queue)
        connect(m_queue, &Controller::changed, this, &UploadOverlay::rebuild);
    rebuild();
}

UploadOverlay::~UploadOverlay()
{
    if (m_queue)
        m_queue->setAddCallback(nullptr);
    // The flying badge is not a child of the overlay and would stay behind without this. If the
    // window deleted it first, the QPointer is null and the delete does nothing.
    delete m_flying;
}

int UploadOverlay::count() const
{
    return m_queue ? m_queue->getCount() : 0;
}

int UploadOverlay::failedCount() const
{
    return m_queue ? m_queue->getErrorCount() : 0;
}

QSize UploadOverlay::windowSize() const
{
    return parentWidget() ? parentWidget()->size() : size();
}

void UploadOverlay::rebuild()
{
    // Set again at each change. The callback holds a QPointer, so a call after the overlay is gone
    // does nothing.
    if (m_queue) {
        QPointer<UploadOverlay> self(this);
        m_queue->setAddCallback([self] {
            if (self)
                self->playAnimation();
        });
    }
    place();
    const int going = count();
    const int failed = failedCount();
    QStringList said;
    if (going > 0)
        said << QStringLiteral("%1张正在上传").arg(going);
    if (failed > 0)
        said << QStringLiteral("%1张上传失败").arg(failed);
    setToolTip(said.join(QStringLiteral("，")));
    if (m_animating && m_flying) {
        m_flying->resize(badgeWidth(count(), QFontMetrics(badgeFont())), kBadgeHeight);
        m_flying->update();
    }
    fitMask();
    update();
}

void UploadOverlay::fitMask()
{
    // Only what is painted takes the pointer: the rest of the area lies over
    // the page's right column (a project card's corner) and leaves it alone.
    QRegion shown(tabRect());
    if (showsBadge())
        shown += badgeRect();
    if (showsFailedBadge())
        shown += failedBadgeRect();
    // What the mask gives up is painted anew first, from the page beneath
    // up, while it is still the tab's: the exposure a smaller mask asks of
    // the window reaches no page that paints its own background (a
    // package's page), and the badge's last count stayed on the screen.
    const QRegion given = mask() - shown;
    if (!given.isEmpty() && isVisible())
        repaint(given);
    setMask(shown);
}

// In a window of 1280 by 800 with m_bottom at 100 the area goes to x = 1280 - 2 - 120 = 1158 and y
// = 800 - 100 - 124 = 576. raise() brings the tab above its siblings, and the flying badge follows
// so that it stays above the tab.
void UploadOverlay::place()
{
    const QSize window = windowSize();
    move(window.width() - kRightGap - kAreaWidth, qRound(window.height() - m_bottom - kAreaHeight));
    raise();
    if (m_flying && m_flying->isVisible())
        m_flying->raise();
}

// A movement down lowers m_bottom: 100 with a dy of 30 gives 70. A step that would leave the range
// is dropped whole, not cut to the limit.
void UploadOverlay::dragBy(qreal dy)
{
    const qreal next = m_bottom - dy;
    if (next > 0 && next < windowSize().height() - kTopReserve) {
        m_bottom = next;
        place();
    }
}

bool UploadOverlay::showsBadge() const
{
    return m_showBadge && !m_animating && count() > 0;
}

bool UploadOverlay::showsFailedBadge() const
{
    return m_showBadge && !m_animating && failedCount() > 0;
}

QRect UploadOverlay::tabRect()
{
    return {kAreaWidth - kTabWidth, kTabTop, kTabWidth, kTabHeight};
}

int UploadOverlay::badgesLeft() const
{
    // Centred over the tab; wide counts grow to the left, within the area.
    const QFontMetrics metrics(badgeFont());
    int width = 0;
    if (count() > 0)
        width += badgeWidth(count(), metrics);
    if (failedCount() > 0)
        width += (width > 0 ? kBadgeSpacing : 0) + failedBadgeWidth(failedCount(), metrics);
    width = std::min(width, kAreaWidth);
    // The tab spans x 80 to 119 and QRect's integer centre is 99, hence the + 1. A lone badge 20
    // wide starts at 90. A pair 70 wide would start at 65, and the clamp moves it to 50 so that it
    // ends at the area's edge.
    return std::clamp(tabRect().center().x() + 1 - width / 2, 0, kAreaWidth - width);
}

QRect UploadOverlay::badgeRect() const
{
    const int width = std::min(badgeWidth(count(), QFontMetrics(badgeFont())), kAreaWidth);
    return {badgesLeft(), 0, width, kBadgeHeight};
}

QRect UploadOverlay::failedBadgeRect() const
{
    const QFontMetrics metrics(badgeFont());
    int left = badgesLeft();
    if (count() > 0)
        left += badgeWidth(count(), metrics) + kBadgeSpacing;
    const int width = failedBadgeWidth(failedCount(), metrics);
    return {std::min(left, kAreaWidth - width), 0, width, kBadgeHeight};
}

int UploadOverlay::badgeWidth(int count, const QFontMetrics &metrics)
{
    // As wide as it is high, so paintPill()'s corner radius of half the height makes a circle.
    if (count <= 9)
        return kBadgeHeight;
    return metrics.horizontalAdvance(QString::number(count)) + 20;
}

void UploadOverlay::paintBadge(QPainter &painter, const QRectF &box, int count)
{
    paintPill(painter, box, kBadgeGoing, Theme::onAccent, QString::number(count));
}

QString UploadOverlay::failedText(int count)
{
    return QStringLiteral("失败 %1").arg(count);
}

int UploadOverlay::failedBadgeWidth(int count, const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(failedText(count)) + 14;
}

void UploadOverlay::paintFailedBadge(QPainter &painter, const QRectF &box, int count)
{
    paintPill(painter, box, kBadgeRed, Qt::white, failedText(count));
}

void UploadOverlay::playAnimation()
{
    if (!m_flying)
        return;
    // The flags come first, so that fitMask() gives up the badges' room before the flight begins.
    m_animating = true;
    m_showBadge = false;
    fitMask();
    const QSize window = windowSize();
    const QPointF start(window.width() / 2.0 - 10, window.height() / 2.0 - 10);
    // It lands where the badge then shows.
    const QPointF end = QPointF(pos() + badgeRect().topLeft());
    // A batch can join during a flight. Stopping before the end does not emit finished, so the
    // flags above stay set and the flight begins again from the middle.
    m_animation->stop();
    m_animation->setStartValue(start);
    m_animation->setEndValue(end);
    m_flying->resize(badgeWidth(count(), QFontMetrics(badgeFont())), kBadgeHeight);
    m_flying->move(start.toPoint());
    m_flying->show();
    m_flying->raise();
    m_animation->start();
    update();
}

void UploadOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tab = QRectF(tabRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::divider, 1));
    p.setBrush(kTabFill);
    p.drawRoundedRect(tab, 8, 8);
    p.setPen(Theme::textPrimary);
    p.setFont(Theme::font(13, QFont::Medium));
    const QStringList chars{QStringLiteral("任"), QStringLiteral("务"), QStringLiteral("中"), QStringLiteral("心")};
    const qreal line = 19;
    // Four lines of 19 make 76; around the tab's middle at 74 they run from 36 to 112.
    qreal y = tab.center().y() - line * chars.size() / 2;
    for (const QString &c : chars) {
        p.drawText(QRectF(tab.left(), y, tab.width(), line), Qt::AlignCenter, c);
        y += line;
    }
    if (showsBadge())
        paintBadge(p, badgeRect(), count());
    if (showsFailedBadge())
        paintFailedBadge(p, failedBadgeRect(), failedCount());
}

void UploadOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global coordinates, because the tab moves during a drag and local ones would shift with it.
    m_pressY = event->globalPosition().y();
    m_lastY = *m_pressY;
    m_dragged = false;
}

void UploadOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressY)
        return;
    const qreal y = event->globalPosition().y();
    // A movement of 2 pixels still leaves a click, 3 begin a drag. Once begun, the drag follows
    // every movement, even back near the pressing point.
    if (!m_dragged && std::abs(y - *m_pressY) < kDragSlop)
        return;
    m_dragged = true;
    dragBy(y - m_lastY);
    m_lastY = y;
}

void UploadOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressY && !m_dragged && event->button() == Qt::LeftButton;
    m_pressY.reset();
    m_dragged = false;
    if (click && rect().contains(event->position().toPoint()))
        openTaskCentre();
}

void UploadOverlay::openTaskCentre()
{
    if (!m_queue || m_queue->isDialogOpen())
        return;
    UploadDialog::open(this, m_queue);
}

bool UploadOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A page added to the window would lie above the tab, so a new child needs place() and its
    // raise() as much as a resize does. The event still goes on to the parent.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        place();
    return QWidget::eventFilter(watched, event);
}
