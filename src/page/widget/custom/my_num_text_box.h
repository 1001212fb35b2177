#pragma once

#include "page/widget/custom/number_step_box.h"

// An integer in steps of 1 that steps from the number it shows, so presses
// made before the owner gives the value back add up. A press at a bound does
// nothing and reports nothing. Bounds 0 and 100 unless given.
class MyNumTextBox final : public NumberStepBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyNumTextBox)
public:
    static constexpr int kDefaultMin = 0;
    static constexpr int kDefaultMax = 100;

    explicit MyNumTextBox(int min = kDefaultMin, int max = kDefaultMax, QWidget *parent = nullptr);

    [[nodiscard]] int minimum() const { return m_min; }
    [[nodiscard]] int maximum() const { return m_max; }

protected:
    QString textFor(int n) const override;
    std::optional<int> next(bool upward) const override;

private:
    int m_min;
    int m_max;
};
