/*
 * Draws a named piece of icon art at a fixed height, either whole or cut to its leading square.
 */
#include "page/widget/common/brand_mark.h"

#include "iconfont/icon_art.h"

#include <QPainter>

BrandMark::BrandMark(IconNames name, int height, Part part, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    const QSizeF box = iconfont::artSize(name);
    const qreal aspect = box.height() > 0 ? box.width() / box.height() : 1.0;
    m_artWidth = qRound(height * aspect);
    // Art of 100 by 25 at height 30 is 120 wide; LeadingSquare makes the widget 30 wide, and
    // painting the full art from the left edge cuts off the rest.
    setFixedSize(part == Part::LeadingSquare ? std::min(height, m_artWidth) : m_artWidth, height);
}

void BrandMark::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    QImage image = iconfont::render(m_name, QString(), (QSizeF(m_artWidth, height()) * dpr).toSize());
    image.setDevicePixelRatio(dpr);
    QPainter(this).drawImage(QPointF(0, 0), image);
}
