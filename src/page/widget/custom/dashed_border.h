#pragma once

#include <QWidget>

// Paints a dashed rounded border around its one child (a drop zone, an
// empty slot). The child fills the inside, `padding` px from the border.
class DashedBorder final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashedBorder)
public:
    explicit DashedBorder(QWidget *child = nullptr, QWidget *parent = nullptr);

    // Replaces the child (the old one is deleted).
    void setChild(QWidget *child);
    [[nodiscard]] QWidget *child() const { return m_child; }
    void setColor(const QColor &color);
    void setRadius(qreal radius);
    void setBorderWidth(qreal width);
    // Dash and gap lengths in px.
    void setDash(qreal dash, qreal gap);
    void setPadding(int padding);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child = nullptr;
    QColor m_color;
    qreal m_radius;
    qreal m_width = 1;
    qreal m_dash = 4;
    qreal m_gap = 3;
};
