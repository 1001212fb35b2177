#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class QVariantAnimation;

// A picture fitted whole into the view, which the wheel zooms (never below
// 0.8 of the fitted size) and a drag pans; a double click zooms to three
// times about the point clicked, or back, over 300 ms. A stand-in with the
// shape of the shared pan-and-zoom viewer, to be swapped for it.
class ToolZoomView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolZoomView)
public:
    static constexpr qreal kMinScale = 0.8;
    static constexpr qreal kMaxScale = 8.0;
    static constexpr qreal kDoubleClickScale = 3.0;
    static constexpr int kAnimationMs = 300;

    explicit ToolZoomView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    [[nodiscard]] const QImage &image() const { return m_image; }

    // The transform over the fitted picture: view point = fitted point * scale + offset.
    [[nodiscard]] qreal scale() const { return m_scale; }
    [[nodiscard]] QPointF offset() const { return m_offset; }
    [[nodiscard]] bool isZoomed() const;
    // No zoom, at once (moving to another photo).
    void resetZoom();
    // The double click's zoom about `point`, animated.
    void toggleZoomAt(QPointF point);
    // Ends a running animation at its target.
    void finishAnimation();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void animateTo(qreal scale, QPointF offset);
    [[nodiscard]] QRectF fittedRect() const;

    QImage m_image;
    qreal m_scale = 1.0;
    QPointF m_offset;
    QPointF m_dragFrom;
    QVariantAnimation *m_animation;
    qreal m_fromScale = 1.0;
    QPointF m_fromOffset;
    qreal m_toScale = 1.0;
    QPointF m_toOffset;
};
