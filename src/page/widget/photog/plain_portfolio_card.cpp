/*
 * Paints a portfolio card by hand, without child widgets. setPortfolio stores the data and
 * requests the thumbnail; paintEvent works out each position from the current size, so resizing
 * needs no extra code. Pointer events only switch the hover flag or pass the stored portfolio on
 * through the clicked signal.
 */
#include "page/widget/photog/plain_portfolio_card.h"

#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 8;
// The strip under the cover. The rows in paintEvent use 10 + 26 + 22 + 18 = 76 of it, which leaves
// 20 at the bottom.
constexpr int kTextHeight = 96;
} // namespace

PlainPortfolioCard::PlainPortfolioCard(QWidget *parent)
    : QWidget(parent)
    , m_cover(this)
{
    setObjectName(QStringLiteral("portfolioCard"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void PlainPortfolioCard::setPortfolio(const Portfolio &portfolio, int coverWidth, qreal pxRatio)
{
    m_portfolio = portfolio;
    // The cover may hold several addresses separated by commas, and the first is used: "a.jpg,
    // b.jpg" gives "a.jpg". An empty cover gives an empty string, not an error.
    const QString first = portfolio.cover.split(QLatin1Char(',')).value(0).trimmed();
    const int request = int(coverWidth * pxRatio);
    m_cover.setUrl(first.isEmpty() ? QString() : CommonUtil::scaleImage(first, request), request);
    update();
}

void PlainPortfolioCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    QPainterPath shape;
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(shape, m_hover ? Theme::surfaceRaised : Theme::surface);
    // The clip rounds the cover's top corners to the card's shape. It is undone by restore before
    // the text is drawn.
    p.save();
    p.setClipPath(shape);
    const QRectF cover(0, 0, card.width(), card.height() - kTextHeight);
    p.fillRect(cover, Theme::surfaceRaised);
    m_cover.paintCover(p, cover);
    p.restore();

    const int left = 12;
    const int room = width() - 2 * left;
    int y = int(cover.bottom()) + 10;
    p.setFont(Theme::font(15, QFont::DemiBold));
    p.setPen(Theme::textPrimary);
    p.drawText(QRect(left, y, room, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_portfolio.title, Qt::ElideRight, room));
    y += 26;
    p.setFont(Theme::font(12));
    p.setPen(Theme::textMuted);
    QString line = DateFormatUtil::formatSimple(m_portfolio.createTime);
    // Measured with the font set just above, as the category starts after it. With a date 70 wide,
    // the category begins at 12 + 70 + 8 = 90 and its room shrinks by the same 78.
    const int dateWidth = p.fontMetrics().horizontalAdvance(line);
    p.drawText(QRect(left, y, room, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
    if (m_portfolio.category) {
        p.setPen(Theme::accent);
        const int x = left + dateWidth + 8;
        p.drawText(QRect(x, y, room - dateWidth - 8, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(QStringLiteral("#") + m_portfolio.category->title, Qt::ElideRight,
                                              room - dateWidth - 8));
    }
    y += 22;
    p.setPen(Theme::textMuted);
    const QString desc = m_portfolio.desc.value_or(QString());
    const QString reads = QString::number(m_portfolio.readCount) + QStringLiteral(" 次浏览");
    const int readsWidth = p.fontMetrics().horizontalAdvance(reads);
    // The description and the read count share a row, so the description is cut short 8 pixels
    // before the count.
    p.drawText(QRect(left, y, room - readsWidth - 8, 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(desc, Qt::ElideRight, room - readsWidth - 8));
    p.drawText(QRect(left, y, room, 18), Qt::AlignRight | Qt::AlignVCenter, reads);
}

void PlainPortfolioCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void PlainPortfolioCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    update();
}

void PlainPortfolioCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even outside it, so dragging off the
    // card before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_portfolio);
}
