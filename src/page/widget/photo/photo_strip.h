#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class PhotoThumbs;
class Timer;

// A horizontal strip of square thumbnails (55 × 55, 10 apart) with the
// current one framed in white, painted (no widget per photo) and decoded at
// the size shown. A tap chooses a thumbnail; the wheel scrolls the strip.
class PhotoStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoStrip)
public:
    static constexpr int kThumb = 55;
    static constexpr int kGap = 10;
    static constexpr int kMaxWidth = 700;
    static constexpr int kHeight = 70;
    static constexpr int kScrollMs = 300;

    explicit PhotoStrip(QWidget *parent = nullptr);

    // Thumbnail addresses, in order.
    void setSources(QStringList sources);
    void setCurrent(int index);
    [[nodiscard]] int current() const { return m_current; }
    // Brings `index` to the start of the strip, as far as it can scroll;
    // animated: linearly over 300 ms on the program's clock.
    void scrollTo(int index, bool animated = false);
    // Where the strip is going (its offset once an animation ends).
    [[nodiscard]] int targetOffset() const { return m_to; }
    [[nodiscard]] int offset() const { return m_offset; }
    [[nodiscard]] int indexAt(const QPoint &pos) const;
    [[nodiscard]] QRect thumbRect(int index) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] PhotoThumbs *thumbs() const { return m_thumbs; }

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    [[nodiscard]] int maxOffset() const;
    void step();

    QStringList m_sources;
    int m_current = 0;
    int m_offset = 0;
    int m_from = 0;
    int m_to = 0;
    qint64 m_animationStart = 0;
    Timer *m_animation;
    PhotoThumbs *m_thumbs;
};
