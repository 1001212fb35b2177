/*
 * Shows the photos of a portfolio or combo one at a time, with paging, a thumbnail strip, file
 * details and deletion. The page works on its own shared, read-only photo list and an index,
 * m_current; buttons, keys and thumbnails change the index and then call show(bool), which passes
 * it to the frame and fills the details. The frame asks for pictures by index through callbacks
 * that read m_photos, so list, count and index have to change together. deleteCurrent() is a
 * coroutine that swaps in a shorter list once the controller has deleted the photo.
 */
#include "page/item_photo_gallery_page.h"

#include "iconfont/icon_font.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/viewer_frame.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

QLabel *infoValue(QWidget *parent)
{
    auto *value = Theme::label(
        QString(), {.px = 12, .color = Theme::textSecondary, .align = Qt::AlignRight | Qt::AlignVCenter}, parent);
    // With the Ignored policy a long file name is clipped instead of pushing the fixed-width
    // panel's layout; show() puts the full text in the tooltip.
    value->setMinimumWidth(10);
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return value;
}

} // namespace

// A null list becomes an empty one, so m_photos can be read without a check. The index is clamped:
// 9 of 3 photos gives 2, and an empty list gives 0, the inner max keeping the upper bound from
// falling to -1, below the lower one.
ItemPhotoGalleryPage::ItemPhotoGalleryPage(ItemPhotoController &controller, int index, QWidget *parent)
    : QWidget(parent)
    , m_kind(controller.kind())
    , m_controller(&controller)
    , m_photos(controller.photos() ? controller.photos() : std::make_shared<const ItemPhotoList>())
    , m_current(std::clamp(index, 0, std::max(0, int(m_photos->size()) - 1)))
{
    setObjectName(m_kind == ItemPhotoController::Kind::Portfolio ? QStringLiteral("photoPortGalleryPage")
                                                                 : QStringLiteral("photoComboGalleryPage"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x0B, 0x0B, 0x0C));
    setPalette(pal);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *main = new QWidget(this);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addWidget(main, 1);

    // Top strip: drag area, the two actions in its centre, the page's close.
    auto *top = new QWidget(main);
    top->setFixedHeight(40);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(0);
    topRow->addWidget(new MyMoveWindow(top), 1);
    auto *infoButton = new IconButton(KitIcon::fromFont(IconNames::icon_question), 18, top);
    infoButton->setObjectName(QStringLiteral("infoButton"));
    infoButton->setToolTip(QStringLiteral("文件信息"));
    infoButton->setFixedSize(40, 40);
    // None of the buttons takes the focus on a click; if one did, the arrow keys would stop
    // reaching the page's keyPressEvent().
    infoButton->setFocusPolicy(Qt::NoFocus);
    connect(infoButton, &IconButton::clicked, this, &ItemPhotoGalleryPage::toggleInfo);
    auto *deleteButton = new IconButton(KitIcon::fromFont(IconNames::huishou_1), 18, top);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setToolTip(QStringLiteral("删除"));
    deleteButton->setFixedSize(40, 40);
    deleteButton->setFocusPolicy(Qt::NoFocus);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(deleteButton, &IconButton::clicked, this, [this] { deleteCurrent(); });
    topRow->addWidget(infoButton);
    topRow->addSpacing(10);
    topRow->addWidget(deleteButton);
    topRow->addWidget(new MyMoveWindow(top), 1);
    topRow->addWidget(new WindowButtons(true, top));
    column->addWidget(top);

    // The photo on the shared pan-and-zoom view, fitted and never enlarged;
    // the strip 20 below it and 20 above the edge, opened at its start.
    ViewerFrame::Look look;
    look.ringStroke = 4;
    look.strip.pad = 7;
    look.strip.panel = QColor(255, 255, 255, 12);
    look.strip.tileFill = QColor(255, 255, 255, 0x10);
    look.strip.radius = 4;
    look.strip.frameWidth = 1.5;
    look.strip.frame = QColor(255, 255, 255, 0x1A);
    look.strip.currentFrame = Qt::white;
    m_frame = new ViewerFrame(
        look,
        [this](int i) {
            // An index outside the list, as at either end, yields an empty photo instead of
            // reading past it.
            if (i < 0 || i >= count())
                return ViewerPictures::Photo();
            const ItemPhoto &photo = *m_photos->at(i);
            return ViewerPictures::Photo{CommonUtil::scaleImage(photo.url, kLargeWidth), false,
                                         ViewerPictures::hostCopySize(photo.url, kLargeWidth)};
        },
        [](QSize) { return QSize(kLargeWidth, 0); },
        [this, side = look.strip.tile.width()](int i) {
            // The request is in device pixels: a 60 px tile on a screen of ratio 1.5 would ask for
            // a 90 px image.
            const int px = int(side * ViewUtil::getPxRatio(this));
            return ViewerStrip::Thumb{i < count() ? CommonUtil::scaleImage(m_photos->at(i)->url, px) : QString()};
        },
        main);
    m_view = m_frame->zoomView();
    m_view->setObjectName(QStringLiteral("galleryView"));
    m_view->setZoomRange(kMinZoom, ZoomImageView::kDefaultMaxZoom);
    m_frame->previousButton()->setObjectName(QStringLiteral("prevButton"));
    m_frame->strip()->setObjectName(QStringLiteral("thumbStrip"));
    // The count comes before the first show() below, so the frame knows its range when it is given
    // an index.
    m_frame->setCount(count());
    connect(m_frame, &ViewerFrame::previousClicked, this, &ItemPhotoGalleryPage::toPrev);
    connect(m_frame, &ViewerFrame::nextClicked, this, &ItemPhotoGalleryPage::toNext);
    connect(m_frame->strip(), &ViewerStrip::tapped, this, &ItemPhotoGalleryPage::showAt);
    column->addWidget(m_frame, 1);

    // The file details, at the right of the photo and the strip.
    m_info = new QWidget(this);
    m_info->setObjectName(QStringLiteral("fileInfo"));
    m_info->setFixedWidth(kInfoWidth);
    m_info->setStyleSheet(QStringLiteral("#fileInfo{border-left:1px solid rgba(255,255,255,31);}"));
    m_info->setAttribute(Qt::WA_StyledBackground);
    auto *info = new QVBoxLayout(m_info);
    info->setContentsMargins(12, 12, 12, 12);
    info->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(Theme::label(QStringLiteral("文件详情"), {.px = 13, .color = Theme::textMuted}), 1);
    auto *closeInfo = new IconButton(KitGlyphs::cross(), 12, m_info);
    closeInfo->setObjectName(QStringLiteral("closeInfo"));
    closeInfo->setFixedSize(24, 24);
    closeInfo->setFocusPolicy(Qt::NoFocus);
    connect(closeInfo, &IconButton::clicked, this, &ItemPhotoGalleryPage::toggleInfo);
    head->addWidget(closeInfo);
    info->addLayout(head);
    m_infoThumb = new NetworkImage(m_info);
    m_infoThumb->setFit(NetworkImage::Fit::Contain);
    m_infoThumb->setPlaceholder(Qt::transparent);
    // The panel's width less its 12 px margin on both sides.
    m_infoThumb->setFixedSize(kInfoWidth - 24, 200);
    info->addWidget(m_infoThumb);
    // The order matters: show() fills m_infoValues by position, 0 to 3, in the order of these
    // labels.
    const QStringList labels{QStringLiteral("文件名"), QStringLiteral("尺寸"), QStringLiteral("文件大小"),
                             QStringLiteral("上传时间")};
    for (const QString &label : labels) {
        auto *line = new QHBoxLayout;
        line->addWidget(Theme::label(label, {.px = 12, .color = Theme::textMuted}));
        auto *value = infoValue(m_info);
        m_infoValues << value;
        line->addWidget(value, 1);
        info->addLayout(line);
    }
    info->addStretch(1);
    m_info->hide();
    outer->addWidget(m_info);

    // The page's own show(bool), not QWidget::show(): it loads the photo and leaves the widget's
    // visibility alone.
    show(true);
}

void ItemPhotoGalleryPage::open(QWidget *context, ItemPhotoController &controller, int index)
{
    // An empty list opens nothing, so the viewer starts with at least one photo. A null context is
    // accepted; one that has left the screen is not.
    if (controller.count() == 0 || !Navigator::root() || (context && !Controller::isShown(context)))
        return;
    Navigator::root()->push(new ItemPhotoGalleryPage(controller, index));
}

QString ItemPhotoGalleryPage::infoText() const
{
    // The values are filled only while the details are open, so after closing them this still
    // gives the photo they last showed.
    QStringList out;
    for (const QLabel *v : m_infoValues)
        out << v->text();
    return out.join(QLatin1Char('\n'));
}

int ItemPhotoGalleryPage::indexAfterDelete(int current, int left)
{
    // The index stays where it is, so the following photo slides into place: deleting 2 of 5
    // leaves 4 and shows the new 2. Deleting the last, 4, steps back to 3. -1 means nothing is
    // left.
    if (left <= 0)
        return -1;
    return current >= left ? left - 1 : current;
}

ViewerPictures *ItemPhotoGalleryPage::pictures() const
{
    return m_frame->pictures();
}

ViewerStrip *ItemPhotoGalleryPage::strip() const
{
    return m_frame->strip();
}

ItemPhotoGalleryPage::Key ItemPhotoGalleryPage::keyToHandle(const QSet<int> &held)
{
    // The order of the tests is the priority among held keys: with Left still down, a press of
    // Right pages back again.
    if (held.contains(Qt::Key_Escape))
        return Key::Escape;
    if (held.contains(Qt::Key_Left))
        return Key::Left;
    if (held.contains(Qt::Key_Right))
        return Key::Right;
    if (held.contains(Qt::Key_Delete))
        return Key::Delete;
    return Key::None;
}

void ItemPhotoGalleryPage::toNext()
{
    if (m_current < count() - 1) {
        ++m_current;
        show(true);
    }
}

void ItemPhotoGalleryPage::toPrev()
{
    if (m_current > 0) {
        --m_current;
        show(true);
    }
}

void ItemPhotoGalleryPage::showAt(int index)
{
    if (index < 0 || index >= count())
        return;
    m_current = index;
    // Unlike paging by button or key, choosing a thumbnail does not ask for a zoom reset.
    show(false);
    // The chosen thumbnail comes to the strip's leading edge in 300 ms.
    strip()->scrollTo(index, ViewerStrip::Align::Start, true);
}

void ItemPhotoGalleryPage::toggleInfo()
{
    m_showInfo = !m_showInfo;
    m_info->setVisible(m_showInfo);
    // The details are not kept up while hidden, so they have to be filled for the current photo on
    // opening.
    show(false);
}

void ItemPhotoGalleryPage::show(bool resetZoom)
{
    // -1 tells the frame there is no photo; the return below keeps at() off an empty list.
    m_frame->showPhoto(count() > 0 ? m_current : -1, resetZoom);
    if (count() == 0)
        return;
    const ItemPhoto &photo = *m_photos->at(m_current);
    if (m_showInfo) {
        // 80 px wide in device pixels, so 120 at a ratio of 1.5; the width and the address must
        // use the same figure.
        m_infoThumb->setRequestWidth(int(80 * ViewUtil::getPxRatio(this)));
        m_infoThumb->setSource(CommonUtil::scaleImage(photo.url, 80 * ViewUtil::getPxRatio(this)));
        m_infoValues[0]->setText(photo.originalName);
        m_infoValues[1]->setText(CommonUtil::getSizeStr(photo.url));
        m_infoValues[2]->setText(CommonUtil::getFileSize(photo.size));
        // Gives "yyyy-mm-dd HH:nn", where mm is the month and nn the minutes.
        m_infoValues[3]->setText(DateFormatUtil::formatSimple(
            photo.uploadTime, {QStringLiteral("yyyy"), QStringLiteral("-"), QStringLiteral("mm"), QStringLiteral("-"),
                               QStringLiteral("dd"), QStringLiteral(" "), QStringLiteral("HH"), QStringLiteral(":"),
                               QStringLiteral("nn")}));
        for (QLabel *v : m_infoValues)
            v->setToolTip(v->text());
    }
}

void ItemPhotoGalleryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys reach the page only while it has the focus, so it takes it whenever it is shown.
    setFocus(Qt::OtherFocusReason);
}

void ItemPhotoGalleryPage::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat sends further presses, so holding an arrow keeps paging; the set just stays as
    // it is.
    m_held.insert(event->key());
    handleKeys();
}

void ItemPhotoGalleryPage::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat also sends releases between its presses; only the real one means the key is up.
    if (!event->isAutoRepeat())
        m_held.remove(event->key());
}

void ItemPhotoGalleryPage::handleKeys()
{
    switch (keyToHandle(m_held)) {
    case Key::Escape:
        // Once the page is popped the releases go elsewhere, so no key may stay marked as held.
        m_held.clear();
        close();
        break;
    case Key::Left:
        toPrev();
        break;
    case Key::Right:
        toNext();
        break;
    case Key::Delete:
        // Left in the set, the key would make the next unrelated press ask for the deletion again.
        m_held.remove(Qt::Key_Delete); // the confirmation takes the key from here
        deleteCurrent();
        break;
    case Key::None:
        break;
    }
}

void ItemPhotoGalleryPage::close()
{
    // The check that the page is still on screen keeps a second Escape during the pop from popping
    // again.
    if (Navigator *nav = Navigator::of(this); nav && Controller::isShown(this))
        nav->popRouteOf(this);
}

QCoro::Task<> ItemPhotoGalleryPage::deleteCurrent()
{
    if (count() == 0)
        co_return;
    // The page can be destroyed during either wait below, so after each co_await `self` is tested
    // before any member is touched.
    QPointer<ItemPhotoGalleryPage> self(this);
    // Held by pointer, not by index: paging while the dialog or the request is pending moves
    // m_current, but the photo asked about stays the one deleted.
    const ItemPhotoPtr photo = m_photos->at(m_current);
    const bool yes = co_await ViewUtil::confirm(this, QStringLiteral("确定删除吗？"),
                                                {.content = QStringLiteral("注意：删除后无法找回！")});
    if (!self || !yes)
        co_return;
    // Read after the dialog, as the controller may have gone while it was open.
    const QPointer<ItemPhotoController> controller = m_controller;
    if (!controller)
        co_return;
    const bool ok = co_await controller->deleteOne(photo);
    // A refused or failed deletion leaves the list and the index untouched.
    if (!self || !ok || !Controller::isShown(self))
        co_return;
    ViewUtil::showInfoBar(self, {.title = QStringLiteral("已删除"), .severity = ViewUtil::Severity::Success});
    // The viewer's own list loses the photo; others holding it are untouched.
    ItemPhotoList left = *m_photos;
    left.removeOne(photo);
    // The shared list is const, so a shortened copy replaces it. This comes before setCount(),
    // because the frame's callbacks read m_photos and count() must already be the new one.
    m_photos = std::make_shared<const ItemPhotoList>(std::move(left));
    m_frame->setCount(count());
    const int next = indexAfterDelete(m_current, count());
    if (next < 0) {
        close();
        co_return;
    }
    m_current = next;
    show(false);
}
