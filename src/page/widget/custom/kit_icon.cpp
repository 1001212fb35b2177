/*
 * Draws an icon from one of two sources: a stored painter function, which receives the tint, or a
 * QIcon, which keeps its own colours. fromFont() turns a glyph of the icon set into the painter
 * form, so it follows the tint like the painted glyphs.
 */
#include "page/widget/custom/kit_icon.h"

#include "iconfont/icon_art.h"
#include "iconfont/icon_names.h"

#include <QPaintDevice>
#include <QPainter>

KitIcon::KitIcon(QIcon icon)
    : m_icon(std::move(icon))
{}

KitIcon::KitIcon(const QPixmap &pixmap)
    : m_icon(pixmap)
{}

KitIcon::KitIcon(Painter painter)
    : m_painter(std::move(painter))
{}

void KitIcon::paint(QPainter &painter, const QRectF &box, const QColor &tint, bool enabled) const
{
    // A painter is not told about `enabled`; the caller shows that state through the tint it
    // passes.
    if (m_painter) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        m_painter(painter, box, tint);
        painter.restore();
        return;
    }
    if (!m_icon.isNull())
        m_icon.paint(&painter, box.toAlignedRect(), Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
}

KitIcon KitIcon::fromFont(IconNames name)
{
    return KitIcon([name](QPainter &p, const QRectF &box, const QColor &tint) {
        // The set is drawn in an opaque colour; the tint's alpha goes through the painter.
        QColor opaque = tint;
        opaque.setAlpha(255);
        // The pixmap is requested for the device's pixel ratio, so it stays sharp on scaled
        // screens.
        const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const qreal side = std::min(box.width(), box.height());
        // The glyph keeps its proportions: a 20 x 12 box gives a centred square of side 12, inset
        // by 4 on the left and right.
        const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        const QPixmap pixmap = iconfont::pixmap(name, side, opaque.name(QColor::HexRgb).toUpper(), ratio);
        p.save();
        // The opacity is multiplied in, so a half-transparent tint on a painter already at 0.5
        // draws at about 0.25.
        p.setOpacity(p.opacity() * tint.alphaF());
        p.drawPixmap(square, pixmap, QRectF(pixmap.rect()));
        p.restore();
    });
}
