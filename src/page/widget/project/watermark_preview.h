#pragma once

#include "imaging/remote_picture.h"

#include <QWidget>

// The preview of a watermark over a photo cell: the mark alone in a 90 x 90
// box for the centred layout (type 1), or, for the tiled layout, ten copies
// in a grid of four columns, each turned by -0.75 radian, the grid enlarged
// 1.5 times and cut at the box. A background picture and a dark veil sit
// under the mark when given; the mark is drawn at `opacity` percent.
class WatermarkPreview final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkPreview)
public:
    static constexpr int kSide = 120;
    static constexpr int kCentredBox = 90;
    static constexpr int kCopies = 10;
    static constexpr int kColumns = 4;
    static constexpr qreal kTurn = -0.75;
    static constexpr qreal kGridScale = 1.5;
    static constexpr int kThumbWidth = 200;

    explicit WatermarkPreview(QWidget *parent = nullptr);

    // The mark: a local file when one was chosen, else an address, requested
    // as a thumbnail 200 px wide.
    void setMark(const QString &localFile, const QString &address);
    void setType(int type);
    void setOpacity(int percent);
    void setGap(int gap)
    {
        m_gap = gap;
        update();
    }
    void setBackground(const QString &address);

    // How many copies of the mark a type shows.
    [[nodiscard]] static int copiesFor(int type) { return type == 1 ? 1 : kCopies; }
    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] QString markSource() const { return m_markSource; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_markSource;
    QString m_backgroundSource;
    RemotePicture m_mark{this};
    RemotePicture m_background{this};
    int m_type = 1;
    int m_opacity = 100;
    int m_gap = 4;
};
