#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QAbstractButton;

// A one-line, read-only number box with an up and a down button at its right
// end. It keeps no number of its own: the owner gives the value (setValue) and
// a change action, each press shows the new number and hands it to that
// action, and the owner decides whether to give it back. Without an action the
// box is disabled and its buttons do nothing.
class NumberStepBox : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberStepBox)
public:
    using ChangeAction = std::function<void(int)>;

    // Shows `value` as this box writes it, replacing whatever a press showed.
    void setValue(int value);
    [[nodiscard]] int value() const { return m_value; }
    void setOnChanged(ChangeAction onChanged);
    [[nodiscard]] bool hasOnChanged() const { return static_cast<bool>(m_onChanged); }
    // The text the box shows.
    [[nodiscard]] QString text() const;

public slots:
    void up();
    void down();

protected:
    explicit NumberStepBox(QWidget *parent);

    // The number written as this box shows it.
    [[nodiscard]] virtual QString textFor(int n) const = 0;
    // The number a press moves to, or nothing when the press does nothing.
    [[nodiscard]] virtual std::optional<int> next(bool upward) const = 0;
    void setTextPixelSize(int px);

    void paintEvent(QPaintEvent *event) override;

private:
    void press(bool upward);

    QLineEdit *m_edit = nullptr;
    QAbstractButton *m_up = nullptr;
    QAbstractButton *m_down = nullptr;
    ChangeAction m_onChanged;
    int m_value = 0;
};
