/*
 * Paints a catalogue card from a Look: the cover with its band and photo count, then the title,
 * date and category, and last the detail area that a subclass fills. setLook stores the data, asks
 * for the cover and repaints; the cover's ready signal repaints once more. A look with id 0 is
 * painted but does not react to clicks and has no menu. The file also holds elidedLines, a text
 * wrapper that works without a card.
 */
#include "page/widget/catalog/item_card.h"

#include "page/widget/common/card_tile_painting.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int kBandHeight = 22;
const QColor kBandFill(0, 0, 0, 0xB3);

} // namespace

// Wraps the text to the width and returns at most maxLines lines, with an ellipsis only if the
// last one does not fit. Empty text, or a width or line count of zero or less, gives an empty
// list.
QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // A single word wider than the line is broken inside, so it cannot run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2 the first line is taken as wrapped, and the second receives all the
        // remaining text, which elidedText then shortens. Line breaks in that rest are turned into
        // spaces first, to keep it on one line.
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
    : PaintedCard(parent)
    , m_coverShare(coverShare)
    , m_coverWidth(coverWidth)
{
    connect(&m_cover, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
}

void ItemCard::setLook(const Look &look)
{
    // An equal look is skipped only when it has a real id; with id 0 it is applied every time,
    // even over an identical one.
    if (look == m_look && look.id != 0)
        return;
    m_look = look;
    // The card is painted: its title is its name for screen readers.
    setAccessibleName(look.title);
    loadCover();
    update();
}

// "a.jpg, b.jpg" gives "a.jpg"; a field without a comma comes back whole, only trimmed.
QString ItemCard::firstAddress(const QString &cover)
{
    return cover.section(QLatin1Char(','), 0, 0).trimmed();
}

QString ItemCard::coverUrl() const
{
    const QString address = firstAddress(m_look.cover);
    if (address.isEmpty())
        return {};
    // The width is asked for in device pixels: a cover width of 300 at a ratio of 2 requests 600.
    return CommonUtil::scaleImage(address, ViewUtil::getPxRatio(const_cast<ItemCard *>(this)) * m_coverWidth);
}

QString ItemCard::dateText() const
{
    return DateFormatUtil::formatSimple(m_look.createTime);
}

QRectF ItemCard::coverRect() const
{
    // Stays one pixel inside the card, and rounding down keeps the lower edge on a whole pixel. A
    // height of 201 with a share of 0.75 gives floor(150.75) - 1 = 149, so the cover ends at y =
    // 150.
    return {1, 1, width() - 2.0, std::floor(height() * m_coverShare) - 1};
}

void ItemCard::showEvent(QShowEvent *)
{
    // Asked again on show, because the address depends on the pixel ratio, which may have changed
    // since setLook.
    loadCover();
}

void ItemCard::loadCover()
{
    CardPainting::loadCover(m_cover, this, coverUrl(), m_coverWidth);
}

void ItemCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPainterPath card = CardPainting::fillCard(p, rect(), kRadius);

    // The cover, rounded at the top only, with what lies over it.
    const QRectF cover = coverRect();
    p.save();
    CardPainting::paintCover(p, cover, kRadius, m_cover.image(), devicePixelRatioF());
    if (!m_look.band.isEmpty()) {
        // Across the top-left corner, turned 45 degrees counter-clockwise.
        p.save();
        p.translate(cover.topLeft() + QPointF(30, 30));
        p.rotate(-45);
        // The band is centred on a point 30 in from both edges. Turned by 45 degrees, its half
        // length of 70 reaches about 49.5 along each axis, so both ends pass the cover's edges by
        // about 19.5 and the text sits in the middle of the visible part.
        const QRectF band(-70, -kBandHeight / 2.0, 140, kBandHeight);
        p.fillRect(band, kBandFill);
        p.setPen(Theme::textPrimary);
        p.setFont(Theme::font(12, QFont::Medium));
        p.drawText(band, Qt::AlignCenter, m_look.band);
        p.restore();
    }
    p.restore();

    CardPainting::paintPhotoCount(p, cover, m_look.photoCount, devicePixelRatioF());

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
        // The category starts 8 after the date and gets whatever width is left; the limit at 0
        // below keeps a long date from producing a negative width.
        const qreal x = left + smallMetrics.horizontalAdvance(date) + 8;
        p.setPen(Theme::accent);
        p.drawText(QRectF(x, y, std::max<qreal>(0, right - x), smallMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   smallMetrics.elidedText(QLatin1Char('#') + m_look.category, Qt::ElideRight, int(right - x)));
    }
    y += smallMetrics.height() + 6;
    // The subclass gets the space left under the date line, down to 4 pixels into the bottom
    // padding; on a card that is too short the height is 0, not negative.
    paintDetail(p, QRectF(left, y, textWidth, std::max<qreal>(0, height() - kTextPadding + 4 - y)));

    // Drawn last, so that neither the cover nor the detail area can paint over the border.
    CardPainting::paintBorder(p, card, isHovered());
}

void ItemCard::clicked()
{
    if (m_look.id != 0)
        open();
}

bool ItemCard::offersMenu() const
{
    return m_look.id != 0;
}
