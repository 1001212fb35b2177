#pragma once

#include "page/widget/custom/kit_icon.h"

#include <QAbstractButton>

// A button that is only text (a link), optionally with a small icon before
// it: in the accent, white at 70 % (Plain) or at 50 % (Muted); Plain and
// Muted brighten to white under the pointer, the accent lightens. The
// underline shows never, under the pointer, or always. Reports clicked().
class TextButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextButton)
public:
    enum class Tone
    {
        Accent,
        Plain,
        Muted
    };
    enum class Underline
    {
        Never,
        OnHover,
        Always
    };

    explicit TextButton(const QString &text, Tone tone = Tone::Accent, QWidget *parent = nullptr);

    void setTone(Tone tone);
    void setUnderline(Underline underline);
    void setPixelSize(int px);
    void setKitIcon(KitIcon icon, int px = 14);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QColor currentColor() const;

    Tone m_tone;
    Underline m_underline = Underline::Never;
    KitIcon m_icon;
    int m_iconPx = 14;
};
