/*
 * Paints one portfolio card out of the values setPortfolio() stored. The cover loads on its own
 * through RemotePicture, whose ready signal asks for a repaint; until then paintEvent() fills its
 * place with a plain colour. The layers go down in a fixed order: cover, photo count, texts, then
 * the dimming with the number on top. A left click hands the stored portfolio back through
 * clicked(), and the selection itself is kept by the receiver.
 */
#include "page/widget/photog/portfolio_pick_tile.h"

#include "iconfont/icon_names.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/picture_slot.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 4;
constexpr int kBadgeHeight = 24;
constexpr int kNumber = 40;
} // namespace

PortfolioPickTile::PortfolioPickTile(QWidget *parent)
    : QWidget(parent)
    , m_cover(this)
    , m_hover(this, 1.03, 100)
{
    setObjectName(QStringLiteral("portfolioPickTile"));
    connect(&m_cover, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void PortfolioPickTile::setPortfolio(const Portfolio &portfolio, int number, qreal pxRatio)
{
    // A rebind that just changes the number, as after a click, leaves the hover state running;
    // another portfolio or cover resets it, so a reused tile does not carry over the previous
    // item's hover.
    const bool same = portfolio.id == m_portfolio.id && portfolio.cover == m_portfolio.cover;
    m_portfolio = portfolio;
    m_number = number;
    if (!same)
        m_hover.reset();
    // "a.jpg, b.jpg" yields "a.jpg"; an empty cover yields an empty string, which skips the
    // scaling below.
    const QString first = portfolio.cover.split(QLatin1Char(',')).value(0).trimmed();
    // In device pixels: at a ratio of 1.5 the request is 500 * 1.5 = 750.
    const int request = int(kCoverRequest * pxRatio);
    m_coverUrl = first.isEmpty() ? QString() : CommonUtil::scaleImage(first, request);
    m_cover.setUrl(m_coverUrl, QSize(request, 0));
    update();
}

QString PortfolioPickTile::dateText() const
{
    return DateFormatUtil::formatSimple(m_portfolio.createTime);
}

void PortfolioPickTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    // Applied before the first drawing call, so that it covers the whole card.
    m_hover.apply(p, card);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(shape, Theme::surface);
    p.save();
    // Trims the square cover and the dimming to the rounded corners; the restore() at the end
    // lifts it.
    p.setClipPath(shape);

    // The 62 px left below hold 8 + 22 for the title and 4 + 18 for the date line, with 10 to
    // spare.
    const QRectF cover(0, 0, card.width(), card.height() - kTextHeight);
    if (m_cover.hasImage())
        drawPictureCover(p, m_cover.image(), cover);
    else
        p.fillRect(cover, Theme::surfaceRaised);

    if (m_portfolio.photoCount > 0) {
        const QFont countFont = Theme::font(12, QFont::Bold);
        const QString count = QString::number(m_portfolio.photoCount);
        const int textWidth = QFontMetrics(countFont).horizontalAdvance(count);
        // Padding, icon, gap, text, padding: a count 13 px wide gives 47. The text starts at 26,
        // which is 8 + 14 + 4.
        const qreal badgeWidth = 8 + 14 + 4 + textWidth + 8;
        const QRectF badge(cover.right() - 10 - badgeWidth, cover.bottom() - 10 - kBadgeHeight, badgeWidth,
                           kBadgeHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 102));
        p.drawRoundedRect(badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        KitIcon::fromFont(IconNames::zhaopian)
            .paint(p, QRectF(badge.left() + 8, badge.center().y() - 7, 14, 14), Theme::textPrimary);
        p.setFont(countFont);
        p.setPen(Theme::textPrimary);
        p.drawText(QRectF(badge.left() + 26, badge.top(), textWidth + 2, badge.height()), Qt::AlignVCenter, count);
    }

    const qreal left = 10;
    const qreal width = card.width() - 20;
    p.setFont(Theme::font(15));
    p.setPen(Theme::textPrimary);
    const QRectF title(left, cover.bottom() + 8, width, 22);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_portfolio.title, Qt::ElideRight, int(width)));
    p.setFont(Theme::font(10));
    QColor faint = Theme::textPrimary;
    faint.setAlpha(64);
    p.setPen(faint);
    const QString date = dateText();
    const QRectF line(left, title.bottom() + 4, width, 18);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, date);
    if (m_portfolio.category) {
        // Measured while the date's font is still set; the category gets what is left of the line
        // and is elided to it.
        const qreal after = p.fontMetrics().horizontalAdvance(date) + 8;
        p.setPen(Theme::accent);
        p.drawText(line.adjusted(after, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(QStringLiteral("#") + m_portfolio.category->title, Qt::ElideRight,
                                              int(line.width() - after)));
    }

    if (m_number > 0) {
        p.fillRect(card, QColor(0, 0, 0, 153));
        const QRectF circle(card.center().x() - kNumber / 2.0, card.center().y() - kNumber / 2.0, kNumber, kNumber);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawEllipse(circle);
        p.setPen(Qt::black);
        p.setFont(Theme::font(20, QFont::Bold));
        p.drawText(circle, Qt::AlignCenter, QString::number(m_number));
    }
    p.restore();
}

void PortfolioPickTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hover.setHovered(true);
}

void PortfolioPickTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover.setHovered(false);
}

void PortfolioPickTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the tile and let go outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_portfolio);
}
