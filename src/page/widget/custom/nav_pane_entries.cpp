/*
 * Paints the pane's icon, text and body entries on top of the background, selection and focus
 * handling of PaneEntry. Titles, icons and counts are drawn directly, while trailing widgets and
 * bodies are real children placed by a layout. When the pane turns compact, labelsShownChanged
 * moves the text into the tooltip, and the paint methods leave it out.
 */
#include "page/widget/custom/nav_pane_entries.h"

#include "widget/theme.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace PaneMetrics;

namespace {

// Disabled wins over selected.
QColor itemTextColor(const PaneEntry &e)
{
    if (!e.isEnabled())
        return Theme::textDisabled;
    return e.isSelected() ? Theme::paneItemSelectedText : Theme::paneItemText;
}

} // namespace

PaneItem::PaneItem(int index, KitIcon icon, QString title, QWidget *parent)
    : PaneEntry(index, parent)
    , m_icon(std::move(icon))
    , m_title(std::move(title))
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(kItemHeight);
    setFont(Theme::font(Theme::kPaneItemTextPx));
    m_row->setContentsMargins(0, 0, kTextPadding, 0);
    // The title is painted, not laid out; the stretch pushes a trailing widget to the right end.
    m_row->addStretch(1);
    setAccessibleName(m_title);
}

void PaneItem::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    // Called for the tooltip, which holds the title while the pane is compact and would otherwise
    // keep the old one.
    labelsShownChanged();
    update();
}

void PaneItem::setIcon(KitIcon icon)
{
    m_icon = std::move(icon);
    update();
}

void PaneItem::setTrailingText(const QString &text)
{
    m_trailingText = text;
    update();
}

void PaneItem::setTrailingGlyph(KitIcon glyph)
{
    m_trailingGlyph = std::move(glyph);
    update();
}

void PaneItem::setTrailingWidget(QWidget *widget)
{
    // Without this check, setting the same widget again would delete it and then add the dangling
    // pointer.
    if (m_trailing == widget)
        return;
    delete m_trailing;
    m_trailing = widget;
    if (widget) {
        m_row->addWidget(widget, 0, Qt::AlignVCenter);
        // A widget set while the pane is compact starts hidden; labelsShownChanged shows it later.
        widget->setVisible(labelsShown());
    }
}

QSize PaneItem::sizeHint() const
{
    // Trailing parts are not counted; when room is short the title is elided for them.
    return {iconColumn() + fontMetrics().horizontalAdvance(m_title) + 2 * kTextPadding, kItemHeight};
}

// An action replaces selection, whatever the index; without one the base reports the index to the
// pane.
void PaneItem::activate()
{
    if (m_action) {
        // Copied: the action may rebuild the pane and delete this item.
        const auto action = m_action;
        // Nothing after this call may touch the item, which may no longer exist.
        action();
        return;
    }
    PaneEntry::activate();
}

void PaneItem::labelsShownChanged()
{
    if (m_trailing)
        m_trailing->setVisible(labelsShown());
    setToolTip(labelsShown() ? QString() : m_title);
}

void PaneItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    const QColor tint = itemTextColor(*this);
    const int x0 = indent();
    int textX = x0 + kTextPadding;
    if (!m_icon.isNull()) {
        // Centred in the icon column: a 20 px icon in a 48 px column would start 14 px in.
        const QRectF iconBox(x0 + (iconColumn() - kIconPx) / 2.0, (height() - kIconPx) / 2.0, kIconPx, kIconPx);
        m_icon.paint(p, iconBox, tint, isEnabled());
        textX = x0 + iconColumn();
    }
    if (!labelsShown())
        return;
    // `right` is the edge still free for the title, and each trailing part moves it left. Starting
    // at 288, a glyph leaves 268 (12 wide plus a gap of 8), and a text 20 wide then leaves 240.
    int right = width() - kTextPadding;
    if (!m_trailingGlyph.isNull()) {
        const QRectF glyphBox(right - 12, (height() - 12) / 2.0, 12, 12);
        m_trailingGlyph.paint(p, glyphBox, tint, isEnabled());
        right -= 12 + 8;
    }
    if (!m_trailingText.isEmpty()) {
        QFont f = Theme::font(kTrailingTextPx, QFont::DemiBold);
        p.setFont(f);
        p.setPen(tint);
        const int w = QFontMetrics(f).horizontalAdvance(m_trailingText);
        p.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, m_trailingText);
        right -= w + 8;
    }
    // The layout places the widget without regard to `right`, so the smaller edge is taken to keep
    // the title 8 px clear of it.
    if (m_trailing && m_trailing->isVisible())
        right = std::min(right, m_trailing->geometry().left() - 8);
    p.setFont(font());
    p.setPen(tint);
    // The width is held at 0 or more: in a narrow pane `right` can fall left of textX.
    const QString shown = fontMetrics().elidedText(m_title, Qt::ElideRight, std::max(0, right - textX));
    p.drawText(QRect(textX, 0, std::max(0, right - textX), height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

PaneTextItem::PaneTextItem(int index, QString text, int count, QWidget *parent)
    : PaneEntry(index, parent)
    , m_text(std::move(text))
    , m_count(count)
{
    setFixedHeight(kItemHeight);
    setFont(Theme::font(Theme::kPaneItemTextPx));
    setAccessibleName(m_text);
}

void PaneTextItem::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

void PaneTextItem::setCount(int count)
{
    m_count = count;
    update();
}

QSize PaneTextItem::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text) + 4 * kTextPadding, kItemHeight};
}

void PaneTextItem::labelsShownChanged()
{
    setToolTip(labelsShown() ? QString() : m_text);
}

void PaneTextItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    // There is no icon to fall back on, so a compact pane shows just the background, and the
    // tooltip has the text.
    if (!labelsShown())
        return;
    QColor tint = Theme::textPrimary;
    if (!isEnabled())
        tint = Theme::textDisabled;
    else if (!isSelected() && !isHovered() && !isPressed())
        tint = Theme::paneItemText;
    p.setPen(tint);
    int right = width() - kTextPadding;
    // A count of 0 or less is not drawn and leaves its room to the text.
    if (m_count > 0) {
        const QFont f = Theme::font(kTrailingTextPx);
        const QString count = QString::number(m_count);
        const int w = QFontMetrics(f).horizontalAdvance(count);
        p.setFont(f);
        p.drawText(QRect(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, count);
        right -= w + 8;
    }
    const int x = indent() + kTextPadding;
    p.setFont(font());
    p.drawText(QRect(x, 0, std::max(0, right - x), height()), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, right - x)));
}

PaneBodyItem::PaneBodyItem(int index, QWidget *body, QMargins inset, QWidget *parent)
    : PaneEntry(index, parent)
{
    auto *box = new QHBoxLayout(this);
    // The highlight is drawn kInsetX and kInsetY inside the entry, so adding them makes `inset`
    // the space between highlight and body.
    box->setContentsMargins(inset + QMargins(kInsetX, kInsetY, kInsetX, kInsetY));
    box->setSpacing(0);
    // An action body handles its own clicks; it is not a keyboard stop itself.
    if (!isSelectable())
        setFocusPolicy(Qt::NoFocus);
    setBody(body);
}

void PaneBodyItem::setBody(QWidget *body)
{
    // The same body must return here, since the next step deletes the old one. A null body leaves
    // the box empty.
    if (m_body == body)
        return;
    delete m_body;
    m_body = body;
    if (body)
        layout()->addWidget(body);
}

void PaneBodyItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
}
