/*
 * Builds a message bar as one row: severity icon, title, content, an action button made on demand,
 * and the cross. Clicks on the action and the cross are passed on through actionClicked and
 * closeClicked; nothing here hides the bar itself. The severity picks the colours through two
 * static functions, and the icon widget asks InfoBar for its fill, so the choice of colours stays
 * in one place.
 */
#include "page/widget/custom/info_bar.h"

#include "page/widget/custom/text_button.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// A cross drawn as two strokes: the bar's close action.
class CrossButton final : public QToolButton
{
public:
    explicit CrossButton(QWidget *parent)
        : QToolButton(parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        // An auto-raise tool button repaints itself when the pointer enters or leaves, which the
        // hover fill in paintEvent() relies on.
        setAutoRaise(true);
        setToolTip(QStringLiteral("关闭"));
        // A click on the cross leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 0x14));
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        p.setPen(QPen(QColor(255, 255, 255, 0xC8), 1.3));
        // 28 less 9.5 on both sides leaves a cross 9 pixels wide and high in the middle of the
        // button.
        const QRectF c = QRectF(rect()).adjusted(9.5, 9.5, -9.5, -9.5);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
};

} // namespace

InfoBar::InfoBar(Severity severity, const QString &title, const QString &content, QWidget *parent)
    : QWidget(parent)
    , m_severity(severity)
    , m_title(Theme::label(title, {.weight = QFont::Bold}, this))
    , m_content(Theme::label(content, {}, this))
    , m_row(new QHBoxLayout(this))
{
    setAttribute(Qt::WA_StyledBackground, false);
    QHBoxLayout *row = m_row;
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(new SeverityIcon(severity, this));
    // An empty label is hidden so that the row keeps no gap for it.
    m_title->setVisible(!title.isEmpty());
    m_content->setVisible(!content.isEmpty());
    row->addWidget(m_title);
    // While shown, the content takes the spare width, which pushes the buttons to the right end.
    row->addWidget(m_content, 1);
    auto *close = new CrossButton(this);
    connect(close, &QToolButton::clicked, this, &InfoBar::closeClicked);
    row->addWidget(close);
}

QString InfoBar::title() const
{
    return m_title->text();
}

QString InfoBar::content() const
{
    return m_content->text();
}

void InfoBar::setAction(const QString &text)
{
    if (!m_action) {
        m_action = new TextButton(text, TextButton::Tone::Accent, this);
        m_action->setObjectName(QStringLiteral("infoBarAction"));
        connect(m_action, &TextButton::clicked, this, &InfoBar::actionClicked);
        // The row counts icon, title, content and cross, hidden ones included, so 4 - 1 = 3 puts
        // the button between content and cross.
        m_row->insertWidget(m_row->count() - 1, m_action); // before the cross
    }
    m_action->setText(text);
    // An empty text hides the button but keeps it, so a later call can show it again without
    // making a second connection.
    m_action->setVisible(!text.isEmpty());
}

QString InfoBar::actionText() const
{
    return m_action ? m_action->text() : QString();
}

QColor InfoBar::background(Severity severity)
{
    switch (severity) {
    case Severity::Success:
        return QColor(0xFF393D1B);
    case Severity::Warning:
        return QColor(0xFF433519);
    case Severity::Error:
        return QColor(0xFF442726);
    // Info leaves the switch and takes the neutral colour below, as would a value outside the
    // enumeration.
    case Severity::Info:
        break;
    }
    return QColor(0xFF272727);
}

QColor InfoBar::iconColor(Severity severity)
{
    switch (severity) {
    case Severity::Success:
        return QColor(0xFF6CCB5F);
    case Severity::Warning:
        return QColor(0xFFFCE100);
    case Severity::Error:
        return QColor(0xFFFF99A4);
    case Severity::Info:
        break;
    }
    return Theme::accent;
}

void InfoBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 0, 0x33));
    p.setBrush(background(m_severity));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

SeverityIcon::SeverityIcon(InfoBar::Severity severity, QWidget *parent)
    : QWidget(parent)
    , m_severity(severity)
{
    // The strokes in paintEvent() are given in pixels of this 16 by 16 square, so another size
    // would need other coordinates.
    setFixedSize(16, 16);
}

void SeverityIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(InfoBar::iconColor(m_severity));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QPen pen(QColor(0, 0, 0, 0xE0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (m_severity) {
    case InfoBar::Severity::Success: {
        QPainterPath tick;
        tick.moveTo(4.5, 8.3);
        tick.lineTo(7, 10.8);
        tick.lineTo(11.5, 5.5);
        p.drawPath(tick);
        break;
    }
    case InfoBar::Severity::Error:
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case InfoBar::Severity::Warning:
        p.drawLine(QPointF(8, 4.3), QPointF(8, 9));
        // With a round cap, a point comes out as a dot as wide as the pen, 1.6 pixels.
        p.drawPoint(QPointF(8, 11.6));
        break;
    case InfoBar::Severity::Info:
        p.drawLine(QPointF(8, 7.2), QPointF(8, 11.7));
        p.drawPoint(QPointF(8, 4.6));
        break;
    }
}
