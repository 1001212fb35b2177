/*
 * A fixed-size widget that shows one icon. Its setters store a value and ask for a repaint only
 * when it changed; painting then fetches a pixmap for the current name, size, colour and screen
 * ratio. No pixmap is held in the widget, so a move to a screen with another ratio is picked up at
 * the next paint.
 */
#include "iconfont/icon_font.h"

#include "iconfont/icon_art.h"

#include <QPainter>
#include <QtMath>

namespace {

// The lookup hands back the text itself when no icon matches, so a variant without an IconNames
// means an unknown name.
std::optional<IconNames> valueOf(const QString &name)
{
    const IconNameArg arg = getIconNames(name);
    if (const auto *value = std::get_if<IconNames>(&arg))
        return *value;
    qWarning("IconFont: no icon is named \"%s\"", qUtf8Printable(name));
    return std::nullopt;
}

} // namespace

IconFont::IconFont(IconNames name, qreal size, const QString &color, QWidget *parent)
    : QWidget(parent)
    , m_name(getIconNames(name))
    , m_size(size)
    , m_color(color)
{
    applySize();
}

IconFont::IconFont(const QString &name, qreal size, const QString &color, QWidget *parent)
    : QWidget(parent)
    , m_name(valueOf(name))
    , m_size(size)
    , m_color(color)
{
    applySize();
}

void IconFont::setName(IconNames name)
{
    // An empty m_name equals no value, so a widget built from an unknown text still takes its
    // first real name.
    if (m_name == name)
        return;
    m_name = name;
    update();
}

void IconFont::setIconSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    // Stored before applySize(), which reads it through sizeHint().
    m_size = size;
    applySize();
    update();
}

void IconFont::setColor(const QString &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize IconFont::sizeHint() const
{
    // Rounded up so a fractional icon is not cut off: 16.5 needs a side of 17. Zero or negative
    // sizes give 0.
    const int side = m_size > 0 ? qCeil(m_size) : 0;
    return QSize(side, side);
}

void IconFont::applySize()
{
    setFixedSize(sizeHint());
}

void IconFont::paintEvent(QPaintEvent *)
{
    if (!m_name)
        return;
    const QPixmap pm = iconfont::pixmap(*m_name, m_size, m_color, devicePixelRatioF());
    if (pm.isNull())
        return;
    // Centred on whole device pixels, so the pixmap is copied, never resampled.
    const qreal dpr = pm.devicePixelRatio();
    const QSizeF drawn = pm.deviceIndependentSize();
    // With a width of 17, a pixmap 16 wide and a ratio of 1.5, the offset 0.5 is 0.75 device
    // pixels, rounded to 1 and divided back to about 0.667.
    const QPointF at(qRound((width() - drawn.width()) / 2 * dpr) / dpr,
                     qRound((height() - drawn.height()) / 2 * dpr) / dpr);
    QPainter painter(this);
    painter.drawPixmap(at, pm);
}
