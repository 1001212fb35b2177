/*
 * Paints a small square preview of a watermark, optionally over a darkened photo. The setters
 * store the state and paintEvent draws from it, background first, then veil, then mark. Pictures
 * load on their own, and their ready and failed signals cause the repaint, so a paint before that
 * simply leaves the missing picture out.
 */
#include "page/widget/project/watermark_preview.h"

#include "utils/common_util.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

WatermarkPreview::WatermarkPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("watermarkPreview"));
    setFixedSize(kSide, kSide);
    for (RemotePicture *picture : {&m_mark, &m_background}) {
        connect(picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
        connect(picture, &RemotePicture::failed, this, qOverload<>(&QWidget::update));
    }
}

void WatermarkPreview::setMark(const QString &localFile, const QString &address)
{
    const bool local = !localFile.isEmpty();
    const QString source = local ? localFile : CommonUtil::scaleImage(address, kThumbWidth);
    // The comparison uses the final source, after scaling of an address, so setting the same mark
    // again does not reload it.
    if (source == m_markSource)
        return;
    m_markSource = source;
    m_mark.setSource(source, local, QSize(kThumbWidth * 2, 0));
    update();
}

void WatermarkPreview::setBackground(const QString &address)
{
    if (address == m_backgroundSource)
        return;
    m_backgroundSource = address;
    m_background.setUrl(address, QSize(kThumbWidth * 2, 0));
}

void WatermarkPreview::setType(int type)
{
    if (type != m_type) {
        m_type = type;
        update();
    }
}

void WatermarkPreview::setOpacity(int percent)
{
    if (percent != m_opacity) {
        // Kept within 0 to 100, so the painter's opacity stays between 0.0 and 1.0.
        m_opacity = std::clamp(percent, 0, 100);
        update();
    }
}

void WatermarkPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    if (!m_backgroundSource.isEmpty()) {
        if (const QImage &background = m_background.image(); !background.isNull()) {
            // Fills the square and centres the overflow: a 400 x 200 picture becomes 240 x 120 and
            // is drawn from x = -60.
            const QSize scaled = background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0, scaled.width(),
                               scaled.height()),
                        background);
        }
        // Depends on the address alone, so the veil is there even while the picture has not
        // loaded.
        p.fillRect(rect(), QColor(0, 0, 0, 0x80));
    }
    const QImage &mark = m_mark.image();
    if (mark.isNull())
        return;
    // Set after the background and veil, so that it fades the mark alone.
    p.setOpacity(m_opacity / 100.0);
    // The mark fitted in its cell, never cropped.
    const auto drawFitted = [&](const QRectF &cell) {
        // A 200 x 100 mark in the 90 px box is drawn 90 x 45.
        const QSizeF fitted = QSizeF(mark.size()).scaled(cell.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(cell.center().x() - fitted.width() / 2, cell.center().y() - fitted.height() / 2,
                           fitted.width(), fitted.height()),
                    mark);
    };
    if (m_type == 1) {
        drawFitted(QRectF((width() - kCentredBox) / 2.0, (height() - kCentredBox) / 2.0, kCentredBox, kCentredBox));
        return;
    }
    // Rounded up: (10 + 3) / 4 gives 3 rows, the last holding two copies.
    const int rows = (kCopies + kColumns - 1) / kColumns;
    // With a gap of 4 a cell is (120 - 12) / 4 = 27 px, and the grid is 3 * 27 + 2 * 4 = 89 px
    // high.
    const qreal cell = (width() - m_gap * (kColumns - 1)) / qreal(kColumns);
    const qreal gridHeight = rows * cell + (rows - 1) * m_gap;
    // The painter applies these to a point in reverse: the grid's centre moves to the origin, is
    // enlarged there, then moves to the widget's centre. Another order would shift the grid off
    // centre.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(kGridScale, kGridScale);
    p.translate(-width() / 2.0, -gridHeight / 2.0);
    for (int i = 0; i < kCopies; ++i) {
        const QRectF box((i % kColumns) * (cell + m_gap), (i / kColumns) * (cell + m_gap), cell, cell);
        p.save();
        p.translate(box.center());
        // QPainter::rotate takes degrees, so -0.75 radian becomes about -43, a turn to the left.
        // The translations around it keep the turn about the cell's own centre, and save and
        // restore keep it from adding up over the copies.
        p.rotate(kTurn * 180.0 / M_PI);
        p.translate(-box.center());
        drawFitted(box);
        p.restore();
    }
}
