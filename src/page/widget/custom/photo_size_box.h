#pragma once

#include "page/widget/custom/bounded_number_box.h"

// A photo size in units of ten thousand pixels, written "500万像素", in steps
// of one megapixel. Owners keep whole megapixels: they give the box
// fromMegapixels(size) and store toMegapixels(reported).
class PhotoSizeBox final : public BoundedNumberBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoSizeBox)
public:
    static constexpr int kUnitsPerMegapixel = 100;

    PhotoSizeBox(int min, int max, QWidget *parent = nullptr);

    [[nodiscard]] static constexpr int fromMegapixels(int mp) { return mp * kUnitsPerMegapixel; }
    [[nodiscard]] static constexpr int toMegapixels(int units) { return units / kUnitsPerMegapixel; }
};
