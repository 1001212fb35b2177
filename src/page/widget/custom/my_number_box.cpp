/*
 * An integer box that fixes its base's step at 1.
 */
#include "page/widget/custom/my_number_box.h"

MyNumberBox::MyNumberBox(int min, int max, const QString &suffix, QWidget *parent)
    : BoundedNumberBox(min, max, 1, suffix, parent)
{}
