/*
 * Shows a column of texts that rolls like a wheel, with the selected one coming to rest in the
 * middle band. Two values drive it: m_position, the fractional row now at the middle, and
 * m_targetRow, the whole row it is heading for. In a looping column both may run past the items at
 * either end, and indexOfRow() folds a row back to an item. Wheel turns, clicks and drag releases
 * end in choose(), which scrolls and reports a changed selection, whereas setItems() and jumpTo()
 * move at once and emit nothing.
 */
#include "page/widget/custom/wheel_column.h"

#include "widget/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kScrollMs = 200;
// Qt gives wheel angles in eighths of a degree, so 120 is the usual 15 degree notch.
constexpr int kWheelNotch = 120;
constexpr int kArrowStrip = 24;
constexpr int kBandInset = 4;
constexpr int kBandAlpha = 0x33;
constexpr double kChevronHalf = 5;
constexpr double kChevronRise = 3;

// The plain remainder is negative for a negative row; this stays within 0 to n - 1. For -1 and 5
// it gives (-1 + 5) % 5 = 4. n must not be 0.
int floorMod(int a, int n)
{
    return ((a % n) + n) % n;
}

} // namespace

WheelColumn::WheelColumn(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumHeight(kItemHeight * 3);
    m_animation->setDuration(kScrollMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toDouble();
        update();
    });
    // An animation stopped midway does not emit this, so rows are folded back only once a scroll
    // has run its course.
    connect(m_animation, &QVariantAnimation::finished, this, &WheelColumn::normalise);
}

void WheelColumn::normalise()
{
    // A looping column keeps its virtual row near the real items.
    if (m_looping && count() > 0) {
        // The shift is a whole multiple of the count, so the same texts stay in the same places:
        // with 5 items, target and position 7 both become 2, and -1 becomes 4.
        const int shift = m_targetRow - floorMod(m_targetRow, count());
        m_targetRow -= shift;
        m_position -= shift;
    }
}

void WheelColumn::setItems(const QStringList &texts, int selected)
{
    const int sel = texts.isEmpty() ? -1 : std::clamp(selected, 0, int(texts.size()) - 1);
    // Setting the same content again returns here and leaves a running scroll alone.
    if (texts == m_texts && sel == m_selected)
        return;
    m_texts = texts;
    m_selected = sel;
    m_animation->stop();
    m_targetRow = std::max(sel, 0);
    m_position = m_targetRow;
    update();
}

void WheelColumn::setMarkSelected(bool mark)
{
    m_markSelected = mark;
    update();
}

void WheelColumn::jumpTo(int index)
{
    if (m_texts.isEmpty())
        return;
    const int sel = std::clamp(index, 0, count() - 1);
    // Nothing to do when the column already rests on this item or is on its way there.
    if (sel == m_selected && indexOfRow(m_targetRow) == sel)
        return;
    m_selected = sel;
    m_animation->stop();
    m_targetRow = sel;
    m_position = sel;
    update();
}

QString WheelColumn::selectedText() const
{
    return m_selected >= 0 ? m_texts.at(m_selected) : QString();
}

QPoint WheelColumn::rowCentre(int offset) const
{
    return {width() / 2, height() / 2 + offset * kItemHeight};
}

int WheelColumn::indexOfRow(int row) const
{
    const int n = count();
    if (n == 0)
        return -1;
    if (m_looping)
        return floorMod(row, n);
    return row >= 0 && row < n ? row : -1;
}

double WheelColumn::rowAt(double y) const
{
    // The inverse of the row placement in paintEvent(): at position 2, a point one item height
    // below the middle is row 3. Callers round to the nearest row.
    return m_position + (y - height() / 2.0) / kItemHeight;
}

void WheelColumn::step(int rows, bool wrap)
{
    const int n = count();
    if (n == 0)
        return;
    // Counted from the target and not from the position, so quick steps add up while a scroll is
    // still running.
    int row = m_targetRow + rows;
    // Wrapping takes the last of 5 items, row 4, to row 0. A looping column goes on to row 5
    // instead, which shows the same item and keeps the direction of the scroll.
    if (!m_looping)
        row = wrap ? floorMod(row, n) : std::clamp(row, 0, n - 1);
    choose(row, true);
}

void WheelColumn::choose(int row, bool animated)
{
    if (!m_looping)
        row = std::clamp(row, 0, count() - 1);
    const int index = indexOfRow(row);
    if (index < 0)
        return;
    // Scrolls even when the selection stays the same, so a column dragged a little settles back on
    // its row.
    scrollTo(row, animated);
    if (index != m_selected) {
        m_selected = index;
        update();
        Q_EMIT selectedChanged(index);
    }
}

void WheelColumn::scrollTo(double row, bool animated)
{
    m_targetRow = int(row);
    m_animation->stop();
    if (animated && isVisible()) {
        m_animation->setStartValue(m_position);
        m_animation->setEndValue(row);
        m_animation->start();
    } else {
        m_position = row;
        // No animation will finish here, so the rows are folded back directly.
        normalise();
        update();
    }
}

WheelColumn::Arrow WheelColumn::arrowAt(const QPoint &pos) const
{
    if (!underMouse() || m_dragging)
        return Arrow::None;
    if (pos.y() < kArrowStrip)
        return Arrow::Backward;
    if (pos.y() >= height() - kArrowStrip)
        return Arrow::Forward;
    return Arrow::None;
}

void WheelColumn::wheelEvent(QWheelEvent *event)
{
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / kWheelNotch;
    // The rest is kept for fine-grained wheels: three turns of 50 give one notch and leave 30.
    m_wheelRemainder -= notches * kWheelNotch;
    // Rolling towards the user moves on to the next items.
    if (notches != 0)
        step(-notches, false);
    event->accept();
}

void WheelColumn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    switch (arrowAt(event->position().toPoint())) {
    case Arrow::Backward:
        stepBackward();
        return;
    case Arrow::Forward:
        stepForward();
        return;
    case Arrow::None:
        break;
    }
    // An arrow press has returned by now, so its release is ignored and it cannot start a drag.
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = event->position();
    event->accept();
}

void WheelColumn::mouseMoveEvent(QMouseEvent *event)
{
    m_hoverY = int(event->position().y());
    if (m_pressed && !m_dragging &&
        (event->position() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Grabbing a running scroll holds it where it is.
        m_dragging = true;
        m_animation->stop();
        // Measured from the point where the drag is recognised and not from the press, so the
        // column does not jump by the drag threshold.
        m_pressPosition = m_position;
        m_pressPoint = event->position();
    }
    if (m_dragging) {
        // Pulling down by one item height lowers the position by 1, bringing earlier items to the
        // middle.
        double pos = m_pressPosition - (event->position().y() - m_pressPoint.y()) / kItemHeight;
        if (!m_looping)
            pos = std::clamp(pos, 0.0, double(std::max(count() - 1, 0)));
        m_position = pos;
    }
    update();
}

void WheelColumn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        // The row is not folded first, so a looping column settles on the nearest copy of the
        // item: 5.6 goes to row 6, not back to row 1 of 5.
        choose(int(std::lround(m_position)), true);
        return;
    }
    const int row = int(std::lround(rowAt(event->position().y())));
    const int index = indexOfRow(row);
    // A click beside the items, or on the marked one, changes nothing.
    if (index < 0 || (m_markSelected && index == m_selected))
        return;
    choose(row, true);
}

void WheelColumn::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBackward();
        break;
    case Qt::Key_Down:
        stepForward();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WheelColumn::enterEvent(QEnterEvent *event)
{
    update();
    QWidget::enterEvent(event);
}

void WheelColumn::leaveEvent(QEvent *event)
{
    // Below 0 stands for no pointer, which turns off the row highlight and the lit arrow.
    m_hoverY = -1;
    update();
    QWidget::leaveEvent(event);
}

void WheelColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;

    QColor band = Theme::accent;
    band.setAlpha(kBandAlpha);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(kBandInset, mid - kItemHeight / 2.0, width() - 2 * kBandInset, kItemHeight),
                      Theme::kRadius, Theme::kRadius);

    const QPoint hover(width() / 2, m_hoverY);
    const bool hovering = m_hoverY >= 0 && !m_dragging && arrowAt(hover) == Arrow::None;
    const int hoverRow = hovering ? int(std::lround(rowAt(m_hoverY))) : 0;

    p.setFont(Theme::font(Theme::kBodyTextPx));
    // Rows to each side of the middle, with spare ones for those partly visible during a scroll: a
    // column three items high gets 1 + 2 = 3.
    const int reach = height() / kItemHeight / 2 + 2;
    const int first = int(std::floor(m_position)) - reach;
    const int last = int(std::ceil(m_position)) + reach;
    for (int row = first; row <= last; ++row) {
        // A looping column with few items can show the same index in several rows.
        const int index = indexOfRow(row);
        if (index < 0)
            continue;
        const QRectF box(0, mid + (row - m_position) * kItemHeight - kItemHeight / 2.0, width(), kItemHeight);
        const bool marked = m_markSelected && index == m_selected;
        if (hovering && row == hoverRow && !marked) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::hoverOverlay);
            p.drawRoundedRect(box.adjusted(kBandInset, 0, -kBandInset, 0), Theme::kRadius, Theme::kRadius);
        }
        p.setPen(marked ? Theme::accent : Theme::textPrimary);
        p.drawText(box, Qt::AlignCenter, m_texts.at(index));
    }

    // Painted last, since the arrow strips cover the texts beneath them.
    if (underMouse() && !m_dragging && count() > 1) {
        paintArrow(p, Arrow::Backward);
        paintArrow(p, Arrow::Forward);
    }
}

void WheelColumn::paintArrow(QPainter &p, Arrow arrow) const
{
    const bool up = arrow == Arrow::Backward;
    const QRectF strip(0, up ? 0 : height() - kArrowStrip, width(), kArrowStrip);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surfaceRaised);
    p.drawRect(strip);
    const bool hot = m_hoverY >= strip.top() && m_hoverY < strip.bottom();
    p.setPen(QPen(hot ? Theme::textPrimary : Theme::textMuted, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = strip.center();
    // The sign turns the chevron: for the upper arrow tip is -3, so the ends lie 3 below the
    // centre and the point 3 above it.
    const double tip = up ? -kChevronRise : kChevronRise;
    QPainterPath path;
    path.moveTo(c.x() - kChevronHalf, c.y() - tip);
    path.lineTo(c.x(), c.y() + tip);
    path.lineTo(c.x() + kChevronHalf, c.y() - tip);
    p.drawPath(path);
}
