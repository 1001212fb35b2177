#include "page/widget/custom/my_num_text_box.h"

MyNumTextBox::MyNumTextBox(int min, int max, QWidget *parent)
    : NumberStepBox(parent)
    , m_min(min)
    , m_max(max)
{
    setValue(min);
}

QString MyNumTextBox::textFor(int n) const
{
    return QString::number(n);
}

std::optional<int> MyNumTextBox::next(bool upward) const
{
    // The box only ever shows numbers it wrote; the owner's value stands in
    // should the text ever fail to read.
    bool ok = false;
    int shown = text().toInt(&ok);
    if (!ok)
        shown = value();
    if (upward)
        return shown >= m_max ? std::nullopt : std::optional<int>(shown + 1);
    return shown <= m_min ? std::nullopt : std::optional<int>(shown - 1);
}
