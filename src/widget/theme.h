#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QLabel;
class QWidget;

// The program's one dark theme. Views paint from these tokens, never from
// literal colours, so a colour changes in one place.
namespace Theme {

// Colours. The accent is the brand green of every selected, active or
// highlighted state.
inline constexpr QColor accent{0x00, 0xE6, 0x4B};
inline constexpr QColor windowBg{0x10, 0x10, 0x12};
inline constexpr QColor paneBg{0x18, 0x18, 0x1A};
// Raised surfaces: input fields, then menus, tooltips and plain buttons above them.
inline constexpr QColor surface{0x1F, 0x1F, 0x22};
inline constexpr QColor surfaceRaised{0x2A, 0x2A, 0x2E};
inline constexpr QColor textPrimary{0xFF, 0xFF, 0xFF};
inline constexpr QColor textSecondary{0xFF, 0xFF, 0xFF, 0xB3}; // 70 %
inline constexpr QColor textHint{0xFF, 0xFF, 0xFF, 0x99};      // 60 %
inline constexpr QColor textMuted{0xFF, 0xFF, 0xFF, 0x80};     // 50 %
inline constexpr QColor textDisabled{0xFF, 0xFF, 0xFF, 0x61};  // 38 %
// The red of dots and count badges that call for attention (a newer release).
inline constexpr QColor attention{0xFF, 0x4D, 0x4F};
// Text drawn on the accent.
inline constexpr QColor onAccent{0x10, 0x10, 0x12};
inline constexpr QColor divider{0xFF, 0xFF, 0xFF, 0x1F}; // 12 %
// Washes laid over a surface under the pointer and while pressed.
inline constexpr QColor hoverOverlay{0xFF, 0xFF, 0xFF, 0x14};
inline constexpr QColor pressedOverlay{0xFF, 0xFF, 0xFF, 0x29};
inline constexpr QColor scrollHandle{0xFF, 0xFF, 0xFF, 0x33};
inline constexpr QColor scrollHandleHover{0xFF, 0xFF, 0xFF, 0x59};

// Navigation pane entries.
inline constexpr QColor paneItemText = textMuted;
inline constexpr QColor paneItemSelectedText = accent;
inline constexpr int kPaneItemTextPx = 14;

// Metrics.
inline constexpr int kRadius = 4;
inline constexpr int kBorderWidth = 1;
inline constexpr int kBodyTextPx = 14;
inline constexpr int kScrollBarWidth = 8;

// The face every text of the program asks for by name: it renders Chinese
// alike in every locale, whatever the locale's fallback for Han would pick.
inline constexpr char kFontFace[] = "Noto Sans CJK SC";

// The program's font at a pixel size.
[[nodiscard]] QFont font(int pixelSize = kBodyTextPx, QFont::Weight weight = QFont::Normal);
[[nodiscard]] QPalette palette();
// The small base sheet: buttons, line edits, drop-downs, scroll bars, tooltips, menus.
[[nodiscard]] QString baseStyleSheet();
// A colour as a style-sheet value ("rgba(255, 255, 255, 128)").
[[nodiscard]] QString css(const QColor &c);
// A wash laid over a colour, as the one colour it paints (with the base's
// alpha): what a style sheet or a single fill can take in place of two.
[[nodiscard]] QColor over(const QColor &base, const QColor &wash);

// How a label looks. Fields in this order, so callers name only what differs:
// Theme::label(text, {.px = 12, .color = Theme::textMuted, .wrap = true}).
struct LabelStyle
{
    int px = kBodyTextPx;
    QColor color = textPrimary;
    QFont::Weight weight = QFont::Normal;
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// The one way to make a styled label: plain text (never read as markup, so a
// client's or visitor's text shows as typed; any other label left at
// Qt::AutoText is made plain when polished, by the application) in the
// program's font, on no background of its own. A label of the program's own
// markup sets Qt::RichText and escapes the outside text it holds. Add a wrapping label to its layout without an
// alignment (align its text instead): the layout then gives it the height of
// all its lines at the width it really gets.
[[nodiscard]] QLabel *label(const QString &text, const LabelStyle &style = {}, QWidget *parent = nullptr);

// Installs the font family, palette, font and base sheet on the application,
// and starts reading the machine's fonts on a thread of their own.
void apply(QApplication &app);

} // namespace Theme
