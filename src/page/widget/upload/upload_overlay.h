#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class UploadController;

// The task-centre tab at the right edge of the signed-in window, above every
// page: a green badge above it counts the photos still on their way and a red
// one beside it the photos that failed ("失败 2"), so that a failure never
// reads as an upload still going; a click opens the task centre (one at a time), it can be
// dragged up and down the edge, and a badge flies to its place from the
// middle of the window whenever a batch joins the queue. The widget is the
// tab's area with the badge's room above the tab; the flying badge is a sibling.
class UploadOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadOverlay)
public:
    static constexpr int kBadgeHeight = 20;
    static constexpr int kBadgeGap = 4; // between the badge and the tab
    static constexpr int kAreaWidth = 120;
    static constexpr int kBadgeSpacing = 4; // between the two badges
    static constexpr int kTabWidth = 40;
    static constexpr int kTabHeight = 100;
    static constexpr int kTabTop = kBadgeHeight + kBadgeGap;
    static constexpr int kAreaHeight = kTabTop + kTabHeight;
    static constexpr int kRightGap = 2;
    static constexpr int kTopReserve = 144;
    static constexpr int kFlyMs = 300;

    // Follows `queue`, the window's upload queue.
    explicit UploadOverlay(UploadController *queue, QWidget *parent = nullptr);
    ~UploadOverlay() override;

    // Distance of the area from the window's bottom edge.
    [[nodiscard]] qreal bottom() const { return m_bottom; }
    // Moves the tab by a vertical pointer movement (down is positive); a
    // position below the window's bottom or within 144 of its top is refused.
    void dragBy(qreal dy);
    [[nodiscard]] bool isAnimating() const { return m_animating; }
    [[nodiscard]] bool showsBadge() const;       // the tab's own badge of photos on their way is drawn now
    [[nodiscard]] QRect badgeRect() const;       // where it is drawn, in the area: wholly above the tab
    [[nodiscard]] bool showsFailedBadge() const; // the badge of the failed photos is drawn now
    [[nodiscard]] QRect failedBadgeRect() const; // after the other, the two centred above the tab
    [[nodiscard]] static QRect tabRect();
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    [[nodiscard]] QWidget *flyingBadge() const { return m_flying; }
    [[nodiscard]] int count() const;       // photos on their way
    [[nodiscard]] int failedCount() const; // photos that failed

    // The fly-in: a badge from the window's centre into the tab.
    void playAnimation();

    // The width of a badge showing `count`: a circle up to 9, a pill beyond.
    static int badgeWidth(int count, const QFontMetrics &metrics);
    static void paintBadge(QPainter &painter, const QRectF &box, int count);
    // The failed photos' badge: "失败" and their count on red.
    [[nodiscard]] static QString failedText(int count);
    static int failedBadgeWidth(int count, const QFontMetrics &metrics);
    static void paintFailedBadge(QPainter &painter, const QRectF &box, int count);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void place();
    void fitMask();
    void openTaskCentre();
    // The left edge of the badges shown together, centred over the tab
    // within the area, and the width of the one on their way (0 when not shown).
    [[nodiscard]] int badgesLeft() const;
    [[nodiscard]] QSize windowSize() const;

    QPointer<UploadController> m_queue;
    qreal m_bottom = 100;
    bool m_animating = false;
    bool m_showBadge = false;
    QVariantAnimation *m_animation;
    QPointer<QWidget> m_flying; // a sibling: the window may delete it first
    std::optional<qreal> m_pressY;
    qreal m_lastY = 0;
    bool m_dragged = false;
};
