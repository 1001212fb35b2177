/*
 * Fixes the step at 1 and the unit at 张, leaving only the range to the caller.
 */
#include "page/widget/custom/photo_number_box.h"

PhotoNumberBox::PhotoNumberBox(int min, int max, QWidget *parent)
    : BoundedNumberBox(min, max, 1, QStringLiteral("张"), parent)
{}
