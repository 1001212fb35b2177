#pragma once

#include "page/widget/custom/kit_icon.h"

#include <QAbstractButton>

class Badge;

// A square (by default) button that shows an icon, with a hover wash and a
// pressed wash, and optionally a small red dot at its top-right corner.
// The icon's tint is white at 70 % and full white under the pointer unless
// told otherwise. It reports clicked() like any button.
class IconButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconButton)
public:
    explicit IconButton(KitIcon icon, int iconPx = 16, QWidget *parent = nullptr);

    void setKitIcon(KitIcon icon);
    void setIconPx(int px);
    void setTint(const QColor &normal, const QColor &hovered);
    // The wash under the pointer; transparent for none.
    void setHoverFill(const QColor &fill);
    // The attention dot at the top-right corner.
    void setDot(bool shown);
    [[nodiscard]] bool hasDot() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitIcon m_icon;
    int m_iconPx;
    QColor m_tint;
    QColor m_tintHovered;
    QColor m_hoverFill;
    Badge *m_dot = nullptr;
};
