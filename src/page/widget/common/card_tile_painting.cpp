/*
 * Paints a photo card in layers, with free functions that share only the painter's state. fillCard
 * comes first, since it turns on the smoothing the later shapes rely on and returns the outline
 * that paintBorder strokes. paintCover leaves its clip set, so a border drawn before the painter
 * is restored would be cut to the cover. loadCover stands apart from the painting and settles what
 * the picture holds.
 */
#include "page/widget/common/card_tile_painting.h"

#include "iconfont/icon_art.h"
#include "imaging/remote_picture.h"
#include "page/widget/navigation/view_util.h"
#include "widget/theme.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace CardPainting {

void loadCover(RemotePicture &picture, QWidget *card, const QString &url, int width)
{
    if (card->isVisible())
        picture.setUrl(url, QSize(int(ViewUtil::getPxRatio(card) * width), 0));
    else if (url != picture.source())
        picture.clear();
}

QPainterPath fillCard(QPainter &p, const QRect &rect, int radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel in on each side, so the 1 px border stroked along this outline stays inside the
    // rect instead of straddling its edge.
    const QRectF outline = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(outline, radius, radius);
    p.fillPath(card, Theme::surface);
    return card;
}

void paintCover(QPainter &p, const QRectF &cover, int radius, const QImage &image, qreal pixelRatio)
{
    QPainterPath coverClip;
    // The rounded shape reaches `radius` below the cover, so its lower corners fall outside the
    // box and the intersection is square at the bottom.
    coverClip.addRoundedRect(cover.adjusted(0, 0, 0, radius), radius - 1, radius - 1);
    QPainterPath coverBox;
    coverBox.addRect(cover);
    p.setClipPath(coverClip.intersected(coverBox));

    if (!image.isNull()) {
        const QSizeF img = image.size();
        // The larger ratio covers both sides: a 400x200 image in a 200x200 cover gives max(0.5, 1)
        // = 1, so the source is the middle 200x200, starting at x = 100.
        const qreal scale = std::max(cover.width() / img.width(), cover.height() / img.height());
        const QSizeF shown(cover.width() / scale, cover.height() / scale);
        const QRectF source(QPointF((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2), shown);
        p.drawImage(cover, image, source);
        return;
    }
    p.fillRect(cover, Theme::surfaceRaised);
    const qreal iconSize = std::min<qreal>(48, cover.height() / 3);
    p.setOpacity(0.35);
    p.drawPixmap(QPointF(cover.center().x() - iconSize / 2, cover.center().y() - iconSize / 2),
                 iconfont::pixmap(IconNames::zhaopian, iconSize, QString(), pixelRatio));
    p.setOpacity(1);
}

void paintPhotoCount(QPainter &p, const QRectF &cover, qint64 count, qreal pixelRatio)
{
    if (count <= 0)
        return;
    const QString text = QString::number(count);
    const QFont font = Theme::font(12, QFont::Medium);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Left padding 8, glyph 12, gap 4, the text, then right padding 10; the text below therefore
    // starts at 8 + 12 + 4 = 24.
    const qreal w = 8 + 12 + 4 + textWidth + 10;
    const QRectF pill(cover.right() - kOverlayMargin - w, cover.bottom() - kOverlayMargin - kPillHeight, w,
                      kPillHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(kOverlayFill);
    p.drawRoundedRect(pill, kPillHeight / 2.0, kPillHeight / 2.0);
    p.drawPixmap(QPointF(pill.left() + 8, pill.center().y() - 6),
                 iconfont::pixmap(IconNames::zhaopian, 12, QString(), pixelRatio));
    p.setPen(Theme::textPrimary);
    p.setFont(font);
    p.drawText(QRectF(pill.left() + 24, pill.top(), textWidth + 2, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text);
}

void paintBorder(QPainter &p, const QPainterPath &card, bool hovered)
{
    p.setPen(QPen(hovered ? Theme::accent : Theme::divider, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

} // namespace CardPainting
