#include "page/widget/custom/bounded_number_box.h"

namespace {
constexpr int kTextPx = 12;
}

BoundedNumberBox::BoundedNumberBox(int min, int max, int step, QString unit, QWidget *parent)
    : NumberStepBox(parent)
    , m_min(min)
    , m_max(max)
    , m_step(step)
    , m_unit(std::move(unit))
{
    setTextPixelSize(kTextPx);
    setValue(min);
}

QString BoundedNumberBox::textFor(int n) const
{
    return QString::number(n) + m_unit;
}

std::optional<int> BoundedNumberBox::next(bool upward) const
{
    // Only the bound ahead applies: a value the owner left outside the range
    // moves one step back toward it. Wide arithmetic, so no step overflows.
    if (upward) {
        const qint64 n = qint64(value()) + m_step;
        return n > m_max ? m_max : int(n);
    }
    const qint64 n = qint64(value()) - m_step;
    return n < m_min ? m_min : int(n);
}
