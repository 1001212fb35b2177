#pragma once

#include "page/widget/custom/kit_icon.h"

#include <QAbstractButton>

// The plain buttons of a pane's header: an icon and a text on the raised
// surface, brighter under the pointer. With a trailing chevron it is the
// face of a drop-down.
class HeaderButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderButton)
public:
    static constexpr int kHeight = 32;

    HeaderButton(KitIcon icon, const QString &text, QWidget *parent = nullptr);

    void setTrailing(KitIcon icon)
    {
        m_trailing = std::move(icon);
        updateGeometry();
    }

    [[nodiscard]] QSize sizeHint() const override;

    // Paints `button`'s face: the raised surface with its border, lighter
    // under the pointer and more so pressed. The tint of what goes on it.
    static QColor paintFace(QPainter &p, const QAbstractButton &button);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitIcon m_icon;
    KitIcon m_trailing;
};
