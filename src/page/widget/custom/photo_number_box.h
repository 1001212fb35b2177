#pragma once

#include "page/widget/custom/bounded_number_box.h"

// A count of photos in steps of 1 between `min` and `max`, written "5张".
class PhotoNumberBox final : public BoundedNumberBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoNumberBox)
public:
    PhotoNumberBox(int min, int max, QWidget *parent = nullptr);
};
