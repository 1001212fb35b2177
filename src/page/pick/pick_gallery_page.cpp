/*
 * Shows the photos of a PickGallerySource one at a time, with a thumbnail strip, zoom, picking,
 * remarks and a comparison of several photos. The position, scale, compared keys and strip switch
 * are the page's own state; the list, the picks and the loading state are the source's. Keys,
 * buttons and taps change that state and call refresh, which derives texts and visibility from it
 * and ends in place for the geometry. The source can be released before the page is destroyed, so
 * m_source is tested again after waits.
 */
#include "page/pick/pick_gallery_page.h"

#include "controller/controller.h"
#include "controller/pick/pick_gallery_rules.h"
#include "iconfont/icon_art.h"
#include "page/pick/pick_gallery_source.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/viewer_frame.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/pick_compare_view.h"
#include "page/widget/pick/pick_paint.h"
#include "page/widget/pick/pick_toggle.h"
#include "platform/clock.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace PickGalleryRules;

namespace {

constexpr QColor kBackground{0x18, 0x18, 0x1A};

// These buttons take no focus, so after a click the arrow, space and return keys still reach the
// page's keyPressEvent.
QToolButton *iconButton(IconNames icon, int px, QWidget *parent, const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(iconfont::icon(icon, QStringLiteral("#FFFFFF")));
    b->setIconSize(QSize(px, px));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    return b;
}

// A zoom button: white while it acts, grey (#888888) while it cannot.
void setZoomState(QAbstractButton *b, IconNames icon, bool enabled)
{
    b->setEnabled(enabled);
    b->setIcon(iconfont::icon(icon, enabled ? QStringLiteral("#FFFFFF") : QStringLiteral("#888888")));
}

QIcon chevron(bool left, int px, const QColor &color)
{
    // Drawn at twice the size and scaled down by the icon: for px = 24 the pixmap is 48 x 48 and
    // the pen 4.8 wide, which shows as 2.4.
    QPixmap pm(px * 2, px * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, px / 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = px * 2;
    QPainterPath path;
    if (left) {
        path.moveTo(s * 0.62, s * 0.2);
        path.lineTo(s * 0.32, s * 0.5);
        path.lineTo(s * 0.62, s * 0.8);
    } else {
        // The left path mirrored about the middle: 0.62 becomes 0.38 and 0.32 becomes 0.68.
        path.moveTo(s * 0.38, s * 0.2);
        path.lineTo(s * 0.68, s * 0.5);
        path.lineTo(s * 0.38, s * 0.8);
    }
    p.drawPath(path);
    return QIcon(pm);
}

} // namespace

// A negative start index becomes 0 here. One that is too large is clamped only where it is used,
// because the list may not have arrived yet.
PickGalleryPage::PickGalleryPage(PickGallerySource *source, int startIndex, bool showThumbnails, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_current(std::max(0, startIndex))
    , m_showThumbnails(showThumbnails)
{
    // The page owns the source from here on; releaseSource deletes it before Qt's cleanup of
    // children would.
    source->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the page before painting, which obliges paintEvent to fill the whole
    // of it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The frame comes first, because viewer(), pictures() and strip() all go through it. The
    // comparison is created after it and so lies above it, over the photo's area.
    buildFrame();
    m_compareView = new PickCompareView(this);
    m_compareView->setSource(source);
    // The comparison names photos by key, since an index can shift when the list changes. A key
    // that is gone turns into -1, which checkToCompare, openRemark and select all ignore.
    connect(m_compareView, &PickCompareView::uncompareRequested, this,
            [this](const QString &key) { checkToCompare(indexOfKey(key)); });
    connect(m_compareView, &PickCompareView::remarkRequested, this,
            [this](const QString &key, QWidget *context) { openRemark(context, indexOfKey(key)); });
    connect(m_compareView, &PickCompareView::selectRequested, this,
            [this](const QString &key, QWidget *context) { select(context, indexOfKey(key)); });
    // The ring stands for the list on its way as well as for the photo's picture.
    m_ring = new ProgressRing(this);
    // Clicks pass through the ring to whatever lies below it.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(pictures(), &ViewerPictures::waitingChanged, this, [this](bool waiting) {
        // A picture can start or stop waiting without a change of the source, so refresh would not
        // run for it. The rule has to stay in step with the one there.
        m_ring->setVisible((m_source && m_source->isWaiting()) || (waiting && !comparing()));
    });

    m_failed = new QWidget(this);
    auto *failed = new QVBoxLayout(m_failed);
    failed->addStretch(1);
    failed->addWidget(Theme::label(QStringLiteral("已选照片加载失败"),
                                   {.px = 14, .color = Theme::textSecondary, .align = Qt::AlignCenter}));
    auto *retry = new QToolButton(m_failed);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setText(QStringLiteral("重新加载"));
    retry->setFocusPolicy(Qt::NoFocus);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; font-size: 14px; }").arg(Theme::css(Theme::accent)));
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_source)
            m_source->retry();
    });
    m_retry = retry;
    failed->addWidget(retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);

    buildBottom();
    buildTitle();
    // Connected only after all the widgets have been built, because refresh works on each group of
    // them.
    connect(source, &PickGallerySource::changed, this, &PickGalleryPage::refresh);
    refresh();
}

PickGalleryPage::~PickGalleryPage()
{
    // Done while the members still exist. Left to Qt's cleanup of children, the source would be
    // deleted only after they were gone.
    releaseSource();
}

void PickGalleryPage::releaseSource()
{
    // The picks-only gallery's list controller leaves the registry with it.
    if (m_source) {
        // The member is cleared before the delete, so code that runs during the deletion finds
        // null and not a half-destroyed source.
        PickGallerySource *source = m_source;
        m_source = nullptr;
        delete source;
    }
}

// This and the four getters below read m_frame, so they may be used only after buildFrame has
// created it.
ZoomImageView *PickGalleryPage::viewer() const
{
    return m_frame->zoomView();
}

ViewerPictures *PickGalleryPage::pictures() const
{
    return m_frame->pictures();
}

ViewerStrip *PickGalleryPage::strip() const
{
    return m_frame->strip();
}

QAbstractButton *PickGalleryPage::previousButton() const
{
    return m_frame->previousButton();
}

QAbstractButton *PickGalleryPage::nextButton() const
{
    return m_frame->nextButton();
}

void PickGalleryPage::buildFrame()
{
    ViewerFrame::Look look;
    look.arrow = {40, 40};
    look.arrowGlyph = 24;
    look.arrowMargin = 10;
    look.previousGlyph = chevron(true, 24, Qt::white);
    look.nextGlyph = chevron(false, 24, Qt::white);
    // The strip's gap and height are used again in place, where the comparison has to stop just
    // above the strip.
    look.stripGap = kStripSpace;
    look.bottomGap = 0; // the bottom bar is the page's
    look.ringDiameter = 0;
    ViewerStrip::Look &strip = look.strip;
    strip.tile = {kTileWidth, kStripTileHeight};
    strip.gap = kTileGap;
    strip.pad = 0;
    strip.height = kStripHeight;
    strip.maxWidth = 0;
    strip.tileFill = QColor(255, 255, 255, 26);
    strip.tileHover = QColor(255, 255, 255, 51);
    strip.radius = 4;
    strip.inset = 2;
    strip.frameWidth = 1.5;
    strip.frame = QColor(255, 255, 255, 13);
    strip.currentFrame = Qt::white;
    strip.scrollBar = true;
    strip.easing = ViewerStrip::Easing::OutCubic;
    // The frame fetches pictures and thumbnails by index through these callbacks. The decode width
    // is kept between 800 and 4000: a view 1500 wide asks for 3000, one of 300 for 800 and one of
    // 2500 for 4000.
    m_frame = new ViewerFrame(
        look,
        [this](int i) {
            // The frame may ask after the source was released or with an index outside the list;
            // both get an empty Photo.
            if (!m_source || i < 0 || i >= m_source->count())
                return ViewerPictures::Photo();
            return ViewerPictures::Photo{m_source->picture(i), m_source->isLocal(), m_source->naturalSize(i)};
        },
        // Twice the viewer's size: sharp when zoomed, far below a 24 MP decode.
        [](QSize viewPx) { return QSize(std::clamp(viewPx.width() * 2, 800, 4000), 0); },
        [this](int i) {
            if (!m_source || i < 0 || i >= m_source->count())
                return ViewerStrip::Thumb();
            return ViewerStrip::Thumb{m_source->thumbnail(i), m_source->isLocal()};
        },
        this);
    for (IconButton *arrow : {m_frame->previousButton(), m_frame->nextButton()})
        arrow->setHoverFill(Qt::transparent);
    connect(m_frame, &ViewerFrame::previousClicked, this, &PickGalleryPage::toPrev);
    // toNext returns a task, which the lambda drops; toPrev returns nothing and is connected
    // directly.
    connect(m_frame, &ViewerFrame::nextClicked, this, [this] { toNext(); });

    ZoomImageView *view = m_frame->zoomView();
    view->setZoomRange(kMinZoom, kMaxZoom);
    view->setWheelDivisor(kWheelDivisor);
    view->setDoubleClickZoom(kDoubleTapZoom);
    connect(view, &ZoomImageView::transformChanged, this, [this, view] {
        // Zooming with the wheel or a double click happens inside the view. Its scale is read back
        // here, so that the zoom buttons and the next step start from it.
        m_scale = scaleOf(view->viewTransform());
        refresh();
    });

    ViewerStrip *tiles = m_frame->strip();
    tiles->setObjectName(QStringLiteral("pickThumbStrip"));
    // Picked photos have a green dot; the compare box shows on the tile under
    // the pointer (on every tile while comparing).
    tiles->setOverlay([this](QPainter &p, const QRect &tile, int i) {
        if (!m_source)
            return;
        if (m_source->picked(i)) {
            p.setPen(Qt::NoPen);
            p.setBrush(PickPaint::kPicked);
            p.drawEllipse(QRectF(tile.left() + 3, tile.top() + 3, 8, 8));
        }
        // The tap handler below uses the same two functions, compareShown and compareBox, so the
        // box reacts just where it is painted.
        if (compareShown(i)) {
            const QRectF box = compareBox(tile);
            const bool compared = m_compare.contains(m_source->key(i));
            p.setPen(Qt::NoPen);
            p.setBrush(compared ? QColor(Qt::white) : QColor(0, 0, 0, 117));
            p.drawRoundedRect(box, 3, 3);
            if (compared)
                PickPaint::checkMark(p, box, Qt::black, 1.8);
        }
    });
    connect(tiles, &ViewerStrip::tapped, this, [this, tiles](int i, QPoint pos) {
        // Inside the box a tap changes the comparison; anywhere else on the tile it goes to
        // thumbnailTap.
        if (compareShown(i) && compareBox(tiles->tileRect(i)).contains(pos))
            checkToCompare(i);
        else
            thumbnailTap(i);
    });
    connect(tiles, &ViewerStrip::reachedEnd, this, &PickGalleryPage::loadMoreQuietly);
}

bool PickGalleryPage::compareShown(int index) const
{
    // Outside a comparison the current tile offers no box, only another tile under the pointer
    // does.
    return comparing() || (index == strip()->hoveredIndex() && index != strip()->current());
}

QRect PickGalleryPage::compareBox(const QRect &tile)
{
    // QRect::right() is left + width - 1, hence the + 1. On a tile covering columns 0 to 99 the
    // last column of the box is 97, which leaves two pixels free on the right, as at the top.
    return {tile.right() - 2 - kCompareBox + 1, tile.top() + 2, kCompareBox, kCompareBox};
}

// isVisible is also false while the page itself is not on screen, so a call before the first show
// has no effect.
void PickGalleryPage::scrollStripTo(int index, bool animated)
{
    // The tile comes to the middle of the window; nothing while the strip is hidden.
    if (strip()->isVisible())
        strip()->scrollToOffset(int(std::lround(stripOffset(index, width()))), animated);
}

void PickGalleryPage::buildTitle()
{
    m_windowBar = new MyTitleBar(true, true, this);
    // Labels let presses through to the bar below, which drags the window.
    m_single = new QWidget(this);
    m_single->setObjectName(QStringLiteral("galleryTitleLeft"));
    m_single->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *left = new QHBoxLayout;
    left->setSpacing(0);
    m_position = new QLabel(m_single);
    m_position->setObjectName(QStringLiteral("galleryPosition"));
    m_position->setTextFormat(Qt::RichText); // numbers only
    m_position->setFont(Theme::font(14));
    left->addWidget(m_position);
    left->addSpacing(30);
    m_badge = Theme::label(QString(), {.px = 11, .color = Qt::black, .align = Qt::AlignCenter}, m_single);
    m_badge->setObjectName(QStringLiteral("galleryBadge"));
    m_badge->setFixedSize(34, 17);
    // Its own sheet: the label's transparent one would paint over a palette fill.
    m_badge->setStyleSheet(QStringLiteral("color: black; background: #FFEF81;"));
    left->addWidget(m_badge);
    left->addSpacing(8);
    m_name = Theme::label(QString(), {.px = 12, .color = Theme::textMuted}, m_single);
    m_name->setObjectName(QStringLiteral("galleryName"));
    left->addWidget(m_name);
    left->addStretch(1);
    m_single->setLayout(left);
    left->setContentsMargins(20, 0, 0, 0);

    m_middle = new QWidget(this);
    auto *middle = new QHBoxLayout(m_middle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(20);
    auto *help = iconButton(IconNames::icon_question, 18, m_middle, QStringLiteral("galleryHelp"));
    help->setToolTip(QStringLiteral("方向键“← →”：翻看照片\n空格键：选择/取消选择\n回车键：添加标签和备注\n"
                                    "鼠标滚轮：放大缩小\nESC：退出预览"));
    middle->addWidget(help);
    m_remark = iconButton(IconNames::bianjisekuai, 18, m_middle, QStringLiteral("galleryRemark"));
    connect(m_remark, &QAbstractButton::clicked, this, [this] { openRemark(this, m_current); });
    middle->addWidget(m_remark);
    m_zoomOut = iconButton(IconNames::sousuobianxiao, 20, m_middle, QStringLiteral("galleryZoomOut"));
    connect(m_zoomOut, &QAbstractButton::clicked, this, [this] { zoom(false); });
    middle->addWidget(m_zoomOut);
    m_zoomIn = iconButton(IconNames::sousuofangda, 20, m_middle, QStringLiteral("galleryZoomIn"));
    connect(m_zoomIn, &QAbstractButton::clicked, this, [this] { zoom(true); });
    middle->addWidget(m_zoomIn);
    m_toggle = new PickToggle(m_middle);
    // The click only asks for the change. The picked state shown is written in refresh from what
    // the source reports.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { select(this, m_current); });
    middle->addWidget(m_toggle);

    m_compareBar = new QWidget(this);
    m_compareBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *compare = new QHBoxLayout(m_compareBar);
    // Leaves room for the back button, 44 wide at the left edge, and 25 more before the title.
    compare->setContentsMargins(44 + 25, 0, 0, 0);
    compare->setSpacing(0);
    // A child of the page and not of m_compareBar: that bar lets mouse events through, its
    // children included, so a button inside it could not be pressed.
    auto *back = iconButton(IconNames::xiala, 18, this, QStringLiteral("compareBack"));
    back->setIcon(chevron(true, 16, Qt::white));
    back->setFixedSize(44, 44);
    back->setStyleSheet(QStringLiteral("QToolButton { background: #222222; border: none; }"
                                       "QToolButton:hover { background: rgba(255,255,255,51); }"));
    connect(back, &QAbstractButton::clicked, this, &PickGalleryPage::endCompare);
    m_back = back;
    m_compareTitle = Theme::label(QString(), {.px = 14}, m_compareBar);
    m_compareTitle->setObjectName(QStringLiteral("compareTitle"));
    compare->addWidget(m_compareTitle);
    compare->addStretch(1);
}

void PickGalleryPage::buildBottom()
{
    m_bottom = new QWidget(this);
    auto *row = new QHBoxLayout(m_bottom);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    auto *toggle = new QToolButton(m_bottom);
    toggle->setObjectName(QStringLiteral("stripToggle"));
    toggle->setFocusPolicy(Qt::NoFocus);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setIcon(iconfont::icon(IconNames::juzhenzhanshi, QStringLiteral("#FFFFFF")));
    toggle->setIconSize(QSize(12, 12));
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; font-size: 12px; }"));
    connect(toggle, &QAbstractButton::clicked, this, &PickGalleryPage::toggleStrip);
    m_stripToggle = toggle;
    row->addWidget(toggle);
    row->addStretch(1);
    m_bottomZoomOut = iconButton(IconNames::sousuobianxiao, 18, m_bottom, QStringLiteral("bottomZoomOut"));
    connect(m_bottomZoomOut, &QAbstractButton::clicked, this, [this] { zoom(false); });
    row->addWidget(m_bottomZoomOut);
    m_bottomZoomIn = iconButton(IconNames::sousuofangda, 18, m_bottom, QStringLiteral("bottomZoomIn"));
    connect(m_bottomZoomIn, &QAbstractButton::clicked, this, [this] { zoom(true); });
    row->addWidget(m_bottomZoomIn);
}

// Searches from the front and gives -1 for an unknown key or when the source has been released.
// Callers have to be ready for that.
int PickGalleryPage::indexOfKey(const QString &key) const
{
    for (int i = 0; m_source && i < m_source->count(); ++i) {
        if (m_source->key(i) == key)
            return i;
    }
    return -1;
}

// Can be called at any time and as often as needed: it derives everything from the current state,
// and does nothing once the source is released.
void PickGalleryPage::refresh()
{
    if (!m_source)
        return;
    const int n = m_source->count();
    const bool waiting = m_source->isWaiting();
    const bool failed = m_source->hasFailed();
    const bool empty = n == 0;
    // Keys that left the list leave the comparison.
    for (const QString &key : QStringList(m_compare)) {
        // The loop runs over a copy of the list, so removing from the original does not disturb
        // it.
        if (indexOfKey(key) < 0)
            m_compare.removeAll(key);
    }
    // A comparison needs two photos: if one of a pair leaves the list, the other is dropped too
    // and the single view returns.
    if (m_compare.size() < 2)
        m_compare.clear();
    const bool compare = comparing();
    // m_current itself is not changed. With 30 photos loaded and m_current at 40, photo 29 shows
    // until the list is long enough. For an empty list the inner max keeps the upper bound at 0,
    // as std::clamp needs it not below the lower one.
    const int shown = std::clamp(m_current, 0, std::max(0, n - 1));

    m_failed->setVisible(failed);
    m_ring->setVisible(waiting || (!empty && !compare && pictures()->isWaiting()));
    // While loading, after a failure or with an empty list, the title groups are hidden and only
    // the window bar stays at the top.
    const bool title = !waiting && !failed && !empty;
    m_single->setVisible(title && !compare);
    m_middle->setVisible(title && !compare);
    m_compareBar->setVisible(title && compare);
    m_back->setVisible(title && compare);
    // A comparison takes the photo's place; the strip stays under it.
    m_frame->setVisible(!empty && !waiting && !failed);
    viewer()->setVisible(!compare);
    m_frame->setArrowsAllowed(!compare);
    m_compareView->setVisible(compare);
    strip()->setVisible(m_showThumbnails);
    m_bottom->setVisible(!empty && !waiting && !failed);
    m_stripToggle->setText(m_showThumbnails ? QStringLiteral("隐藏缩略图") : QStringLiteral("显示缩略图"));
    m_bottomZoomIn->setVisible(!compare);
    m_bottomZoomOut->setVisible(!compare);
    for (auto [button, in] :
         {std::pair{m_zoomIn, true}, {m_zoomOut, false}, {m_bottomZoomIn, true}, {m_bottomZoomOut, false}}) {
        setZoomState(button, in ? IconNames::sousuofangda : IconNames::sousuobianxiao,
                     in ? canZoomIn(m_scale) : canZoomOut(m_scale));
    }
    // An empty list has no photo to ask the source about, and the clamp in showPhoto would get an
    // upper bound of -1.
    if (!empty) {
        m_position->setText(QStringLiteral("<span style='color:#FFFFFF'>%1</span>"
                                           "<span style='color:rgba(255,255,255,128)'> / %2</span>")
                                .arg(shown + 1)
                                .arg(n));
        const QString badge = m_source->badge(shown);
        m_badge->setText(badge);
        m_badge->setVisible(!badge.isEmpty());
        m_name->setText(m_source->name(shown));
        m_toggle->setPicked(m_source->picked(shown));
        m_compareTitle->setText(QStringLiteral("正在对比%1张照片").arg(m_compare.size()));
        if (compare) {
            // The tile size depends on the number of photos, the page size and the strip, so it is
            // worked out again on each refresh.
            m_compareView->setCompare(m_compare,
                                      PickCompareView::tileSize(int(m_compare.size()), size(), m_showThumbnails));
        }
        // Called during a comparison too, because the frame stays in view with its strip.
        showPhoto();
    }
    place();
    update();
}

void PickGalleryPage::showPhoto()
{
    // The count goes first, so that the index given next lies within the list the frame knows.
    m_frame->setCount(m_source->count());
    // The zoom stays: a step resets it itself, a thumbnail's tap keeps it.
    m_frame->showPhoto(std::clamp(m_current, 0, m_source->count() - 1), false);
}

void PickGalleryPage::place()
{
    const int w = width();
    const int h = height();
    m_windowBar->setGeometry(0, 0, w, kTitleHeight);
    // Ends 150 short of the centre to leave room for the middle buttons: a page 1400 wide gives it
    // 550. Below a width of 300 it shrinks to nothing.
    m_single->setGeometry(0, 0, std::max(0, w / 2 - 150), kTitleHeight);
    m_compareBar->setGeometry(0, 0, std::max(0, w - 60), kTitleHeight);
    m_back->setGeometry(0, 0, 44, 44);
    m_middle->adjustSize();
    m_middle->move((w - m_middle->width()) / 2, (kTitleHeight - m_middle->height()) / 2);
    // The frame lays out the photo and the strip under it; a comparison covers the photo's area.
    m_frame->setGeometry(0, kTitleHeight, w, std::max(0, h - kTitleHeight - kBottomHeight));
    const int stripSpace = m_showThumbnails ? kStripHeight + kStripSpace : 0;
    // Takes the frame's area less the strip, which stays reachable for adding and removing photos.
    // The lower bound keeps the height from going negative in a small window.
    m_compareView->setGeometry(0, kTitleHeight, w, std::max(0, h - kTitleHeight - kBottomHeight - stripSpace));
    m_failed->setGeometry(0, kTitleHeight, w, h - kTitleHeight);
    const QSize ring = m_ring->sizeHint();
    m_ring->setGeometry(QRect(QPoint(w / 2 - ring.width() / 2, h / 2 - ring.height() / 2), ring));
    m_bottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    // The stacking order is set again on each call: the window bar at the bottom, the title groups
    // over it and the ring above everything else.
    m_windowBar->lower();
    m_single->raise();
    m_middle->raise();
    m_compareBar->raise();
    m_back->raise();
    m_ring->raise();
}

void PickGalleryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Calling place alone would not do, because the tiles of a comparison are sized from the page.
    refresh();
}

void PickGalleryPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

void PickGalleryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys arrive in keyPressEvent only while the page has the focus.
    setFocus();
    if (m_firstShow) {
        m_firstShow = false;
        place();
        // After the first frame the strip opens with the current tile in its middle.
        if (!m_source || !m_source->picksOnly()) {
            // Queued, so it runs from the event loop after this show event is finished. With the
            // page as its context the call is dropped if the page is gone by then.
            QMetaObject::invokeMethod(
                this, [this] { scrollStripTo(m_current, false); }, Qt::QueuedConnection);
        }
    }
}

void PickGalleryPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide alone does not end the gallery; the source goes only when the page no longer counts
    // as shown. Afterwards refresh returns at once.
    if (!Controller::isShown(this))
        releaseSource();
}

void PickGalleryPage::keyPressEvent(QKeyEvent *event)
{
    if (!m_source) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_source->hasFailed()) {
        // A list that failed to load can still be left with Escape.
        if (event->key() == Qt::Key_Escape)
            close();
        return;
    }
    // Key events start out accepted, so returning here swallows the key until the list is in.
    if (m_source->isWaiting())
        return;
    // keyAction decides from the key, the position, the list length and whether a comparison is
    // on; the cases only carry the decision out.
    switch (keyAction(event->key(), m_current, m_source->count(), comparing())) {
    case KeyAction::Close:
        close();
        break;
    case KeyAction::Previous:
        toPrev();
        break;
    case KeyAction::Next:
        toNext();
        break;
    case KeyAction::Select:
        select(this, m_current);
        break;
    case KeyAction::Remark:
        openRemark(this, m_current);
        break;
    case KeyAction::None:
        break;
    }
    // Reached for KeyAction::None as well, so keys without a meaning here do not travel on to the
    // parent.
    event->accept();
}

QCoro::Task<> PickGalleryPage::toNext()
{
    // On the last loaded photo there is nothing to step to: with 30 photos, index 29 stays.
    if (!m_source || m_current >= m_source->count() - 1)
        co_return;
    ++m_current;
    refresh();
    scrollStripTo(m_current);
    viewer()->setViewTransform(QTransform());
    // Arriving at the last loaded photo fetches the next page behind a loading dialog: with 30
    // loaded, the step from 28 to 29 does it. A load already running is not started twice.
    if (m_source->loadsMore() && m_current == m_source->count() - 1 && !m_source->isLoading()) {
        QPointer self(this);
        const RouteHandle loading = ViewUtil::showLoadingDialog(this);
        co_await m_source->loadMore();
        if (self)
            ViewUtil::hideLoadingDialog(loading);
    }
}

void PickGalleryPage::toPrev()
{
    if (m_current <= 0)
        return;
    --m_current;
    refresh();
    scrollStripTo(m_current);
    viewer()->setViewTransform(QTransform());
}

void PickGalleryPage::zoom(bool zoomIn)
{
    const ZoomStep step = zoomStep(m_scale, zoomIn, QSizeF(size()));
    // Set before the animation is started, so that refresh judges the zoom buttons by the scale
    // being headed for.
    m_scale = step.scale;
    viewer()->animateToUnbounded(step.target);
    refresh();
}

void PickGalleryPage::thumbnailTap(int index)
{
    // During a comparison the whole tile adds or removes its photo, not just the box.
    if (comparing()) {
        checkToCompare(index);
        return;
    }
    scrollStripTo(index);
    m_current = index;
    refresh();
    if (m_source && index == m_source->count() - 1)
        loadMoreQuietly();
}

void PickGalleryPage::loadMoreQuietly()
{
    // Unlike toNext this shows no dialog and does not wait. It is called both on reaching the
    // strip's end and on tapping its last tile, so the isLoading test is needed to prevent a
    // second request.
    if (m_source && m_source->loadsMore() && !m_source->isLoading())
        m_source->loadMore();
}

void PickGalleryPage::toggleStrip()
{
    m_showThumbnails = !m_showThumbnails;
    refresh();
    if (m_showThumbnails) {
        // The strip has only just been shown, so scrolling waits for the delay. m_current is read
        // when the timer fires, and steps taken in between count.
        Clock::instance().singleShot(std::chrono::milliseconds(kStripShowDelayMs), this,
                                     [this] { scrollStripTo(m_current); });
    }
}

void PickGalleryPage::checkToCompare(int index)
{
    if (!m_source || index < 0 || index >= m_source->count())
        return;
    // The rule works on keys, so those of the whole list are gathered in display order to go with
    // m_current.
    QStringList keys;
    for (int i = 0; i < m_source->count(); ++i)
        keys << m_source->key(i);
    // The rule changes m_compare itself, which is why nothing is stored back here. The result only
    // tells whether the photo was refused and whether the single view is back.
    const CompareResult result = PickGalleryRules::checkToCompare(m_compare, m_source->key(index), keys, m_current);
    if (result.refused)
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("最多只能对比4张照片")});
    refresh();
    if (result.backToSingle)
        scrollStripTo(m_current);
}

void PickGalleryPage::endCompare()
{
    // m_current is left alone, so the single view opens at that position.
    m_compare.clear();
    refresh();
}

QCoro::Task<> PickGalleryPage::select(QObject *context, int index)
{
    if (!m_source || index < 0 || index >= m_source->count())
        co_return;
    if (m_source->picksOnly()) {
        // Passes the key and not the index, because the list may change while the question is
        // open.
        co_await unpick(context, m_source->key(index));
        co_return;
    }
    // Not waited for: the run's controller tells the outcome itself.
    m_source->select(context, index);
}

// The key is taken by value, so it lives in the coroutine across both waits.
QCoro::Task<> PickGalleryPage::unpick(QObject *context, QString key)
{
    QPointer self(this);
    // The widget that asked may vanish during the question, for instance a tile of the comparison;
    // the page then takes its place as context.
    const QPointer<QObject> from(context);
    const bool yes = co_await ViewUtil::confirm(this, QStringLiteral("确定不选这张照片了吗？"),
                                                {.content = QStringLiteral("确定后，该照片将从已选照片中移除")});
    if (!self || !yes || !m_source)
        co_return;
    // The position is looked up only after the answer. If the photo has left the list meanwhile,
    // there is nothing to take away.
    const int index = indexOfKey(key);
    if (index < 0)
        co_return;
    const bool ok = co_await m_source->select(from ? from.data() : this, index);
    // When the source reports a failure, the list and the comparison stay as they were.
    if (!self || !ok || !m_source)
        co_return;
    // The comparison and the position are adjusted before the photo is dropped, so a refresh
    // caused by the shorter list would find them already right.
    afterUnpick(m_compare, key, m_current);
    m_source->dropUnpicked(key);
    // With the last pick gone the gallery has nothing to show and closes, unless it has already
    // left the screen.
    if (m_source->count() == 0) {
        if (Controller::isShown(this))
            close();
        co_return;
    }
    refresh();
}

void PickGalleryPage::openRemark(QObject *context, int index)
{
    if (m_source && index >= 0 && index < m_source->count())
        m_source->openRemark(context, index);
}

void PickGalleryPage::close()
{
    // Only takes the page off its navigator, and does nothing when there is none. The source is
    // left to hideEvent or the destructor.
    if (Navigator *nav = Navigator::of(this))
        nav->popRouteOf(this);
}
