#include "page/widget/project/project_icons.h"

#include "iconfont/icon_art.h"

#include <QPainter>

KitIcon tintedIcon(IconNames name)
{
    return KitIcon([name](QPainter &p, const QRectF &box, const QColor &tint) {
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = iconfont::pixmap(name, box.width(), tint.name(QColor::HexRgb), dpr);
        p.save();
        p.setOpacity(p.opacity() * tint.alphaF());
        p.drawPixmap(box.topLeft(), pixmap);
        p.restore();
    });
}
