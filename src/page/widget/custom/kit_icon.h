#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

#include <functional>

enum class IconNames;
class QPainter;

// The icon a control of the kit shows: a QIcon or QPixmap drawn in its own
// colours, or a painter that draws it in the tint the control gives (the
// control's text colour for its state: accent when selected, dimmed when
// idle). The painter form is how the icon font and the painted glyphs of
// kit_glyphs.h reach the controls.
class KitIcon
{
public:
    using Painter = std::function<void(QPainter &painter, const QRectF &box, const QColor &tint)>;

    KitIcon() = default;
    // Implicit on purpose: a QIcon, a QPixmap or a lambda goes wherever a KitIcon is asked for.
    KitIcon(QIcon icon);
    KitIcon(const QPixmap &pixmap);
    KitIcon(Painter painter);

    // An icon of the program's set, drawn wholly in the tint (its alpha too).
    static KitIcon fromFont(IconNames name);

    [[nodiscard]] bool isNull() const { return m_icon.isNull() && !m_painter; }
    // Draws the icon into `box`; QIcons ignore the tint, disabled ones grey out.
    void paint(QPainter &painter, const QRectF &box, const QColor &tint, bool enabled = true) const;

private:
    QIcon m_icon;
    Painter m_painter;
};
