#pragma once

#include "iconfont/icon_names.h"

#include <QWidget>

// A wide piece of the icon set (the product's wordmarks) at a given height,
// as wide as its art's proportions make it: the square of IconFont would
// shrink a wordmark to a sliver. `LeadingSquare` shows only the square at the
// art's left end (the app icon of the full logo, without its lettering).
class BrandMark final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandMark)
public:
    enum class Part
    {
        Whole,
        LeadingSquare
    };

    BrandMark(IconNames name, int height, Part part = Part::Whole, QWidget *parent = nullptr);

    [[nodiscard]] IconNames name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconNames m_name;
    int m_artWidth; // the whole art's width at this height
};
