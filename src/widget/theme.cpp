/*
 * Turns the theme's colour and size tokens into what Qt consumes: a palette, a font, a style sheet
 * and ready-styled labels. apply() installs them on the application once it exists, after starting
 * a thread that reads the font database in the background. css() and over() are the shared
 * helpers: the first writes a colour as style-sheet text, the second flattens a translucent wash
 * into one colour. The font-reading thread is the one piece of mutable state here, and it is
 * joined when the application goes down.
 */
#include "widget/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QStyleFactory>
#include <QThread>

namespace Theme {

namespace {

// The handle's corner radius is half the bar's width (8 / 2 = 4), which gives it fully round ends.
// The arrow buttons are shrunk to nothing, so the handle has the whole length to travel.
QString scrollBarSheet()
{
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
                          "QScrollBar:horizontal { background: transparent; height: %1px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 32px; }"
                          "QScrollBar::handle:horizontal { background: %2; border-radius: %3px; min-width: 32px; }"
                          "QScrollBar::handle:hover { background: %4; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; "
                          "background: none; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(kScrollBarWidth)
        .arg(css(scrollHandle))
        .arg(kScrollBarWidth / 2)
        .arg(css(scrollHandleHover));
}

// Set from the first readFontsMeanwhile() until the post routine has joined and deleted the
// thread; non-null means a read was already started.
QThread *g_fontReader = nullptr;

// Reads the font database (fontconfig's configuration and caches, the list of
// installed faces: a quarter of a start's work) on a thread of its own while
// the window is built. Qt reads it under its own lock, so the first text the
// window measures waits for this read rather than reading it again. Done
// before the application goes, which happens after its post routines.
void readFontsMeanwhile()
{
    // A second apply() must not overwrite the pointer, or the first thread could no longer be
    // joined.
    if (g_fontReader)
        return;
    // The list itself is dropped: the call is made for its side effect of filling Qt's font
    // database.
    g_fontReader = QThread::create([] { (void)QFontDatabase::families(); });
    g_fontReader->start();
    // Runs while the application object is being destroyed. The wait has to come before the
    // delete, because destroying a QThread that is still running aborts the program.
    qAddPostRoutine([] {
        g_fontReader->wait();
        delete g_fontReader;
        g_fontReader = nullptr;
    });
}

} // namespace

QFont font(int pixelSize, QFont::Weight weight)
{
    // The face by name, not a substitute name standing for it: that spares
    // the toolkit a failed look-up and a list of fallbacks for each size and
    // script (about 6 M instructions a start).
    QFont f(QString::fromLatin1(kFontFace));
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// Blends each channel as base * (1 - a) + wash * a and rounds it. hoverOverlay (white, alpha 20 of
// 255) over surfaceRaised (42, 42, 46) gives 38.7 + 20 = 59 for red and green and 42.4 + 20 = 62
// for blue.
QColor over(const QColor &base, const QColor &wash)
{
    const double a = wash.alphaF();
    auto mix = [a](int b, int w) { return qRound(b * (1.0 - a) + w * a); };
    return QColor(mix(base.red(), wash.red()), mix(base.green(), wash.green()), mix(base.blue(), wash.blue()),
                  base.alpha());
}

// Alpha is written as an integer from 0 to 255, the form Qt's style sheets take, not as the
// fraction web CSS uses: divider becomes "rgba(255, 255, 255, 31)".
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The label belongs to `parent`; without one, the caller must place it in a layout or delete it.
QLabel *label(const QString &text, const LabelStyle &style, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // Set before the text, so that the text is never examined for markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font(style.px, style.weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(style.color)));
    l->setAlignment(style.align);
    l->setWordWrap(style.wrap);
    return l;
}

// A colour set without a group goes to the active, inactive and disabled groups alike. The
// disabled overrides therefore come last; set earlier, they would be overwritten.
QPalette palette()
{
    QPalette p;
    p.setColor(QPalette::Window, windowBg);
    p.setColor(QPalette::WindowText, textPrimary);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, paneBg);
    p.setColor(QPalette::Text, textPrimary);
    p.setColor(QPalette::PlaceholderText, textHint);
    p.setColor(QPalette::Button, surfaceRaised);
    p.setColor(QPalette::ButtonText, textPrimary);
    p.setColor(QPalette::BrightText, accent);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, onAccent);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::LinkVisited, accent);
    p.setColor(QPalette::ToolTipBase, surfaceRaised);
    p.setColor(QPalette::ToolTipText, textPrimary);
    // Flattened to an opaque colour, as a bevel drawn with a translucent one would vary with what
    // lies under it.
    p.setColor(QPalette::Light, over(surfaceRaised, hoverOverlay));
    p.setColor(QPalette::Midlight, surfaceRaised);
    p.setColor(QPalette::Mid, surface);
    p.setColor(QPalette::Dark, paneBg);
    p.setColor(QPalette::Shadow, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, textDisabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, surfaceRaised);
    return p;
}

// Each part is a template whose arg() calls fill the lowest place number still left, so their
// order must follow the numbering: inserting a place means renumbering those after it. A number
// used twice, such as a menu's %4 for border and separator, is filled by one argument.
QString baseStyleSheet()
{
    // Order matters between rules of equal weight, where the later one wins: the tool button's
    // transparent background must follow the shared rule, and pressed must follow hover, since a
    // pressed button is usually hovered too.
    const QString buttons =
        QStringLiteral("QPushButton, QToolButton { border: %1px solid transparent; border-radius: %2px; "
                       "background-color: %3; color: %4; padding: 4px 12px; }"
                       "QToolButton { background-color: transparent; padding: 2px; }"
                       "QPushButton:hover, QToolButton:hover { background-color: %5; }"
                       "QPushButton:pressed, QToolButton:pressed { background-color: %6; }"
                       "QPushButton:disabled, QToolButton:disabled { color: %7; }")
            .arg(kBorderWidth)
            .arg(kRadius)
            .arg(css(surfaceRaised), css(textPrimary), css(over(surfaceRaised, hoverOverlay)),
                 css(over(surfaceRaised, pressedOverlay)), css(textDisabled));
    // The border is there but transparent until focus colours it, so the text does not shift by a
    // pixel when the field gains focus.
    const QString lineEdits =
        QStringLiteral("QLineEdit { background-color: %1; color: %2; border: %3px solid transparent; "
                       "border-radius: %4px; padding: 0 8px; selection-background-color: %5; selection-color: %6; }"
                       "QLineEdit:focus { border-color: %5; }"
                       "QLineEdit:disabled { color: %7; }")
            .arg(css(surface), css(textPrimary))
            .arg(kBorderWidth)
            .arg(kRadius)
            .arg(css(accent), css(onAccent), css(textDisabled));
    const QString toolTips = QStringLiteral("QToolTip { background-color: %1; color: %2; border: %3px solid %4; "
                                            "border-radius: %5px; padding: 4px 8px; }")
                                 .arg(css(surfaceRaised), css(textPrimary))
                                 .arg(kBorderWidth)
                                 .arg(css(divider))
                                 .arg(kRadius);
    const QString menus = QStringLiteral("QMenu { background-color: %1; color: %2; border: %3px solid %4; "
                                         "border-radius: %5px; padding: 4px 0; }"
                                         "QMenu::item { padding: 6px 24px; background: transparent; }"
                                         "QMenu::item:selected { background-color: %6; color: %7; }"
                                         "QMenu::item:disabled { color: %8; }"
                                         "QMenu::separator { height: 1px; background: %4; margin: 4px 0; }")
                              .arg(css(surfaceRaised), css(textPrimary))
                              .arg(kBorderWidth)
                              .arg(css(divider))
                              .arg(kRadius)
                              .arg(css(over(surfaceRaised, hoverOverlay)), css(accent), css(textDisabled));
    // Drop-downs look like the line edits beside them, with the program's own
    // arrow, and open a list styled as the menus are.
    const QString comboBoxes =
        QStringLiteral("QComboBox { background-color: %1; color: %2; border: %3px solid transparent; "
                       "border-radius: %4px; padding: 0 8px; }"
                       "QComboBox:hover { border-color: %5; }"
                       "QComboBox:focus, QComboBox:on { border-color: %6; }"
                       "QComboBox:disabled { color: %7; }"
                       "QComboBox::drop-down { border: none; width: 24px; }"
                       "QComboBox::down-arrow { image: url(:/iconfont/xiala.svg); width: 10px; height: 10px; }"
                       "QComboBox QAbstractItemView { background-color: %8; color: %2; border: %3px solid %5; "
                       "outline: 0; padding: 4px 0; selection-background-color: %9; selection-color: %6; }")
            .arg(css(surface), css(textPrimary))
            .arg(kBorderWidth)
            .arg(kRadius)
            .arg(css(divider), css(accent), css(textDisabled), css(surfaceRaised),
                 css(over(surfaceRaised, hoverOverlay)));
    return buttons + lineEdits + toolTips + menus + comboBoxes + scrollBarSheet();
}

// Needs a constructed application, since the font database does. The font read starts first so
// that it overlaps with the rest of the setup.
void apply(QApplication &app)
{
    readFontsMeanwhile();
    // Fusion follows the palette everywhere, so the dark colours hold on every platform.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    // The palette covers what the sheet has no rule for; where both apply, the sheet's colours
    // win.
    app.setPalette(palette());
    app.setFont(font());
    app.setStyleSheet(baseStyleSheet());
}

} // namespace Theme
