/*
 * Draws a small dot or a pill with text and keeps it at a corner of a host widget. No layout is
 * needed: each content change resizes the badge to its hint and repositions it, and an event
 * filter does the same for the position when the host is resized.
 */
#include "page/widget/custom/badge.h"

#include "widget/theme.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int kTextPx = 11;
constexpr int kPillPadding = 5;
} // namespace

Badge::Badge(QWidget *parent)
    : QWidget(parent)
    , m_fill(Theme::attention)
    , m_textColor(Theme::textPrimary)
{
    setFont(Theme::font(kTextPx, QFont::DemiBold));
    // Presses go through to what lies beneath the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

void Badge::setDot()
{
    m_dot = true;
    m_text.clear();
    resize(sizeHint());
    updateGeometry();
    reposition();
    update();
}

void Badge::setCount(int count)
{
    setVisible(count > 0);
    // A count equal to kMaxCount is still written out; one more gives the "+" form.
    setText(count > kMaxCount ? QStringLiteral("%1+").arg(kMaxCount) : QString::number(count));
}

void Badge::setText(const QString &text)
{
    m_dot = false;
    m_text = text;
    // Must precede reposition(), which reads the current size to align with the right or bottom
    // edge.
    resize(sizeHint());
    updateGeometry();
    reposition();
    update();
}

void Badge::setColors(const QColor &fill, const QColor &text)
{
    m_fill = fill;
    m_textColor = text;
    update();
}

QSize Badge::sizeHint() const
{
    if (m_dot)
        return {kDot, kDot};
    // Text 20 wide needs 20 + 2 * 5 = 30; short text gets at least kPillHeight, which makes a
    // circle.
    return {std::max(kPillHeight, fontMetrics().horizontalAdvance(m_text) + 2 * kPillPadding), kPillHeight};
}

void Badge::attachTo(QWidget *host, Qt::Corner corner, QPoint inset)
{
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    m_corner = corner;
    m_inset = inset;
    // setParent() hides the widget, hence the show() below. That also reveals a badge hidden by a
    // count of 0, so set the count after attaching.
    setParent(host);
    host->installEventFilter(this);
    reposition();
    raise();
    show();
}

void Badge::reposition()
{
    if (!m_host)
        return;
    const QSize s = size();
    const bool right = m_corner == Qt::TopRightCorner || m_corner == Qt::BottomRightCorner;
    const bool bottom = m_corner == Qt::BottomLeftCorner || m_corner == Qt::BottomRightCorner;
    // Centred on the corner, then pulled inside so it is not cut by the host's edge.
    int x = right ? m_host->width() - s.width() : 0;
    int y = bottom ? m_host->height() - s.height() : 0;
    // A positive inset moves inward from either side: with a host 100 wide, a badge 20 wide and an
    // inset of 4, x is 76 at the right and 4 at the left.
    x += right ? -m_inset.x() : m_inset.x();
    y += bottom ? -m_inset.y() : m_inset.y();
    move(x, y);
}

bool Badge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        reposition();
    return QWidget::eventFilter(watched, event);
}

void Badge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    const QRectF r = QRectF(rect());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (!m_dot) {
        p.setPen(m_textColor);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }
}
