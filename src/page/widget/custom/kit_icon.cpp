#include "page/widget/custom/kit_icon.h"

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
