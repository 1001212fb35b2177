#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>

class Timer;

// A picture shown whole in the view, which the user zooms and pans.
//
// Layout: the picture is fitted into the view and centred ("content"
// coordinates are the view's own at no zoom; imageRect() is where the picture
// sits there). Zooming and panning never change that layout: a view
// transform maps content to the screen on top of it, so whatever an owner lays
// out against imageRect() keeps its size at any zoom.
//
// Input: the wheel zooms about the pointer, dragging with the left button
// pans, a double click zooms in about the clicked point (or, when zoomed, back
// to no zoom), animated. zoomIn(), zoomOut() and fit() serve buttons.
// Panning keeps part of the picture in view; the zoom stays within its range.
//
// Painting over the picture: give a function (setOverlayPainter) or override
// paintOverlay(); either is called with the painter already in content
// coordinates, after the picture. Subclasses that take some presses for
// themselves (a draggable mark) override the mouse handlers and pass the rest
// on to these.
//
// Animations run on the program's Clock, so tests move them on by hand.
class ZoomImageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZoomImageView)
public:
    enum class Fit
    {
        Contain,         // as large as fits
        ContainNoUpscale // as large as fits, but never above the picture's natural size
    };
    using OverlayPainter = std::function<void(QPainter &painter, const QRectF &imageRect)>;

    static constexpr qreal kDefaultMinZoom = 0.1;
    static constexpr qreal kDefaultMaxZoom = 10;
    static constexpr qreal kDefaultZoomStep = 1.25; // per button press and per wheel notch
    static constexpr qreal kDefaultDoubleClickZoom = 3;
    static constexpr int kDefaultAnimationMs = 300;
    static constexpr int kKeepVisible = 48; // px of the picture panning always leaves in view

    explicit ZoomImageView(QWidget *parent = nullptr);
    ~ZoomImageView() override;

    // The picture; `naturalSize` is the size it stands for (the picture may
    // be a smaller decode of it), its own size when empty. The zoom and pan
    // stay as they are: call fit() to start over.
    //
    // At no zoom a picture of its box's size (the box of fitRect() times the
    // device ratio, give or take a pixel) is drawn as it is. For any other
    // size the view draws it scaled while it smooths a copy down to the box
    // on the imaging pool, never on the UI loop: an owner that decodes at the
    // size shown saves even that.
    void setImage(const QImage &image, QSize naturalSize = {});
    // A copy of the picture already at its box's size, for no zoom, when the
    // picture itself is larger (a detail for zooming in). Call it after setImage().
    void setFittedImage(const QImage &fitted);
    // What is drawn at no zoom for the box as it is now is ready to draw
    // unscaled (the picture or its fitted copy has the box's size).
    [[nodiscard]] bool isFittedToBox() const;
    // Where a picture standing for `naturalSize` sits in a view of `viewSize`.
    [[nodiscard]] static QRectF fitRect(QSize viewSize, QSize naturalSize, Fit fit);
    void clearImage();
    [[nodiscard]] const QImage &image() const { return m_image; }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

    void setFit(Fit fit);
    [[nodiscard]] Fit fitMode() const { return m_fit; }
    // Where the picture sits at no zoom, in content coordinates; empty without one.
    [[nodiscard]] QRectF imageRect() const;

    [[nodiscard]] QTransform viewTransform() const { return m_transform; }
    // Sets the transform (kept within the zoom range and in view) at once.
    void setViewTransform(const QTransform &transform);
    [[nodiscard]] qreal zoom() const { return m_transform.m11(); }
    [[nodiscard]] bool isZoomed() const { return !m_transform.isIdentity(); }
    [[nodiscard]] QPointF mapToContent(QPointF viewPos) const;
    [[nodiscard]] QPointF mapFromContent(QPointF contentPos) const;

    void setZoomRange(qreal minimum, qreal maximum);
    [[nodiscard]] qreal minimumZoom() const { return m_minZoom; }
    [[nodiscard]] qreal maximumZoom() const { return m_maxZoom; }
    void setZoomStep(qreal factor);
    // The zoom a double click goes to; 0 turns double clicks off.
    void setDoubleClickZoom(qreal factor) { m_doubleClickZoom = factor; }
    // 0: transforms change at once.
    void setAnimationDuration(int ms) { m_animationMs = ms; }
    [[nodiscard]] bool isAnimating() const;

    // When above 0, each wheel event multiplies the zoom by e^(delta / divisor)
    // (delta in eighths of a degree, 120 a notch) instead of the zoom step.
    void setWheelDivisor(qreal divisor) { m_wheelDivisor = divisor; }
    // Animates to `target` without holding it within the zoom range (buttons
    // that step by whole units from wherever the zoom stands); the next zoom
    // by wheel, click or call is held within the range again.
    void animateToUnbounded(const QTransform &target);

    void setOverlayPainter(OverlayPainter painter);
    void setBackground(const QColor &color);

public slots:
    // Multiplies the zoom by `factor` about `viewAnchor` (a point of the view
    // that stays where it is), at once.
    void zoomBy(qreal factor, QPointF viewAnchor);
    // One step about the view's centre, animated.
    void zoomIn();
    void zoomOut();
    // Back to no zoom, animated.
    void fit();
    // Moves to `target` over the animation duration with an ease-out curve.
    void animateTo(const QTransform &target);

signals:
    void transformChanged();
    // The picture was laid out anew (another picture, a resize).
    void imageRectChanged();

protected:
    virtual void paintOverlay(QPainter &painter, const QRectF &imageRect);
    // A drag is moving the picture.
    [[nodiscard]] bool isPanning() const { return m_panning; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QTransform bounded(QTransform t) const;
    void apply(const QTransform &t);
    void stopAnimation();
    void step();
    void stepZoom(qreal factor);
    [[nodiscard]] QSize boxPx() const;
    [[nodiscard]] const QImage *fittedToBox() const;
    static QCoro::Task<> fitOffLoop(QPointer<ZoomImageView> self, QImage image, QSize box, quint64 generation);

    QImage m_image;
    QImage m_fitted;          // the picture at its box's size, for no zoom
    QSize m_fitting;          // the box a copy is being smoothed for
    quint64 m_generation = 0; // counts pictures
    QSize m_naturalSize;
    Fit m_fit = Fit::Contain;
    QTransform m_transform;
    qreal m_minZoom = kDefaultMinZoom;
    qreal m_maxZoom = kDefaultMaxZoom;
    qreal m_zoomStep = kDefaultZoomStep;
    qreal m_doubleClickZoom = kDefaultDoubleClickZoom;
    int m_animationMs = kDefaultAnimationMs;
    OverlayPainter m_overlay;
    qreal m_wheelDivisor = 0;
    bool m_unbounded = false;
    QColor m_background = Qt::transparent;

    bool m_panning = false;
    QPointF m_lastPan;

    Timer *m_tick = nullptr;
    QTransform m_from;
    QTransform m_to;
    qint64 m_animationStart = 0;
};
