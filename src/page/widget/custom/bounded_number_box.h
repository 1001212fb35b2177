#pragma once

#include "page/widget/custom/number_step_box.h"

// A number box that steps from the owner's value and stops at the bound it
// moves toward: up never passes `max`, down never passes `min`. Every press is
// reported, also one at a bound that gives the bound again.
class BoundedNumberBox : public NumberStepBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoundedNumberBox)
public:
    [[nodiscard]] int minimum() const { return m_min; }
    [[nodiscard]] int maximum() const { return m_max; }
    [[nodiscard]] int step() const { return m_step; }

protected:
    BoundedNumberBox(int min, int max, int step, QString unit, QWidget *parent);

    QString textFor(int n) const override;
    std::optional<int> next(bool upward) const override;

private:
    int m_min;
    int m_max;
    int m_step;
    QString m_unit;
};
