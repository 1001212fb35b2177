/*
 * Small pieces for a title bar. The count button paints its text in three runs so that the number
 * alone is green and underlined, while the same words are kept as text() for measuring; the two
 * must stay alike or the width no longer fits. The count line gets a similar look from three
 * labels laid edge to edge, and the close button paints its icon over a red ground while hovered.
 */
#include "page/widget/pick/pick_title_parts.h"

#include "iconfont/icon_art.h"
#include "page/widget/pick/pick_paint.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

PickCountButton::PickCountButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("pickCountButton"));
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(14));
    setCount(0);
}

void PickCountButton::setCount(qint64 count)
{
    m_count = count;
    setText(QStringLiteral("已选 %1 张").arg(count));
    // The size hint follows the text, so the layout must hear of it when 9 becomes 10.
    updateGeometry();
    update();
}

QSize PickCountButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 4, 30};
}

void PickCountButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    const QString before = QStringLiteral("已选 ");
    const QString number = QString::number(m_count);
    int x = 2;
    // The baseline that centres the text: height 30, ascent 15 and descent 4 give (30 + 15 - 4) /
    // 2 = 20.
    const int y = (height() + fm.ascent() - fm.descent()) / 2;
    p.setPen(Theme::textPrimary);
    p.drawText(x, y, before);
    x += fm.horizontalAdvance(before);
    QFont underlined = font();
    underlined.setUnderline(true);
    p.setFont(underlined);
    p.setPen(PickPaint::kPicked);
    p.drawText(x, y, number);
    x += fm.horizontalAdvance(number);
    p.setFont(font());
    p.setPen(Theme::textPrimary);
    p.drawText(x, y, QStringLiteral(" 张"));
}

PickCountLine::PickCountLine(QWidget *parent)
    : QWidget(parent)
    , m_before(Theme::label(QString(), {.px = 14}, this))
    , m_count(Theme::label(QString(), {.px = 14, .color = PickPaint::kPicked}, this))
    , m_after(Theme::label(QString(), {.px = 14}, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_before);
    row->addWidget(m_count);
    row->addWidget(m_after);
}

void PickCountLine::set(const QString &before, const QString &count, const QString &after)
{
    m_before->setText(before);
    m_count->setText(count);
    m_after->setText(after);
}

QString PickCountLine::text() const
{
    return m_before->text() + m_count->text() + m_after->text();
}

PickCloseButton::PickCloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("pickCloseButton"));
    setFixedWidth(60);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);
    // Repaints the button when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setToolTip(QStringLiteral("退出选片"));
}

void PickCloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (underMouse())
        p.fillRect(rect(), QColor(0xE8, 0x11, 0x23));
    const QPixmap icon = iconfont::pixmap(IconNames::guanbi, 12, QStringLiteral("#FFFFFF"), devicePixelRatioF());
    p.drawPixmap(QRectF(width() / 2.0 - 6, height() / 2.0 - 6, 12, 12), icon, QRectF(icon.rect()));
}
