/*
 * Two small progress widgets that paint themselves from a few plain members. The ring drives its
 * own animation while it is shown; the bar moves only when its owner calls setValue().
 */
#pragma once

#include <QWidget>

class QVariantAnimation;

// The indeterminate progress ring: an arc chasing round a circle.
class ProgressRing final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressRing)
public:
    explicit ProgressRing(QWidget *parent = nullptr, int diameter = 32, qreal strokeWidth = 4.5);

    void setColor(const QColor &color);
    [[nodiscard]] QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    qreal m_stroke;
    QColor m_color;
    // Position in the animation's cycle, 0 to 1; sets both the start and the length of the arc.
    qreal m_phase = 0;
    // A child of the ring, deleted with it.
    QVariantAnimation *m_animation;
};

// A determinate progress bar, 0 to 1, or indeterminate while the value is negative.
class ProgressBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressBar)
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    void setValue(qreal fraction);
    [[nodiscard]] qreal value() const { return m_value; }
    void setColor(const QColor &color);
    [[nodiscard]] QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Kept as given and clamped only in painting, so value() can return more than 1.
    qreal m_value = 0;
    QColor m_color;
};
