#pragma once

#include <QColor>
#include <QComboBox>

// The program's one drop-down: a field in the look of the line edits beside
// it, the current text cut with an ellipsis, a chevron at its right end and
// its list on the raised surface. Every drop-down of the program is one.
class DropDown : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropDown)
public:
    explicit DropDown(QWidget *parent = nullptr);

    // The field's fill and frame, for a form whose text boxes are drawn
    // otherwise (a transparent frame draws none).
    void setFieldColors(const QColor &fill, const QColor &frame);

    // The place of the chevron (this widget's coordinates).
    [[nodiscard]] QRectF chevronRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_frame{Qt::transparent};
};
