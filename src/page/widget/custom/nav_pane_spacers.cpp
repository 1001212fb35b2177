/*
 * Implements the passive parts of a pane: a title, a blank gap and a divider line. Each fixes its
 * height in its constructor and stretches sideways with the column.
 */
#include "page/widget/custom/nav_pane_spacers.h"

#include "page/widget/custom/nav_pane_entry_base.h"
#include "widget/theme.h"

#include <QPainter>

namespace {
constexpr int kHeaderTextPx = 12;
constexpr int kHeaderLine = 28;
constexpr int kSeparatorAir = 6;
} // namespace

PaneHeader::PaneHeader(QString title, int top, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_top(top)
{
    // With the default top this is 20 + 28 = 48 px. Hiding the labels leaves it alone, so the
    // entries below do not move.
    setFixedHeight(top + kHeaderLine);
    setFont(Theme::font(kHeaderTextPx));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaneHeader::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void PaneHeader::setLabelsShown(bool shown)
{
    m_labelsShown = shown;
    update();
}

void PaneHeader::paintEvent(QPaintEvent *)
{
    if (!m_labelsShown)
        return;
    QPainter p(this);
    p.setPen(Theme::textMuted);
    const int x = PaneMetrics::kTextPadding;
    // In a header 235 px wide the text starts at x = 16 and has 235 - 32 = 203 px before it is
    // elided.
    const QRect line(x, m_top, width() - 2 * x, kHeaderLine);
    p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(m_title, Qt::ElideRight, line.width()));
}

PaneBlank::PaneBlank(int height, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PaneSeparator::PaneSeparator(QWidget *parent)
    : QWidget(parent)
{
    // 6 + 1 + 6 = 13 px, which puts the line drawn at y = 6 in the middle.
    setFixedHeight(2 * kSeparatorAir + 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaneSeparator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(PaneMetrics::kInsetX, kSeparatorAir, width() - 2 * PaneMetrics::kInsetX, 1), Theme::windowBg);
}
