#pragma once

#include <QAbstractButton>
#include <QMargins>

// The closed field of the date, month and time pickers: a one-line button 32
// high with the picker decoration (hover and pressed washes, a focus border).
// A press asks the subclass to open its pop-up.
class PickerField : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerField)
public:
    static constexpr int kHeight = 32;
    static constexpr int kTextPx = 12;

    // The press: opens the pop-up over the field.
    virtual void openPopup() = 0;

protected:
    explicit PickerField(QWidget *parent = nullptr);

    // Draws the field's content inside the decoration.
    virtual void paintContent(QPainter &p, const QRect &box) = 0;

    void paintEvent(QPaintEvent *event) override;
};
