/*
 * Shows a number in a read-only field beside an up and a down chevron button. A click runs through
 * press(), which asks next() for the new value, shows it and passes it to the owner's action.
 * press() does not store the value in m_value itself; setValue() does. Without an action the field
 * and both buttons are disabled.
 */
#include "page/widget/custom/number_step_box.h"

#include "widget/theme.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainterPath>

namespace {

constexpr int kButtonWidth = 20;
constexpr int kButtonHeight = 12;
constexpr int kGlyphSize = 10;
constexpr int kTextIndent = 8;

// A chevron the size of a glyph, pointing up or down.
class ChevronButton final : public QAbstractButton
{
public:
    ChevronButton(bool upward, QWidget *parent)
        : QAbstractButton(parent)
        , m_upward(upward)
    {
        setFixedSize(kButtonWidth, kButtonHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The first match wins: a held button takes the accent colour although the pointer is over
        // it too.
        const QColor colour = !isEnabled()   ? Theme::textDisabled
                              : isDown()     ? Theme::accent
                              : underMouse() ? Theme::textPrimary
                                             : Theme::textSecondary;
        p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF glyph(QPointF(0, 0), QSizeF(kGlyphSize, kGlyphSize));
        // For the 20 x 12 button the integer centre is (9, 5); the added half pixel puts the
        // glyph's centre at (9.5, 5.5), the middle of that pixel.
        const QRectF box = QRectF(glyph).translated(rect().center() - glyph.center() + QPointF(0.5, 0.5));
        // A flat chevron half as wide as its square and about a third as tall.
        const double half = box.width() * 0.25;
        const double rise = box.height() * 0.155;
        const QPointF c = box.center();
        // Y grows downwards. With a 10 px glyph half is 2.5 and rise 1.55, so the upward chevron
        // has its ends 1.55 below the centre and its point 1.55 above; the downward one swaps the
        // signs.
        const double tip = m_upward ? -rise : rise;
        QPainterPath path;
        path.moveTo(c.x() - half, c.y() - tip);
        path.lineTo(c.x(), c.y() + tip);
        path.lineTo(c.x() + half, c.y() - tip);
        p.drawPath(path);
    }
    void enterEvent(QEnterEvent *e) override
    {
        // The colour depends on underMouse(), so entering and leaving each need a repaint.
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent *e) override
    {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    bool m_upward;
};

} // namespace

NumberStepBox::NumberStepBox(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(new ChevronButton(true, this))
    , m_down(new ChevronButton(false, this))
{
    m_edit->setObjectName(QStringLiteral("numberBoxEdit"));
    m_up->setObjectName(QStringLiteral("numberBoxUp"));
    m_down->setObjectName(QStringLiteral("numberBoxDown"));

    // Selectable, never editable: the buttons are the only way to change it.
    m_edit->setReadOnly(true);
    m_edit->setFrame(false);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    // The box paints the field; the edit only carries the text, with no
    // border or focus line of its own.
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0 0 0 %1px; }").arg(kTextIndent));

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 4, 2);
    row->setSpacing(0);
    row->addWidget(m_edit, 1);
    row->addLayout(buttons);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_up, &QAbstractButton::clicked, this, &NumberStepBox::up);
    connect(m_down, &QAbstractButton::clicked, this, &NumberStepBox::down);
    // Starts the box disabled, through the same path that later enables it.
    setOnChanged({});
}

// Stores and shows the value without running the action, so the owner may call this from inside
// the action.
void NumberStepBox::setValue(int value)
{
    m_value = value;
    m_edit->setText(textFor(value));
}

void NumberStepBox::setOnChanged(ChangeAction onChanged)
{
    m_onChanged = std::move(onChanged);
    const bool enabled = static_cast<bool>(m_onChanged);
    m_edit->setEnabled(enabled);
    m_up->setEnabled(enabled);
    m_down->setEnabled(enabled);
}

QString NumberStepBox::text() const
{
    return m_edit->text();
}

void NumberStepBox::up()
{
    press(true);
}

void NumberStepBox::down()
{
    press(false);
}

void NumberStepBox::press(bool upward)
{
    // Needed besides the disabled buttons, since up() and down() do not check the enabled state
    // themselves.
    if (!m_onChanged)
        return;
    const std::optional<int> n = next(upward);
    // With no value from next() the text stays and the action does not run.
    if (!n)
        return;
    // Shown before the action runs, so a setValue() made inside the action has the last word on
    // the text.
    m_edit->setText(textFor(*n));
    // A copy: the owner may replace the action, or this box's setup, while it runs.
    const ChangeAction action = m_onChanged;
    action(*n);
}

void NumberStepBox::setTextPixelSize(int px)
{
    QFont f = m_edit->font();
    f.setPixelSize(px);
    m_edit->setFont(f);
}

void NumberStepBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface);
    // A parent paints before its children, so this fill lies beneath the transparent edit and the
    // chevrons.
    p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
}
