#pragma once

#include <QSlider>

// A horizontal slider in the theme: a thin track, filled with the accent up
// to the value, and a round thumb with an accent centre that grows under the
// pointer. A press anywhere on the track jumps there and drags from there.
// It is a QSlider: valueChanged while dragging, sliderReleased at the end.
class Slider final : public QSlider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Slider)
public:
    static constexpr int kThumb = 20;
    static constexpr int kTrack = 4;

    explicit Slider(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
    [[nodiscard]] int valueAt(qreal x) const;
};
