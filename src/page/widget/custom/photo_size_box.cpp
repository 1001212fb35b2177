/*
 * Fixes the step at 100 units; `min` and `max` count units, not megapixels.
 */
#include "page/widget/custom/photo_size_box.h"

PhotoSizeBox::PhotoSizeBox(int min, int max, QWidget *parent)
    : BoundedNumberBox(min, max, kUnitsPerMegapixel, QStringLiteral("万像素"), parent)
{}
