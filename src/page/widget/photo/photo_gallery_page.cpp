/*
 * Builds the gallery window around a PhotoGalleryController, which holds the photo list and the
 * current index. Clicks and keys go to the controller, and its signals come back to redraw the
 * page: currentChanged leads to showCurrent(), changed to refresh(). The ViewerFrame gets its
 * pictures through callbacks that read the controller's list at the time of the call, so the page
 * keeps no copy of the photos. The information panel is filled only while it is open, and
 * m_infoFor remembers which photo it was filled for.
 */
#include "page/widget/photo/photo_gallery_page.h"

#include "controller/project/photo/photo_gallery_controller.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/viewer_frame.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/navigator.h"
#include "utils/common_util.h"
#include "utils/photo_texts.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

KitIcon infoGlyph()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tint, 1.5));
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        p.drawLine(QPointF(box.center().x(), box.top() + box.height() * 0.45),
                   QPointF(box.center().x(), box.bottom() - box.height() * 0.25));
        p.setBrush(tint);
        p.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * 0.28), 1, 1);
    });
}

// `filled` is captured by value because the icon draws long after this call has returned. The
// outline follows the button's tint, while the filling is always the accent colour, so a
// recommended photo stands out whatever the tint.
KitIcon starGlyph(bool filled)
{
    return KitIcon([filled](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF star;
        const qreal outer = box.width() / 2 - 1;
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2) ? outer * 0.45 : outer;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << box.center() + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.setPen(QPen(tint, 1.3));
        p.setBrush(filled ? QBrush(Theme::accent) : QBrush(Qt::NoBrush));
        p.drawPolygon(star);
    });
}

KitIcon binGlyph()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tint, 1.5));
        // The can takes the middle 60 percent of the width and starts 30 percent down, which
        // leaves room above it for the lid line and the short handle.
        const QRectF b = box.adjusted(box.width() * 0.2, box.height() * 0.3, -box.width() * 0.2, -1);
        p.drawRoundedRect(b, 1.5, 1.5);
        p.drawLine(QPointF(box.left() + 1, box.top() + box.height() * 0.2),
                   QPointF(box.right() - 1, box.top() + box.height() * 0.2));
        p.drawLine(QPointF(box.center().x() - 2.5, box.top() + 1), QPointF(box.center().x() + 2.5, box.top() + 1));
    });
}

QWidget *infoRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);
    h->addWidget(Theme::label(label, {.px = 12, .color = Theme::textMuted}, w));
    QLabel *v = Theme::label(value, {.px = 12, .align = Qt::AlignRight | Qt::AlignVCenter}, w);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With an Ignored width the label's text does not count in the layout, so a long file name
    // cannot push against the fixed width of the panel.
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Cut only now, because the measuring needs the font that Theme::label() has given the label.
    // The tooltip keeps the full value; selecting with the mouse yields the shortened text.
    v->setText(v->fontMetrics().elidedText(value, Qt::ElideRight, 120));
    v->setToolTip(value);
    h->addWidget(v, 1);
    return w;
}

} // namespace

// The order matters: the controller exists before buildTopRow(), which connects to it and asks
// what it allows, and the frame and the panel exist before refresh(), which writes to both.
PhotoGalleryPage::PhotoGalleryPage(qint64 projectId, QList<PhotoDraft> photos, int index, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_controller(new PhotoGalleryController(projectId, std::move(photos), index, kind, this))
{
    m_controller->setParent(this); // the view context is not the owner
    setObjectName(QStringLiteral("photoGalleryPage"));
    // The page handles the keys itself, so it must be able to take the focus; showEvent() then
    // gives it.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(buildTopRow());
    ViewerFrame::Look look;
    look.arrow = {56, 80};
    look.arrowGlyph = 28;
    look.strip.panel = QColor(255, 255, 255, 20);
    look.strip.frame = QColor(255, 255, 255, 25);
    look.strip.currentFrame = Qt::white;
    m_frame = new ViewerFrame(
        look,
        [this](int i) {
            const QList<PhotoDraft> &photos = m_controller->photoList();
            // The index comes from the frame and the list can have become shorter since, so an
            // index outside it gives an empty picture instead of failing in at().
            if (i < 0 || i >= photos.size())
                return ViewerPictures::Photo();
            const PhotoDraft &photo = photos.at(i);
            return ViewerPictures::Photo{CommonUtil::scaleImage(photo.url, kPhotoWidth), false,
                                         ViewerPictures::hostCopySize(photo.url, kPhotoWidth)};
        },
        // Twice the photo area (never above what was asked of the host): enough for a close look.
        [](QSize viewPx) { return QSize(std::min(kPhotoWidth, viewPx.width() * 2), viewPx.height() * 2); },
        [this, side = look.strip.tile.width()](int i) {
            // Asks for a little more than the screen needs: a tile 50 wide at a ratio of 1
            // requests 65 pixels. value() in the next line turns an index outside the list into a
            // default photo.
            const int px = int(side * (devicePixelRatioF() + 0.3));
            return ViewerStrip::Thumb{CommonUtil::scaleImage(m_controller->photoList().value(i).url, px)};
        },
        this);
    m_zoom = m_frame->zoomView();
    m_zoom->setObjectName(QStringLiteral("galleryPhoto"));
    m_zoom->setZoomRange(0.8, 5);
    // A wheel notch of 120 multiplies the zoom by e^(120/500).
    m_zoom->setZoomStep(std::exp(120.0 / 500.0));
    m_zoom->setDoubleClickZoom(3);
    column->addWidget(m_frame, 1);
    row->addLayout(column, 1);
    m_info = buildInfo();
    // Agrees with m_showInfo, which starts as false. toggleInfo() flips the flag and then applies
    // it, so the two must begin alike.
    m_info->hide();
    row->addWidget(m_info);

    connect(m_frame, &ViewerFrame::previousClicked, m_controller, &PhotoGalleryController::toPrev);
    connect(m_frame, &ViewerFrame::nextClicked, m_controller, &PhotoGalleryController::toNext);
    connect(strip(), &ViewerStrip::tapped, this, [this](int i) {
        // The controller moves first, then the strip scrolls to the tapped tile.
        m_controller->choose(i);
        strip()->scrollTo(i, ViewerStrip::Align::Start, true);
    });
    // The title's buttons stay centred over the photo area when the panel opens.
    connect(m_zoom, &ZoomImageView::imageRectChanged, this, &PhotoGalleryPage::placeOverlays);
    connect(m_controller, &PhotoGalleryController::currentChanged, this, &PhotoGalleryPage::showCurrent);
    connect(m_controller, &Controller::changed, this, &PhotoGalleryPage::refresh);
    connect(m_controller, &PhotoGalleryController::closeRequested, this, &PhotoGalleryPage::close);
    // The controller was made before the connections, so no signal has announced the first state
    // to this page. These calls show it once by hand.
    refresh();
    showCurrent(true);
    strip()->scrollTo(m_controller->currentIndex());
}

PhotoGalleryPage::~PhotoGalleryPage() = default;

ViewerStrip *PhotoGalleryPage::strip() const
{
    // The strip, the arrows and the picture store belong to the frame. This getter and the next
    // three forward to it and may be called only once the constructor has made it.
    return m_frame->strip();
}

IconButton *PhotoGalleryPage::previousButton() const
{
    return m_frame->previousButton();
}

IconButton *PhotoGalleryPage::nextButton() const
{
    return m_frame->nextButton();
}

ViewerPictures *PhotoGalleryPage::pictures() const
{
    return m_frame->pictures();
}

PhotoGalleryPage *PhotoGalleryPage::open(QObject *from, qint64 projectId, QList<PhotoDraft> photos, int index,
                                         Kind kind)
{
    Q_UNUSED(from);
    Navigator *nav = Navigator::root();
    // Without a root navigator nothing is created and the caller gets null, so the result has to
    // be checked before use.
    if (!nav)
        return nullptr;
    // Made without a parent; the navigator it is pushed on takes it from here. close() later goes
    // through the navigator as well instead of deleting the page.
    auto *page = new PhotoGalleryPage(projectId, std::move(photos), index, kind);
    nav->push(page);
    return page;
}

QWidget *PhotoGalleryPage::buildTopRow()
{
    auto *top = new QWidget(this);
    top->setFixedHeight(WindowButtons::kRowHeight);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MyTitleBar(true, true, top));
    // A child of the bar but not part of its layout, so it can lie over the title bar. Its
    // position is therefore set by hand in placeOverlays().
    auto *buttons = new QWidget(top);
    auto *h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);
    m_infoButton = new IconButton(infoGlyph(), 18, buttons);
    m_infoButton->setToolTip(QStringLiteral("文件信息"));
    connect(m_infoButton, &QAbstractButton::clicked, this, &PhotoGalleryPage::toggleInfo);
    h->addWidget(m_infoButton);
    m_recommend = new IconButton(starGlyph(false), 18, buttons);
    connect(m_recommend, &QAbstractButton::clicked, m_controller, &PhotoGalleryController::toggleRecommend);
    h->addWidget(m_recommend);
    m_delete = new IconButton(binGlyph(), 18, buttons);
    m_delete->setToolTip(QStringLiteral("删除"));
    connect(m_delete, &QAbstractButton::clicked, m_controller, &PhotoGalleryController::deleteCurrent);
    h->addWidget(m_delete);
    // Must come before adjustSize(): a layout leaves out hidden widgets, so the strip shrinks to
    // the buttons really shown and can be centred properly.
    m_recommend->setVisible(m_controller->canRecommend());
    m_delete->setVisible(m_controller->canDelete());
    buttons->adjustSize();
    // Centred over the bar; placed again on every resize.
    buttons->raise();
    m_buttons = buttons;
    return top;
}

QWidget *PhotoGalleryPage::buildInfo()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("galleryInfo"));
    panel->setFixedWidth(kInfoWidth);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Theme::paneBg);
    panel->setPalette(pal);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(20);
    auto *header = new QHBoxLayout;
    header->addWidget(Theme::label(QStringLiteral("文件详情"), {.px = 14, .weight = QFont::Medium}, panel));
    header->addStretch(1);
    auto *close = new IconButton(KitGlyphs::cross(), 12, panel);
    close->setTint(QColor(255, 255, 255, 128), Qt::white);
    connect(close, &QAbstractButton::clicked, this, &PhotoGalleryPage::toggleInfo);
    header->addWidget(close);
    column->addLayout(header);
    // The rows have a container of their own so that refreshInfo() can throw away everything in it
    // without touching the header and its close button.
    m_infoRows = new QWidget(panel);
    column->addWidget(m_infoRows);
    column->addStretch(1);
    return panel;
}

void PhotoGalleryPage::toggleInfo()
{
    // The flag is flipped before refreshInfo() runs, which does nothing while the panel is closed.
    // A panel opened again for the same photo keeps its rows.
    m_showInfo = !m_showInfo;
    m_info->setVisible(m_showInfo);
    refreshInfo();
}

void PhotoGalleryPage::refresh()
{
    const PhotoGalleryController &c = *m_controller;
    m_frame->setCount(int(c.photoList().size()));
    // With no current photo the frame is given -1. The false keeps the zoom, since a change in the
    // data is no move to another photo.
    m_frame->showPhoto(c.current() ? c.currentIndex() : -1, false);
    const PhotoDraft *photo = c.current();
    const bool recommended = photo && photo->isRecommend > 0;
    m_recommend->setKitIcon(starGlyph(recommended));
    m_recommend->setToolTip(recommended ? QStringLiteral("取消推荐") : QStringLiteral("设为推荐"));
    // The photo may be the same one with new details, which its id does not show. Forgetting the
    // id forces the rows to be built again.
    m_infoFor = -1;
    refreshInfo();
    placeOverlays();
}

void PhotoGalleryPage::refreshInfo()
{
    const PhotoDraft *photo = m_controller->current();
    // Nothing is built for a closed panel, without a photo, or when the rows already belong to
    // this photo.
    if (!m_showInfo || !photo || m_infoFor == photo->id)
        return;
    m_infoFor = photo->id;
    // A widget takes a new layout only when it has none, so the old one goes first. Deleting a
    // layout leaves its widgets alive, hence the second step. Only direct children are listed
    // there: each one deletes its own children, which would otherwise be deleted twice.
    delete m_infoRows->layout();
    qDeleteAll(m_infoRows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(m_infoRows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto *thumb = new NetworkImage(m_infoRows);
    thumb->setFit(NetworkImage::Fit::Contain);
    thumb->setPlaceholder(Qt::transparent);
    thumb->setFixedHeight(200);
    const qreal ratio = devicePixelRatioF() + 0.3;
    // At a ratio of 1.5 this requests 80 * 1.8 = 144 pixels.
    thumb->setRequestWidth(int(80 * ratio));
    thumb->setSource(CommonUtil::scaleImage(photo->url, 80 * ratio));
    column->addWidget(thumb);
    column->addWidget(infoRow(QStringLiteral("文件名"), photo->originalName, m_infoRows));
    column->addWidget(infoRow(QStringLiteral("尺寸"), CommonUtil::getSizeStr(photo->url), m_infoRows));
    column->addWidget(infoRow(QStringLiteral("文件大小"), CommonUtil::getFileSize(photo->size), m_infoRows));
    // Picks show who chose the photo and when, and the other kinds show the upload time. A pick
    // without a user gets a fixed label, and one without a time passes 0 to the formatter.
    if (m_controller->kind() == Kind::Picks) {
        column->addWidget(infoRow(QStringLiteral("选片客户"),
                                  photo->selectUser ? photo->selectUser->nickname : QStringLiteral("本地"),
                                  m_infoRows));
        column->addWidget(
            infoRow(QStringLiteral("选片时间"), PhotoTexts::time(photo->selectTime.value_or(0)), m_infoRows));
    } else {
        column->addWidget(infoRow(QStringLiteral("上传时间"), PhotoTexts::time(photo->uploadTime), m_infoRows));
    }
}

void PhotoGalleryPage::showCurrent(bool resetZoom)
{
    // The count is set before the index, so that the frame knows the list's present length when it
    // is told which photo to show.
    m_frame->setCount(int(m_controller->photoList().size()));
    m_frame->showPhoto(m_controller->current() ? m_controller->currentIndex() : -1, resetZoom);
    // The strip follows only when the zoom is reset; otherwise it stays where the user has
    // scrolled it.
    if (resetZoom)
        strip()->scrollTo(m_controller->currentIndex(), ViewerStrip::Align::Start, true);
}

void PhotoGalleryPage::close()
{
    // Taking the page down is left to the navigator. If there is none, the call does nothing.
    if (Navigator *nav = Navigator::root())
        nav->popRouteOf(this);
}

void PhotoGalleryPage::placeOverlays()
{
    // Centred over the bar, not the window. In a window 1000 wide, buttons 100 wide stand at x =
    // 450; with the panel of 210 open the bar is 790 wide and they move to 345.
    m_buttons->move((m_buttons->parentWidget()->width() - m_buttons->width()) / 2,
                    (WindowButtons::kRowHeight - m_buttons->height()) / 2);
}

void PhotoGalleryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void PhotoGalleryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without the focus the key events would not reach this page, and the gallery could not be
    // used from the keyboard until it was clicked.
    setFocus(Qt::OtherFocusReason);
    placeOverlays();
}

void PhotoGalleryPage::keyPressEvent(QKeyEvent *event)
{
    // The event's key is not handed over; the controller finds out for itself what is pressed.
    // Accepting the event keeps it from travelling on to the parent widgets.
    m_controller->handleKeys();
    event->accept();
}

void PhotoGalleryPage::keyReleaseEvent(QKeyEvent *event)
{
    // Swallowed like the press, so that a parent does not see a release without its press.
    event->accept();
}
