#include "page/widget/catalog/item_card.h"

#include "iconfont/icon_art.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "platform/image_loader.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int kOverlayMargin = 8;
constexpr int kPillHeight = 22;
constexpr int kBandHeight = 22;
const QColor kOverlayFill(0, 0, 0, 0x8C);
const QColor kBandFill(0, 0, 0, 0xB3);

} // namespace

QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, int(width));
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

ItemCard::ItemCard(qreal coverShare, int coverWidth, QWidget *parent)
    : QWidget(parent)
    , m_coverShare(coverShare)
    , m_coverWidth(coverWidth)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ItemCard::setLook(const Look &look)
{
    if (look == m_look && look.id != 0)
        return;
    m_look = look;
    loadCover();
    update();
}

QString ItemCard::firstAddress(const QString &cover)
{
    return cover.section(QLatin1Char(','), 0, 0).trimmed();
}

QString ItemCard::coverUrl() const
{
    const QString address = firstAddress(m_look.cover);
    if (address.isEmpty())
        return {};
    return CommonUtil::scaleImage(address, ViewUtil::getPxRatio(const_cast<ItemCard *>(this)) * m_coverWidth);
}

QString ItemCard::dateText() const
{
    return DateFormatUtil::formatSimple(m_look.createTime);
}

QRectF ItemCard::coverRect() const
{
    return {1, 1, width() - 2.0, std::floor(height() * m_coverShare) - 1};
}

void ItemCard::showEvent(QShowEvent *)
{
    loadCover();
}

void ItemCard::loadCover()
{
    const QString url = coverUrl();
    if (url == m_requestedCover && (!m_cover.isNull() || url.isEmpty()))
        return;
    m_requestedCover = url;
    m_cover = QImage();
    ++m_coverGeneration;
    if (url.isEmpty() || !isVisible())
        return;
    // Decoded at the width the thumbnail is asked for, never the full photo.
    const int width = int(ViewUtil::getPxRatio(this) * m_coverWidth);
    m_cover = ImageLoader::instance().cached(QUrl(url), QSize(width, 0));
    if (m_cover.isNull())
        fetchCover(this, url, width, m_coverGeneration);
}

QCoro::Task<> ItemCard::fetchCover(QPointer<ItemCard> self, QString url, int width, quint64 generation)
{
    const QImage image = co_await ImageLoader::instance().load(QUrl(url), QSize(width, 0));
    if (!self || self->m_coverGeneration != generation)
        co_return; // gone, or showing another item now
    self->m_cover = image;
    self->update();
}

void ItemCard::paintCover(QPainter &p, const QRectF &cover)
{
    if (!m_cover.isNull()) {
        const QSizeF img = m_cover.size();
        const qreal scale = std::max(cover.width() / img.width(), cover.height() / img.height());
        const QSizeF shown(cover.width() / scale, cover.height() / scale);
        const QRectF source(QPointF((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2), shown);
        p.drawImage(cover, m_cover, source);
        return;
    }
    p.fillRect(cover, Theme::surfaceRaised);
    const qreal iconSize = std::min<qreal>(48, cover.height() / 3);
    p.setOpacity(0.35);
    p.drawPixmap(QPointF(cover.center().x() - iconSize / 2, cover.center().y() - iconSize / 2),
                 iconfont::pixmap(IconNames::zhaopian, iconSize, QString(), devicePixelRatioF()));
    p.setOpacity(1);
}

void ItemCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(outline, kRadius, kRadius);
    p.fillPath(card, Theme::surface);

    // The cover, rounded at the top only, with what lies over it.
    const QRectF cover = coverRect();
    QPainterPath coverClip;
    coverClip.addRoundedRect(cover.adjusted(0, 0, 0, kRadius), kRadius - 1, kRadius - 1);
    QPainterPath coverBox;
    coverBox.addRect(cover);
    p.save();
    p.setClipPath(coverClip.intersected(coverBox));
    paintCover(p, cover);
    if (!m_look.band.isEmpty()) {
        // Across the top-left corner, turned 45 degrees counter-clockwise.
        p.save();
        p.translate(cover.topLeft() + QPointF(30, 30));
        p.rotate(-45);
        const QRectF band(-70, -kBandHeight / 2.0, 140, kBandHeight);
        p.fillRect(band, kBandFill);
        p.setPen(Theme::textPrimary);
        p.setFont(Theme::font(12, QFont::Medium));
        p.drawText(band, Qt::AlignCenter, m_look.band);
        p.restore();
    }
    p.restore();

    if (m_look.photoCount > 0) {
        const QString count = QString::number(m_look.photoCount);
        const QFont font = Theme::font(12, QFont::Medium);
        const int textWidth = QFontMetrics(font).horizontalAdvance(count);
        const qreal w = 8 + 12 + 4 + textWidth + 10;
        const QRectF pill(cover.right() - kOverlayMargin - w, cover.bottom() - kOverlayMargin - kPillHeight, w,
                          kPillHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(kOverlayFill);
        p.drawRoundedRect(pill, kPillHeight / 2.0, kPillHeight / 2.0);
        p.drawPixmap(QPointF(pill.left() + 8, pill.center().y() - 6),
                     iconfont::pixmap(IconNames::zhaopian, 12, QString(), devicePixelRatioF()));
        p.setPen(Theme::textPrimary);
        p.setFont(font);
        p.drawText(QRectF(pill.left() + 24, pill.top(), textWidth + 2, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   count);
    }

    // Under the cover: the title, then the date and the category.
    const qreal left = kTextPadding;
    const qreal right = width() - kTextPadding;
    const qreal textWidth = std::max<qreal>(0, right - left);
    qreal y = cover.bottom() + 10;
    const QFont titleFont = Theme::font(15, QFont::Medium);
    const QFontMetrics titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(Theme::textPrimary);
    p.drawText(QRectF(left, y, textWidth, titleMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
               titleMetrics.elidedText(m_look.title, Qt::ElideRight, int(textWidth)));
    y += titleMetrics.height() + 4;

    const QFont smallFont = Theme::font(12);
    const QFontMetrics smallMetrics(smallFont);
    p.setFont(smallFont);
    p.setPen(Theme::textMuted);
    const QString date = dateText();
    p.drawText(QRectF(left, y, textWidth, smallMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft, date);
    if (!m_look.category.isEmpty()) {
        const qreal x = left + smallMetrics.horizontalAdvance(date) + 8;
        p.setPen(Theme::accent);
        p.drawText(QRectF(x, y, std::max<qreal>(0, right - x), smallMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   smallMetrics.elidedText(QLatin1Char('#') + m_look.category, Qt::ElideRight, int(right - x)));
    }
    y += smallMetrics.height() + 6;
    paintDetail(p, QRectF(left, y, textWidth, std::max<qreal>(0, height() - kTextPadding + 4 - y)));

    p.setPen(QPen(m_hover ? Theme::accent : Theme::divider, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

void ItemCard::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void ItemCard::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void ItemCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ItemCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_look.id != 0)
        open();
}

void ItemCard::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->pos());
    event->accept();
}

void ItemCard::openMenu(const QPoint &pos)
{
    Navigator *nav = Navigator::root();
    if (!isVisible() || !nav || m_look.id == 0)
        return;
    if (!m_menu) {
        m_menu = new MenuFlyout(this);
        m_menu->setBarrierColor(Flyout::kMenuBarrier);
    }
    m_menu->setEntries(menuEntries());
    m_menu->showAtPoint(nav, nav->mapFromGlobal(mapToGlobal(pos)));
}
