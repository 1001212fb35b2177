#pragma once

#include "page/widget/custom/bounded_number_box.h"

// An integer setting in steps of 1 between `min` and `max`, written with an
// optional unit right after the number ("45°", "120%", "37").
class MyNumberBox final : public BoundedNumberBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyNumberBox)
public:
    MyNumberBox(int min, int max, const QString &suffix = {}, QWidget *parent = nullptr);
};
