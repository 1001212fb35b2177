#include "page/widget/login/login_text.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

LoginText::LoginText(const QString &text, const Theme::LabelStyle &style, QWidget *parent)
    : QLabel(parent)
{
    Q_ASSERT(!style.wrap); // one line: its size is its text's, at any width
    // Theme::label's look.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(Theme::font(style.px, style.weight));
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(style.color)));
    setAlignment(style.align);
}

int LoginText::flags() const
{
    return int(QStyle::visualAlignment(layoutDirection(), alignment()));
}

// What QLabel gives for one line of plain text without margin or indent: the
// text's bounds, left and top aligned, and the contents margins around them.
QSize LoginText::sizeHint() const
{
    if (!m_size.isValid()) {
        ensurePolished();
        const QRect text =
            fontMetrics().boundingRect(0, 0, 0, 2000, flags() & ~(Qt::AlignVCenter | Qt::AlignHCenter), this->text());
        const QMargins m = contentsMargins();
        m_size = (text.size() + QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(minimumSize());
    }
    return m_size;
}

QSize LoginText::minimumSizeHint() const
{
    return sizeHint(); // one line: no narrower shape
}

void LoginText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ContentsRectChange) {
        m_size = QSize();
    }
    QLabel::changeEvent(event);
}

void LoginText::paintEvent(QPaintEvent *)
{
    // As QLabel paints one line of plain text.
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), flags() | Qt::TextForceLeftToRight, option.palette, isEnabled(),
                          text(), foregroundRole());
}
