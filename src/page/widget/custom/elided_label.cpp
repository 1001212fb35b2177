/*
 * Keeps the whole text in m_full and hands QLabel only as much of it as fits the current width. A
 * new text and a resize both run elide() again, while the width hint is measured from m_full, so a
 * label that is cut now still asks for its full width.
 */
#include "page/widget/custom/elided_label.h"

#include <QFontMetrics>

ElidedLabel::ElidedLabel(const QString &text, const Theme::LabelStyle &style, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(Theme::font(style.px, style.weight));
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(style.color)));
    setAlignment(style.align);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    // A fresh label has a null text, which lets the constructor's call through even when the text
    // is as empty as m_full.
    if (text == m_full && !this->text().isNull())
        return;
    m_full = text;
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Width 0 lets a layout shrink the label below its text.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    return {metrics.horizontalAdvance(m_full) + m.left() + m.right() + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const QFontMetrics metrics(font());
    const int room = contentsRect().width();
    const QString shown =
        metrics.horizontalAdvance(m_full) <= room ? m_full : metrics.elidedText(m_full, Qt::ElideRight, room);
    setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}
