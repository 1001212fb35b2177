/*
 * Shows a live preview of a portfolio in nested widgets: an outer scroll area, the drawn phone
 * frame, and inside it a second scroll area holding one tall content widget. Layout and painting
 * are separate steps: relayout() turns the controllers' data into rectangles and a total height,
 * and paintEvent() draws whichever of those rectangles are in view. A change in either controller
 * runs relayout() again, while an arriving picture only repaints. Both controllers are held
 * through QPointer, so either may be destroyed before the preview.
 */
#include "page/widget/portfolio/preview_phone.h"

#include "controller/portfolio/portfolio_detail_controller.h"
#include "iconfont/icon_art.h"
#include "imaging/picture_set.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/portfolio/portfolio_title_bar.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kScreenWidth = 274;
constexpr int kPad = 10;
// The screen's width less the padding on both sides: 274 - 2 * 10. It has to follow when either of
// those changes.
constexpr int kContent = 254;
constexpr int kGap = 10;

// The screen's content, laid out as rectangles and painted where visible.
class PhoneContent final : public QWidget
{
public:
    // Lays itself out at once, so the widget already has its height when the scroll area takes it
    // over. Pictures are looked up while painting, so an arriving one needs no new layout.
    PhoneContent(QPointer<PortfolioDetailController> detail, QPointer<ItemPhotoController> photos, QWidget *parent)
        : QWidget(parent)
        , m_detail(std::move(detail))
        , m_photos(std::move(photos))
    {
        setObjectName(QStringLiteral("previewPhoneContent"));
        connect(&m_pictures, &PictureSet::arrived, this, qOverload<>(&QWidget::update));
        setFixedWidth(kScreenWidth);
        relayout();
    }

    // Stacks cover, title block, category and photos from the top down, with y as the next free
    // line. It has to run after every change of the data, since paintEvent() and the mouse
    // handlers rely on the rectangles stored here. Without a detail controller it stops early and
    // keeps the old height; paintEvent() then leaves the screen black.
    void relayout()
    {
        m_rects.clear();
        m_urls.clear();
        if (!m_detail)
            return;
        const Portfolio &p = m_detail->portfolio();
        int y = 0;
        // The field may hold several values separated by commas; the first is the cover. An empty
        // one gets a rectangle of height 0, which intersects nothing and so is not painted.
        const QString cover = p.cover.section(QLatin1Char(','), 0, 0);
        m_coverRect = QRect(kPad, y, kContent, cover.isEmpty() ? 0 : int(CommonUtil::getPhotoHeight(cover, kContent)));
        m_coverUrl = cover;
        // QRect::bottom() is top + height - 1, hence the + 1 here and below. Without a cover it is
        // -1, so the title starts at y = 12.
        y = m_coverRect.bottom() + 1 + 12;
        const QFont titleFont = Theme::font(16, QFont::DemiBold);
        const QFont descFont = Theme::font(12);
        const int titleH = QFontMetrics(titleFont).height();
        const QString desc = p.desc.value_or(QString());
        // Measured with the same font, width and wrapping that paintEvent() uses, so the text fits
        // its block. An empty description is measured as one space, which keeps a line free for
        // it.
        const int descH = QFontMetrics(descFont)
                              .boundingRect(QRect(0, 0, kContent, 10000), Qt::TextWordWrap,
                                            desc.isEmpty() ? QStringLiteral(" ") : desc)
                              .height();
        m_titleRect = QRect(kPad, y, kContent, titleH + 6 + descH);
        y = m_titleRect.bottom() + 1 + 8;
        // Reset first: an invalid rectangle marks that this layout left no room for a category.
        m_categoryRect = QRect();
        if (p.category) {
            m_categoryRect = QRect(kPad, y, kContent, QFontMetrics(descFont).height());
            y = m_categoryRect.bottom() + 1 + 8;
        }
        y += 4;
        // The masonry: each photo goes under the shorter column.
        const int columns = p.displayMode == 1 ? 1 : 2;
        // Two columns are (254 - 10) / 2 = 122 wide. They start at x = 10 and x = 142, and the
        // second ends at 264, which leaves the right padding of 10.
        const int w = columns == 1 ? kContent : (kContent - kGap) / 2;
        QList<int> bottoms(columns, y);
        if (m_photos) {
            for (const ItemPhotoPtr &photo : *m_photos->photos()) {
                // min_element returns the first of equal values, so a tie goes to the left column.
                // With bottoms of 300 and 250 the next photo goes right; if it is 100 high, that
                // column moves on to 360.
                const int col = int(std::min_element(bottoms.cbegin(), bottoms.cend()) - bottoms.cbegin());
                // At least 1 pixel high, so that a photo whose height comes out as 0 still has a
                // rectangle that can be in view.
                const int h = std::max(1, int(CommonUtil::getPhotoHeight(photo->url, w)));
                m_rects << QRect(kPad + col * (w + kGap), bottoms[col], w, h);
                m_urls << photo->url;
                bottoms[col] += h + kGap;
            }
        }
        const int bottom = *std::max_element(bottoms.cbegin(), bottoms.cend());
        // The height sets how far the screen can scroll. After a photo, bottom already includes a
        // gap of 10, so 20 pixels stay free below the last one.
        setFixedHeight(bottom + kPad);
        // Needed even when the height is unchanged, because the texts or photos may still differ.
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::black);
        if (!m_detail)
            return;
        const Portfolio &portfolio = m_detail->portfolio();
        const QRect visible = event->rect();
        if (m_coverRect.intersects(visible))
            paintPhoto(p, m_coverRect, m_coverUrl);
        p.setPen(Qt::white);
        p.setFont(Theme::font(16, QFont::DemiBold));
        const QFontMetrics tm(p.font());
        // The 24 pixels held back leave room for the edit icon, which takes a gap of 6 and its own
        // 14 right after the elided title.
        const QString title = tm.elidedText(portfolio.title, Qt::ElideRight, kContent - 24);
        p.drawText(QRect(m_titleRect.left(), m_titleRect.top(), kContent - 24, tm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, title);
        const QPixmap edit =
            iconfont::pixmap(IconNames::bianjisekuai, 14, QStringLiteral("#FFFFFF"), devicePixelRatioF());
        p.drawPixmap(m_titleRect.left() + tm.horizontalAdvance(title) + 6, m_titleRect.top() + (tm.height() - 14) / 2,
                     edit);
        p.setPen(Theme::textMuted);
        p.setFont(Theme::font(12));
        p.drawText(QRect(m_titleRect.left(), m_titleRect.top() + tm.height() + 6, kContent, m_titleRect.height()),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, portfolio.desc.value_or(QString()));
        // The category is read afresh but its rectangle dates from the last layout, so both are
        // checked: a category set since then has no place yet.
        if (portfolio.category && m_categoryRect.isValid()) {
            p.setPen(Theme::accent);
            const QString text = QLatin1Char('#') + portfolio.category->title;
            p.drawText(m_categoryRect, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, kContent));
        }
        // m_rects and m_urls run in parallel, one entry for each photo. The test against the
        // visible area also means that a picture is requested only once its photo comes into view.
        for (int i = 0; i < m_rects.size(); ++i) {
            if (m_rects.at(i).intersects(visible))
                paintPhoto(p, m_rects.at(i), m_urls.at(i));
        }
    }
    // The whole block reacts, description included. The returned task is not awaited: a QCoro task
    // starts when called and runs on after its Task object is gone.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_titleRect.contains(event->position().toPoint()))
            openUpdateInfoDialog(m_detail);
    }
    // Arrives without a pressed button only because PreviewPhone turns on mouse tracking for this
    // widget.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        setCursor(m_titleRect.contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

private:
    // Fills the rectangle with a dark placeholder, then draws the picture over it if there is one.
    // The width is requested in physical pixels: 122 at a ratio of 2 asks for 244.
    void paintPhoto(QPainter &p, const QRect &r, const QString &url)
    {
        p.fillRect(r, QColor(0x1C, 0x1C, 0x1E));
        const int px = int(r.width() * ViewUtil::getPxRatio(this));
        const QString source = CommonUtil::scaleImage(url, px);
        const QImage image = m_pictures.image(source, false, QSize(px, 0));
        if (!image.isNull())
            p.drawImage(r, image);
    }

    QPointer<PortfolioDetailController> m_detail;
    QPointer<ItemPhotoController> m_photos;
    QRect m_coverRect;
    QString m_coverUrl;
    QRect m_titleRect;
    QRect m_categoryRect;
    QList<QRect> m_rects;
    QStringList m_urls;
    PictureSet m_pictures{this};
};

// The drawn phone: body, speaker and camera above the screen, home button below.
class PhoneFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by 1 because the pen is 2 wide and centred on the edge; otherwise its outer half
        // would be cut off.
        const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(QColor(0x4A, 0x4A, 0x50), 2));
        p.setBrush(QColor(0x1E, 0x1E, 0x21));
        p.drawRoundedRect(body, 25, 25);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4A, 0x4A, 0x50));
        p.drawRoundedRect(QRectF(width() / 2.0 - 30, 22, 60, 6), 3, 3);
        p.drawEllipse(QPointF(width() / 2.0 + 48, 25), 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x4A, 0x4A, 0x50), 2));
        p.drawEllipse(QPointF(width() / 2.0, height() - 30), 16, 16);
    }
};

} // namespace

PreviewPhone::PreviewPhone(PortfolioDetailController *detailController, ItemPhotoController *photoController,
                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPhone"));
    setFixedWidth(kWidth);
    QPointer<PortfolioDetailController> detail = detailController;
    QPointer<ItemPhotoController> photos = photoController;

    // Scrollable when the window is too low for the phone.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_outer = new QScrollArea(this);
    m_outer->setFrameShape(QFrame::NoFrame);
    m_outer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The holder fills the viewport but never shrinks below its minimum of 640: the phone's 600
    // with 20 above and below. In a lower window this area scrolls instead.
    m_outer->setWidgetResizable(true);
    column->addWidget(m_outer);
    auto *holder = new QWidget;
    holder->setMinimumHeight(kPhone.height() + 40);
    m_outer->setWidget(holder);
    m_frame = new PhoneFrame(holder);
    m_frame->setFixedSize(kPhone);
    m_frame->move((kWidth - kPhone.width()) / 2, 20);

    m_screen = new QScrollArea(m_frame);
    m_screen->setObjectName(QStringLiteral("phoneScreen"));
    m_screen->setFrameShape(QFrame::NoFrame);
    m_screen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_screen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Placed at x = 15 and y = 50 with a height of 490. It thus ends at 540, clear of the speaker
    // above and the home button, whose ring starts at about 553.
    m_screen->setGeometry((kPhone.width() - kScreenWidth) / 2, 50, kScreenWidth, kPhone.height() - 110);
    m_screen->setStyleSheet(QStringLiteral("QScrollArea{background:black;}"));
    auto *content = new PhoneContent(detail, photos, m_screen);
    content->setMouseTracking(true);
    m_content = content;
    m_screen->setWidget(content);
    // A value of 0 is ignored, since content that fits the screen has a maximum of 0 and would
    // otherwise count as scrolled to the end. isLoadingMore() keeps further scroll events from
    // asking again while a page is on its way.
    connect(m_screen->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, photos](int value) {
        QScrollBar *bar = m_screen->verticalScrollBar();
        if (photos && value != 0 && value >= bar->maximum() && !photos->isLoadingMore())
            photos->loadMore();
    });
    // Captures a raw pointer, which is sound because content is also the context object of both
    // connections: they end when it is destroyed.
    const auto relayout = [content] { content->relayout(); };
    if (detail)
        connect(detail, &Controller::changed, content, relayout);
    if (photos)
        connect(photos, &Controller::changed, content, relayout);
}
