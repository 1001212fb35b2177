#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QMargins>

#include <functional>

// The closed field of the date, month and time pickers: a one-line button 32
// high with the picker decoration (hover and pressed washes, a focus border).
// A press asks the subclass to open its pop-up. The field keeps the owner's
// change action, which hears the date chosen in the pop-up on accept.
class PickerField : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerField)
public:
    static constexpr int kHeight = 32;
    static constexpr int kTextPx = 12;

    using ChangeAction = std::function<void(const QDateTime &)>;

    void setOnChanged(ChangeAction onChanged) { m_onChanged = std::move(onChanged); }

    // The press: opens the pop-up over the field.
    virtual void openPopup() = 0;

protected:
    explicit PickerField(QWidget *parent = nullptr);

    // Draws the field's content inside the decoration.
    virtual void paintContent(QPainter &p, const QRect &box) = 0;

    void paintEvent(QPaintEvent *event) override;

    // The pop-up's accept action: hands the chosen date to the change action
    // the owner holds at that moment, and nothing once the field is gone.
    [[nodiscard]] ChangeAction changeReporter();

private:
    ChangeAction m_onChanged;
};
