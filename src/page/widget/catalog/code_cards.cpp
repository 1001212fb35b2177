/*
 * Paints two fixed-size cards that carry a round code picture, with the text measuring and shadow
 * blurring they need. loadCode awaits a reply, decodes it and passes the image to setCode, which
 * hides the progress ring and repaints; until then the ring sits in the box the subclass gives to
 * placeRing on resize. Both subclasses fix their size from sizeHint in the constructor, and their
 * painting repeats the same gaps, so the two have to change together. The cover of an item card
 * travels separately: it is requested on the first show and repaints the card when it is ready.
 */
#include "page/widget/catalog/code_cards.h"

#include "imaging/data_url.h"
#include "page/widget/catalog/item_card.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QCoroFuture>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kPadding = 20;
constexpr int kBottomPadding = 15;
constexpr QSize kCover(320, 210);
constexpr int kSourceWidth = 200;
constexpr int kItemRing = 20;
constexpr int kListRing = 32;
const QColor kListCardFill(0x27, 0x27, 0x29);
const QColor kSourceGrey(0x99, 0x99, 0x99);

QFont titleFont()
{
    return Theme::font(18, QFont::DemiBold);
}
QFont descFont()
{
    return Theme::font(15);
}
QFont sourceFont()
{
    return Theme::font(13);
}
QFont hintFont()
{
    return Theme::font(12);
}

// One pass of a box blur of `radius` over the rows (or the columns) of an alpha image.
void boxBlur(QImage &alpha, int radius, bool rows)
{
    const int w = alpha.width();
    const int h = alpha.height();
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    // The unblurred values are copied out first, because the results are written back into the
    // same pixels the window still has to read. The image needs at least one pixel each way, or
    // the clamps below have no valid range.
    QList<int> line(length);
    for (int l = 0; l < lines; ++l) {
        // Indexing a scan line by x works only because the format holds one byte per pixel.
        const auto at = [&](int i) -> uchar & { return rows ? alpha.scanLine(l)[i] : alpha.scanLine(i)[l]; };
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sum = 0;
        const int window = 2 * radius + 1;
        // The window starts centred on pixel 0, and positions outside the line repeat its end
        // pixel. Radius 5 gives a window of 11, with pixel 0 counted six times.
        for (int i = -radius; i <= radius; ++i)
            sum += line[std::clamp(i, 0, length - 1)];
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            // Slides the window by one instead of summing it again, so the cost does not grow with
            // the radius. At i = 0 with radius 5 it adds pixel 6 and drops one copy of pixel 0.
            sum += line[std::clamp(i + radius + 1, 0, length - 1)] - line[std::clamp(i - radius, 0, length - 1)];
        }
    }
}

// A soft shadow of a rounded box `size` (black at `opacity`, blurred over
// `blur`), with `blur` of room round it.
QImage shadowOf(const QSize &size, qreal radius, int blur, qreal opacity)
{
    QImage alpha(size + QSize(2 * blur, 2 * blur), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The painter lives in its own block so that it has finished with the image before boxBlur
        // writes to the pixels directly.
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Opacity runs from 0 to 1 and is cut to a whole alpha step: 0.34 gives 86.
        p.setBrush(QColor(0, 0, 0, int(opacity * 255)));
        p.drawRoundedRect(QRectF(QPointF(blur, blur), QSizeF(size)), radius, radius);
    }
    // Three box passes each way come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        // A blur of 16 gives radius 5, so three passes spread the edge by 15 pixels and stay
        // inside the 16 of room. The minimum of 1 keeps a blur below 3 from doing nothing.
        boxBlur(alpha, std::max(1, blur / 3), true);
        boxBlur(alpha, std::max(1, blur / 3), false);
    }
    return alpha;
}

} // namespace

QImage softShadow(const QSize &size, qreal radius, int blur, qreal opacity)
{
    return shadowOf(size, radius, blur, opacity);
}

// --- CodeCard

CodeCard::CodeCard(int ringSize, QWidget *parent)
    : QWidget(parent)
    , m_ring(new ProgressRing(this, ringSize, ringSize / 8.0 + 1))
{
    m_ring->setObjectName(QStringLiteral("codeRing"));
    m_ring->setColor(QColor(0x99, 0x99, 0x99));
}

// A null image also drops an earlier code and brings the ring back.
void CodeCard::setCode(const QImage &code)
{
    m_code = code;
    m_ring->setVisible(m_code.isNull());
    update();
}

// Centres the ring in the box at its own size hint, so the box only decides the position.
void CodeCard::placeRing(const QRectF &box)
{
    const QSize ring = m_ring->sizeHint();
    m_ring->setGeometry(
        QRect(QPoint(int(box.center().x() - ring.width() / 2.0), int(box.center().y() - ring.height() / 2.0)), ring));
}

void CodeCard::paintCode(QPainter &p, const QRectF &box) const
{
    if (m_code.isNull())
        return;
    // The circular clip must not leak into what the caller paints next, hence the save and
    // restore. The image is stretched to the box, so a code that is not square would be distorted.
    p.save();
    QPainterPath circle;
    circle.addEllipse(box);
    p.setClipPath(circle);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(box, m_code);
    p.restore();
}

// Static, with a guarded pointer held by value, because the card can be deleted while the
// coroutine is suspended; a member coroutine would resume on a dead object.
QCoro::Task<> CodeCard::loadCode(QPointer<CodeCard> card, QCoro::Task<std::optional<QString>> reply)
{
    const std::optional<QString> text = co_await std::move(reply);
    if (!card || !text || text->isEmpty())
        co_return;
    QFuture<QImage> decoding = DataUrl::decodeImageLater(*text);
    const QImage code = co_await decoding;
    // The card is tested again because it can also go away during the decoding.
    if (card && !code.isNull())
        card->setCode(code);
}

// --- ItemCodeCard

struct ItemCodeCard::Lines
{
    // Each list holds at most two lines and is empty for an empty text.
    QStringList title;
    QStringList desc;
    QStringList source;
};

ItemCodeCard::ItemCodeCard(const QString &cover, const QString &title, const QString &desc, const QString &source,
                           QWidget *parent)
    : CodeCard(kItemRing, parent)
    , m_coverAddress(ItemCard::firstAddress(cover))
    , m_title(title)
    , m_desc(desc)
    , m_source(source)
{
    setObjectName(QStringLiteral("itemCodeCard"));
    setFixedSize(sizeHint());
    connect(&m_cover, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
}

// Wrapping is worked out afresh for both sizeHint and paintEvent, so the height and the drawn
// lines come from the same result.
ItemCodeCard::Lines ItemCodeCard::lines() const
{
    return {elidedLines(m_title, titleFont(), kCover.width(), 2), elidedLines(m_desc, descFont(), kCover.width(), 2),
            elidedLines(m_source, sourceFont(), kSourceWidth, 2)};
}

QSize ItemCodeCard::sizeHint() const
{
    const Lines l = lines();
    const auto block = [](const QStringList &text, const QFont &font) {
        // An empty text keeps its line, so the card does not jump.
        return int(std::max<qsizetype>(1, text.size())) * QFontMetrics(font).lineSpacing();
    };
    // The fixed parts add up to 331 (20 + 210 + 16 + 10 + 10 + 50 + 15), and the three text blocks
    // come on top. The gaps of 16, 10 and 10 are repeated in paintEvent.
    const int height = kPadding + kCover.height() + 16 + block(l.title, titleFont()) + 10 + block(l.desc, descFont()) +
                       10 + block(l.source, sourceFont()) + 50 + kBottomPadding;
    return {kWidth, height};
}

QRectF ItemCodeCard::codeBox() const
{
    // Over the bottom-right corner of the column.
    const qreal right = kWidth - kPadding;
    // With the right edge at 340, the code starts at x = 264. The source text ends at 220, which
    // keeps it clear of the code and of the disc around it.
    const qreal bottom = height() - kBottomPadding;
    return {right - kCodeSide, bottom - kCodeSide, qreal(kCodeSide), qreal(kCodeSide)};
}

void ItemCodeCard::resizeEvent(QResizeEvent *)
{
    placeRing(codeBox());
}

void ItemCodeCard::showEvent(QShowEvent *)
{
    if (m_coverAsked || m_coverAddress.isEmpty())
        return;
    // Set before the request, so hiding and showing the card again does not ask twice. A pixel
    // ratio of 1.5 asks for a width of 1500.
    m_coverAsked = true;
    const qreal ratio = ViewUtil::getPxRatio(this);
    const int width = int(ratio * kCoverRequestWidth);
    m_cover.setUrl(CommonUtil::scaleImage(m_coverAddress, ratio * kCoverRequestWidth), QSize(width, 0));
}

void ItemCodeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 10, 10);

    const QRectF cover(QPointF(kPadding, kPadding), QSizeF(kCover));
    // Soft, 8 below the cover.
    static const QImage shadow = shadowOf(kCover, 6, 16, 0.34);
    // The image carries 16 of room on each side, so it starts 16 up and left of the cover, then
    // moves 8 down: a cover at (20, 20) puts it at (4, 12). It is built once and shared by all
    // cards, which works because its arguments are constants.
    p.drawImage(cover.topLeft() + QPointF(-16, -16 + 8), shadow);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(cover, 6, 6);
    p.setClipPath(clip);
    if (m_cover.hasImage()) {
        drawPictureCover(p, m_cover.image(), cover);
    } else {
        p.fillRect(cover, QColor(0xEE, 0xEE, 0xEE));
    }
    p.restore();

    const Lines l = lines();
    qreal y = cover.bottom() + 16;
    // Draws one text and moves y past it. An empty text still moves y by one line, as sizeHint
    // counts it; otherwise the texts below would slide up.
    const auto drawBlock = [&p, &y](const QStringList &text, const QFont &font, const QColor &colour, qreal width) {
        const QFontMetrics metrics(font);
        p.setFont(font);
        p.setPen(colour);
        for (const QString &line : text) {
            p.drawText(QRectF(kPadding, y, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += metrics.lineSpacing();
        }
        if (text.isEmpty())
            y += metrics.lineSpacing();
    };
    drawBlock(l.title, titleFont(), Qt::black, kCover.width());
    y += 10;
    drawBlock(l.desc, descFont(), QColor(0, 0, 0, 0x99), kCover.width());
    y += 10;
    drawBlock(l.source, sourceFont(), kSourceGrey, kSourceWidth);

    // The code on a white disc a little larger than the code.
    const QRectF code = codeBox();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The disc is 88 across for a code of 76. The ring is a child widget, so it shows on top of
    // this disc while the code is missing.
    p.drawEllipse(code.adjusted(-6, -6, 6, 6));
    paintCode(p, code);
}

// --- ListCodeCard

ListCodeCard::ListCodeCard(const QString &hint, QWidget *parent)
    : CodeCard(kListRing, parent)
    , m_hint(hint)
{
    setObjectName(QStringLiteral("listCodeCard"));
    setFixedSize(sizeHint());
}

QSize ListCodeCard::sizeHint() const
{
    // Comes to 225 plus the height of the hint font. The hint text itself has no influence, so it
    // has to fit on one line.
    return {kWidth, 30 + QFontMetrics(hintFont()).height() + 25 + kDiscSide + 30};
}

QRectF ListCodeCard::discBox() const
{
    // The same 30, font height and 25 as in sizeHint, which leaves 30 under the disc.
    const qreal top = 30 + QFontMetrics(hintFont()).height() + 25;
    return {(kWidth - kDiscSide) / 2.0, top, qreal(kDiscSide), qreal(kDiscSide)};
}

void ListCodeCard::resizeEvent(QResizeEvent *)
{
    placeRing(discBox());
}

void ListCodeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kListCardFill);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    p.setFont(hintFont());
    p.setPen(Theme::textMuted);
    p.drawText(QRectF(0, 30, kWidth, QFontMetrics(hintFont()).height()), Qt::AlignCenter, m_hint);
    // A white square with 10 around the code, cut to a circle.
    const QRectF disc = discBox();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    // (140 - 120) / 2 leaves 10 on each side.
    const qreal inset = (kDiscSide - kCodeSide) / 2.0;
    paintCode(p, disc.adjusted(inset, inset, -inset, -inset));
}
