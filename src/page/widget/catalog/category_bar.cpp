/*
 * Draws a row of category titles with count badges and lets it scroll sideways inside a frameless
 * area without visible scroll bars. setEntries compares the new list and choice with those shown
 * and, on a difference, replaces the whole row of CategoryEntry buttons. A click on a button comes
 * out as chosen() with its index; the bar does not move the highlight itself, so the owner has to
 * call setEntries with the new current index.
 */
#include "page/widget/catalog/category_bar.h"

#include "widget/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kBadgeHeight = 16;
constexpr int kBadgeGap = 6;
const QFont badgeFont()
{
    return Theme::font(11, QFont::Medium);
}
} // namespace

CategoryEntry::CategoryEntry(const QString &title, qint64 count, bool current, QWidget *parent)
    : QAbstractButton(parent)
    , m_count(count)
    , m_current(current)
{
    setObjectName(QStringLiteral("categoryEntry"));
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QFont CategoryEntry::titleFont() const
{
    // Size and weight depend on the current state, so sizeHint and paintEvent both take the font
    // from here to agree on the title's width.
    return Theme::font(m_current ? 16 : 14, m_current ? QFont::DemiBold : QFont::Normal);
}

QSize CategoryEntry::badgeSize() const
{
    const int w = QFontMetrics(badgeFont()).horizontalAdvance(QString::number(m_count)) + 10;
    // The width never falls below the height, so a short count gives a circle: 5 px of text makes
    // 15, raised to 16, while 20 px makes a pill of 30.
    return {std::max(w, kBadgeHeight), kBadgeHeight};
}

QSize CategoryEntry::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    return {metrics.horizontalAdvance(text()) + kBadgeGap + badgeSize().width(), 40};
}

void CategoryEntry::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    p.setFont(font);
    p.setPen(m_current ? Theme::textPrimary : QColor(255, 255, 255, 0xCC));
    const int textWidth = metrics.horizontalAdvance(text());
    p.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    const QSize badge = badgeSize();
    const QRectF box(textWidth + kBadgeGap, (height() - badge.height()) / 2.0, badge.width(), badge.height());
    // Set after the title is drawn, so it dims only the badge and its number; the title is dimmed
    // by its pen's alpha.
    p.setOpacity(m_current ? 1.0 : 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, badge.height() / 2.0, badge.height() / 2.0);
    p.setPen(Qt::black);
    p.setFont(badgeFont());
    p.drawText(box, Qt::AlignCenter, QString::number(m_count));
}

CategoryBar::CategoryBar(QWidget *parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
    , m_layout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("categoryBar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row grows to the viewport's width, and the stretch at its end takes the spare room,
    // which keeps the entries at the left.
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);
    m_layout->addStretch(1);
    setWidget(m_row);
    setFixedHeight(40);
}

void CategoryBar::setEntries(const QList<Entry> &entries, int current)
{
    // Equal input keeps the present buttons, so repeated updates cause no flicker or lost focus.
    if (entries == m_shown && current == m_current)
        return;
    m_shown = entries;
    m_current = current;
    // takeAt passes the layout item to the caller but leaves its widget alive, so both are
    // disposed of here. deleteLater matters because a rebuild may be started from the clicked
    // signal of one of these buttons. The stretch item has no widget.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int i = 0; i < entries.size(); ++i) {
        auto *entry = new CategoryEntry(entries.at(i).title, entries.at(i).count, i == current, m_row);
        // The captured index stays valid because a changed list gets new buttons.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        m_layout->addWidget(entry);
    }
    m_layout->addStretch(1);
}

QList<CategoryEntry *> CategoryBar::entries() const
{
    QList<CategoryEntry *> out;
    for (int i = 0; i < m_layout->count(); ++i) {
        // The stretch yields a null widget, which qobject_cast passes on as null, so it is left
        // out.
        if (auto *entry = qobject_cast<CategoryEntry *>(m_layout->itemAt(i)->widget()))
            out.append(entry);
    }
    return out;
}

void CategoryBar::wheelEvent(QWheelEvent *event)
{
    // The wheel moves the row sideways.
    const QPoint delta = event->angleDelta();
    // A sideways delta wins over a vertical one. A usual wheel notch of 120 moves the row by 60
    // px, towards the start when positive; the scroll bar clamps the value to its range even while
    // hidden.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    event->accept();
}
