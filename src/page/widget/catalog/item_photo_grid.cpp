/*
 * Shows the photos of a portfolio or a package on one of three stacked pages: a progress ring, the
 * portfolio's empty state, or a painted grid whose first tile adds photos. The controller owns the
 * list and the selection; its changed signal runs refresh, which passes the grid only what
 * differs. Taps, moves, menus and held keys are turned into controller calls or open the gallery.
 * Files picked in a dialog or dropped are gathered asynchronously, then meet in handOff, which
 * filters duplicates and opens the upload. Those coroutines can outlive the widget, so they check
 * a weak pointer after each wait.
 */
#include "page/widget/catalog/item_photo_grid.h"

#include "filetools/photo_files.h"
#include "iconfont/icon_art.h"
#include "page/item_photo_gallery_page.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/upload/uploading_opener.h"
#include "platform/dropped_files.h"
#include "platform/file_dialogs.h"
#include "platform/held_keys.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

const QColor kTileBg(0x26, 0x26, 0x29);
const QString kNoPhotosFound = QStringLiteral("未找到任何JPG或PNG格式的图片文件");
const QColor kBorder(0x3A, 0x3A, 0x3E);
// White at alpha 0xB3, 179 of 255, or about 70 percent.
const QColor kHoverBorder(255, 255, 255, 0xB3);
const QString kAddPhotos = QStringLiteral("添加照片");
const QString kAddDetailPhotos = QStringLiteral("点击添加详情图");
const QString kAddName = QStringLiteral("导入照片");

// The tiles: a portfolio's photos fitted in squares, a package's filling
// cells of 1.2 : 1; the add tile first.
class TileLook final : public PhotoGridDelegate
{
public:
    explicit TileLook(bool port)
        : m_port(port)
    {}

    // A cell 240 wide is 240 high for a portfolio and 200 for a package.
    [[nodiscard]] int cellHeight(int width) const override { return m_port ? width : int(width / 1.2); }
    [[nodiscard]] QSize thumbPx(QSize cell, qreal dpr) const override
    {
        // A package's picture fills its cell: only the width is asked for.
        return {int(cell.width() * dpr), m_port ? int(cell.height() * dpr) : 0};
    }

    // Prepares the picture in device pixels, scaled and already cut to what the tile shows, so
    // paintCard has only to place it. Take a package cell of 240 x 200 at ratio 1 and a 480 x 480
    // thumbnail: the frame is 238.5 x 198.5, the picture filling it 239 x 239, the part kept 237 x
    // 197. The cut starts at (1, 21), which in the thumbnail is a region of about 476 x 396 from
    // (2, 42).
    [[nodiscard]] QImage fitThumb(const QImage &thumb, QSize cell, qreal dpr) const override
    {
        if (thumb.isNull())
            return {};
        // A portfolio's picture fits in the frame; a package's fills it and is cut to the clip.
        const QRectF r = frameOf(QRectF(QPointF(), cell));
        const QSizeF shown =
            QSizeF(thumb.size()).scaled(r.size() * dpr, m_port ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        // Whole pixels, kept as doubles: a picture a pixel wide and thousands
        // high fills its cell at a height of millions, past what int holds.
        const QSizeF px(std::max(1.0, std::floor(shown.width() + 0.5)),
                        std::max(1.0, std::floor(shown.height() + 0.5)));
        const QSizeF clip = clipOf(r).size() * dpr;
        // Never keeps more than the clip can show, rounded up so that no partly covered pixel at
        // its edge stays empty. A smaller side is kept whole: a 300 x 200 photo in a portfolio
        // cell of 200 is shown at 199 x 132 and kept at 197 x 132.
        const QSize kept(int(std::min(px.width(), std::ceil(clip.width()))),
                         int(std::min(px.height(), std::ceil(clip.height()))));
        QImage out;
        if (QSizeF(kept) == px) {
            out = PhotoCardPainter::scaledOnce(thumb, kept);
        } else {
            // Only the part the clip shows is scaled: the whole, scaled first
            // and cut after, took gigabytes for such a picture.
            const QPointF cut(std::floor((px.width() - kept.width()) / 2),
                              std::floor((px.height() - kept.height()) / 2));
            // Thumbnail pixels per shown pixel; they carry the cut rectangle back into the
            // thumbnail's own coordinates, so only that region is read.
            const qreal sx = thumb.width() / px.width();
            const qreal sy = thumb.height() / px.height();
            out = PhotoCardPainter::scaledPart(
                thumb, QRectF(cut.x() * sx, cut.y() * sy, kept.width() * sx, kept.height() * sy), kept);
        }
        // Marks the image as holding device pixels: 474 of them at ratio 2 are drawn 237 wide.
        out.setDevicePixelRatio(dpr);
        return out;
    }

    void paintCard(QPainter &p, const QRectF &cell, const QImage &fitted, State state) const override
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = frameOf(cell);
        QPainterPath clip;
        clip.addRoundedRect(r, 4, 4);
        p.fillPath(clip, kTileBg);
        if (!fitted.isNull()) {
            p.save();
            p.setClipRect(clipOf(r)); // a rectangle clips fast; the border rounds the corners
            PhotoCardPainter::drawCentred(p, r.center(), fitted);
            p.restore();
        }
        // At rest the border takes the pane's background colour; selection and a drop target
        // outrank hover. It is stroked last because it has to cover the square corners of the
        // picture.
        QColor border = Theme::paneBg;
        if (state.selected || state.dropTarget)
            border = Theme::accent;
        else if (state.hovered)
            border = kHoverBorder;
        p.setPen(QPen(border, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 4, 4);
        p.restore();
    }

    // Paints the add tile; only the portfolio's has an outline, and that is where hover shows. The
    // empty state's square borrows this method as well.
    void paintLeadingTile(QPainter &p, const QRectF &cell, bool hovered) const override
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = cell.adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath path;
        path.addRoundedRect(r, m_port ? 4 : 8, m_port ? 4 : 8);
        p.fillPath(path, m_port ? kTileBg : QColor(0x33, 0x33, 0x37));
        if (m_port) {
            p.setPen(QPen(hovered ? kHoverBorder : kBorder, 1));
            p.drawPath(path);
        }
        const int icon = 28;
        const QPixmap plus = iconfont::pixmap(IconNames::jiahao, icon, m_port ? Theme::css(Theme::accent) : QString(),
                                              p.device()->devicePixelRatioF());
        // A portfolio's icon is centred. A package's sits a full icon height above the centre to
        // make room for the words: with the centre at 100, the icon spans 72 to 100 and the text
        // starts at 106.
        const qreal top = m_port ? r.center().y() - icon / 2.0 : r.center().y() - icon;
        p.drawPixmap(QPointF(r.center().x() - icon / 2.0, top), plus);
        if (!m_port) {
            p.setPen(Theme::textMuted);
            p.setFont(Theme::font(12));
            p.drawText(QRectF(r.left(), top + icon + 6, r.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                       kAddDetailPhotos);
        }
        p.restore();
    }

private:
    // The inset is half of the 1.5 border pen, so the stroke stays within the cell. fitThumb and
    // paintCard both measure through frameOf and clipOf; were one to use other numbers, the
    // prepared picture would no longer match the area it is drawn in.
    static QRectF frameOf(const QRectF &cell) { return cell.adjusted(0.75, 0.75, -0.75, -0.75); }
    // The stroke reaches 0.75 into the frame, so an inset of 1 keeps the picture's straight edges
    // clear of it.
    static QRectF clipOf(const QRectF &frame) { return frame.adjusted(1, 1, -1, -1); }

    const bool m_port;
};

// The empty state's square: the add tile on its own, which opens the add menu.
class AddSquare final : public QWidget
{
public:
    AddSquare(ItemPhotoGrid *owner, QWidget *parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(kAddName);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Always the portfolio look, since refresh shows the empty state for portfolios only.
        // Hover is read at paint time, so entering and leaving need only ask for a repaint.
        TileLook(true).paintLeadingTile(p, QRectF(rect()), underMouse());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_owner->openAddMenu(event->globalPosition().toPoint());
    }
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        update();
    }

private:
    ItemPhotoGrid *m_owner;
};

// showList compares these same three fields to find out what changed; a field added here has to be
// compared there too, or a change in it would not reach the grid.
PhotoCard cardOf(const ItemPhoto &photo)
{
    PhotoCard card;
    card.id = photo.id;
    card.source = photo.url;
    card.name = photo.originalName; // the tiles are painted: a photo is found by its file name
    return card;
}

} // namespace

ItemPhotoGrid::ItemPhotoGrid(ItemPhotoController *controller, QWidget *parent)
    : QStackedWidget(parent)
    , m_controller(controller)
    , m_shown(std::make_shared<const ItemPhotoList>())
{
    setObjectName(QStringLiteral("itemPhotoGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);

    auto *waiting = new QWidget(this);
    auto *waitingColumn = new QVBoxLayout(waiting);
    m_ring = new ProgressRing(waiting, 32, 4);
    waitingColumn->addWidget(m_ring, 0, Qt::AlignCenter);
    // Has to stay the first page added: refresh and dragEnterEvent know the waiting page by index
    // 0.
    addWidget(waiting);

    // The empty state of a portfolio: a square to click, and the hint.
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *square = new AddSquare(this, m_empty);
    square->setObjectName(QStringLiteral("emptySquare"));
    square->setFixedSize(236, 236);
    emptyColumn->addWidget(square, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(20);
    emptyColumn->addWidget(Theme::label(QStringLiteral("点击导入或拖入作品（JPG）"), {.color = Theme::textMuted}), 0,
                           Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    addWidget(m_empty);

    m_grid = new PhotoGridView(PhotoCardStyle::Final, this);
    m_grid->setObjectName(QStringLiteral("photoGrid"));
    // The keys are read here: a click on the grid gives this widget the focus.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setFocusProxy(this);
    m_grid->verticalScrollBar()->setSingleStep(48);
    m_grid->setDelegate(std::make_unique<TileLook>(isPort()));
    PhotoGridView::Options options;
    options.leadingTile = true;
    options.leadingTileName = isPort() ? kAddPhotos : kAddDetailPhotos;
    options.reorder = true;
    options.hSpacing = kGap;
    options.vSpacing = kGap;
    if (isPort()) {
        options.columns = m_controller->columnNum();
        options.insets = QMargins(kPortMargin, kPortMargin, kPortMargin, kPortMargin);
    } else {
        options.columns = 2;
        options.insets = QMargins();
    }
    m_grid->setOptions(options);
    // The address depends only on the window's width, so a new column count
    // fetches nothing new; the decode is at the size shown.
    m_grid->setSourceMapper(
        [this](const QString &source, int) { return CommonUtil::scaleImage(source, requestWidth()); });
    // Wheel events reach the viewport first; filtering them there lets Ctrl with the wheel be
    // taken before the grid scrolls.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &PhotoGridView::cardTapped, this, [this](int index, Qt::KeyboardModifiers modifiers) {
        tapPhoto(index, (modifiers & Qt::ShiftModifier) ? ItemPhotoController::Modifier::Shift
                                                        : ItemPhotoController::Modifier::None);
    });
    connect(m_grid, &PhotoGridView::cardSecondaryTapped, this, &ItemPhotoGrid::openMenu);
    connect(m_grid, &PhotoGridView::leadingTileTapped, this, &ItemPhotoGrid::openAddMenu);
    connect(m_grid, &PhotoGridView::cardMoved, this, &ItemPhotoGrid::dropMove);
    connect(m_grid, &PhotoGridView::backgroundTapped, this, [this] {
        // A tap on the free area (margins, gaps, below the last row).
        setFocus(Qt::MouseFocusReason);
        if (m_controller)
            m_controller->clearSelect();
    });
    // The end may be reported again while a page is still on its way, so a running load is not
    // asked for twice.
    connect(m_grid, &PhotoGridView::reachedEnd, this, [this] {
        if (m_controller && !m_controller->isLoadingMore())
            m_controller->loadMore();
    });
    addWidget(m_grid);

    m_menu = new MenuFlyout(this);
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &ItemPhotoGrid::refresh);
    refresh();
}

ItemPhotoGrid::~ItemPhotoGrid() = default;

// The width in device pixels, cut to a whole number: a logical 200 at ratio 1.5 requests 300. A
// portfolio's width depends on the window, a package's is fixed.
int ItemPhotoGrid::requestWidth()
{
    const int logical = isPort() ? portThumbWidth(window()->width()) : kComboThumb;
    return int(logical * ViewUtil::getPxRatio(this));
}

// Brings the page, the columns, the cards and the selection in line with the controller. A package
// without photos still gets the grid, which then holds just the add tile.
void ItemPhotoGrid::refresh()
{
    if (!m_controller)
        return;
    const ItemPhotoController &c = *m_controller;
    if (c.isLoading()) {
        setCurrentIndex(0);
        return;
    }
    if (c.count() == 0 && isPort()) {
        setCurrentWidget(m_empty);
        return;
    }
    setCurrentWidget(m_grid);
    if (isPort())
        m_grid->setColumns(c.columnNum());
    // Compares the list pointers, not their contents: a change of selection alone keeps the same
    // list and skips the card comparison. It follows that the controller has to publish a new list
    // object for a change in the photos to be seen here.
    if (m_shown != c.photos())
        showList();
    QSet<qint64> selected;
    for (const ItemPhotoPtr &photo : c.selectedPhotos())
        selected.insert(photo->id);
    m_grid->setSelectedIds(std::move(selected));
}

// Appends when the cards on show are an unchanged start of the new list, and replaces them all
// otherwise. With 7, 8 on show, a list of 7, 8, 9 appends just 9; a list of 8, 7 or of 7 alone
// resets the grid. An identical list changes nothing.
void ItemPhotoGrid::showList()
{
    m_shown = m_controller->photos();
    const ItemPhotoList &list = *m_shown;
    const QList<PhotoCard> &shown = m_grid->cards();
    bool appended = list.size() >= shown.size();
    for (qsizetype i = 0; appended && i < shown.size(); ++i) {
        const PhotoCard &card = shown.at(i);
        const ItemPhoto &photo = *list.at(i);
        appended = card.id == photo.id && card.source == photo.url && card.name == photo.originalName;
    }
    QList<PhotoCard> cards;
    cards.reserve(list.size() - (appended ? shown.size() : 0));
    for (qsizetype i = appended ? shown.size() : 0; i < list.size(); ++i)
        cards.append(cardOf(*list.at(i)));
    if (!appended)
        m_grid->setCards(std::move(cards));
    else if (!cards.isEmpty())
        m_grid->appendCards(cards);
}

QPair<int, int> ItemPhotoGrid::picturesShown() const
{
    return m_grid->picturesShown();
}

// Takes the focus at once, so the keys work before the first click.
void ItemPhotoGrid::showEvent(QShowEvent *event)
{
    QStackedWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

// Ctrl or Meta wins when Shift is held as well.
ItemPhotoController::Modifier ItemPhotoGrid::modifierNow() const
{
    if (HeldKeys::instance().leftCtrlOrMeta())
        return ItemPhotoController::Modifier::Ctrl;
    if (m_leftShift)
        return ItemPhotoController::Modifier::Shift;
    return ItemPhotoController::Modifier::None;
}

// Combines the modifier reported with the tap and the keys tracked here. With the right Shift
// pressed in this widget, m_held contains Shift while m_leftShift is false, so the tap counts as
// plain. With Shift pressed while the focus was elsewhere, m_held knows nothing of it and the
// event's word is taken.
void ItemPhotoGrid::tapPhoto(int index, ItemPhotoController::Modifier modifier)
{
    if (!m_controller)
        return;
    setFocus(Qt::MouseFocusReason);
    // The tile reports Shift from the event; only the left-hand keys count.
    ItemPhotoController::Modifier held = modifierNow();
    if (held == ItemPhotoController::Modifier::None && modifier == ItemPhotoController::Modifier::Shift &&
        !m_held.contains(Qt::Key_Shift))
        held = ItemPhotoController::Modifier::Shift; // the side is unknown without key events: count it
    // The controller decides what a tap means; the gallery opens only when it hands back an index.
    if (const auto open = m_controller->tap(index, held))
        ItemPhotoGalleryPage::open(this, *m_controller, *open);
}

void ItemPhotoGrid::dropMove(int from, int to)
{
    if (m_controller && from != to)
        m_controller->reorder(from, to);
}

void ItemPhotoGrid::openMenu(int index, QPoint globalPos)
{
    if (!m_controller || index < 0 || index >= m_controller->count())
        return;
    const ItemPhotoPtr photo = m_controller->photos()->at(index);
    // The delete entry names no photo and works on the selection, so a photo outside it is
    // selected first. A right click on a selected photo leaves a group selection as it is.
    if (!m_controller->isSelected(photo))
        m_controller->select(index);
    // The entries run later, when the widget or the controller may be gone, hence the weak
    // pointers. Cover, top and delete do not depend on the position; the preview goes by the index
    // taken now.
    QPointer<ItemPhotoController> c = m_controller;
    QPointer<ItemPhotoGrid> self(this);
    QList<MenuEntry> entries;
    entries << MenuEntry::item(QStringLiteral("预览"), [self, c, index] {
        if (self && c)
            ItemPhotoGalleryPage::open(self, *c, index);
    });
    if (isPort())
        entries << MenuEntry::item(QStringLiteral("设为封面"), [self, c, photo] {
            if (self && c)
                c->setCover(self, photo);
        });
    entries << MenuEntry::item(QStringLiteral("置顶"), [c, photo] {
        if (c)
            c->reorderToTop(photo->id);
    });
    entries << MenuEntry::item(QStringLiteral("删除"), [self, c] {
        if (self && c)
            c->deletePhotos(self);
    });
    m_menu->setEntries(entries);
    m_menu->showAtPoint(this, mapFromGlobal(globalPos));
}

void ItemPhotoGrid::openAddMenu(QPoint globalPos)
{
    QPointer<ItemPhotoGrid> self(this);
    m_menu->setEntries({
        MenuEntry::item(QStringLiteral("选择文件夹"),
                        [self] {
                            if (self)
                                self->chooseFolder();
                        }),
        MenuEntry::item(QStringLiteral("选择文件"),
                        [self] {
                            if (self)
                                self->chooseFiles();
                        }),
    });
    // The flyout wants a point in this widget's coordinates, while the grid and the empty square
    // both report global ones. The same flyout serves the photo menu, so its entries are set anew
    // on each opening.
    m_menu->showAtPoint(this, mapFromGlobal(globalPos));
}

QCoro::Task<> ItemPhotoGrid::chooseFiles()
{
    QPointer<ItemPhotoGrid> self(this);
    const QStringList chosen = co_await FileDialogs::openFiles(FileFilter::images(), this);
    if (!self || chosen.isEmpty())
        co_return;
    // A name typed into the dialog passes its filter: what a drop would not
    // take (a text file) is not taken here either.
    const QStringList files = co_await PhotoFiles::gatherAsync(chosen);
    // Gathering takes time, and the user may have moved to another page by then; in that case
    // neither a message nor an upload appears.
    if (!self || !Controller::isShown(self))
        co_return;
    if (files.isEmpty()) {
        ViewUtil::showInfoBar(self, {.title = kNoPhotosFound, .severity = ViewUtil::Severity::Warning});
        co_return;
    }
    self->handOff(files);
}

QCoro::Task<> ItemPhotoGrid::chooseFolder()
{
    QPointer<ItemPhotoGrid> self(this);
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(this);
    // Leaving without a folder ends quietly; the warning below is for a folder that yields no
    // photo.
    if (!self || !folder || folder->isEmpty())
        co_return;
    QStringList chosen;
    chosen << *folder;
    const QStringList files = co_await PhotoFiles::gatherAsync(chosen);
    if (!self || !Controller::isShown(self))
        co_return;
    if (files.isEmpty()) {
        ViewUtil::InfoBarOptions bar;
        bar.title = kNoPhotosFound;
        bar.severity = ViewUtil::Severity::Warning;
        ViewUtil::showInfoBar(self, bar);
        co_return;
    }
    self->handOff(files);
}

// Takes the paths by value: dropEvent returns at the first wait and its own list goes with it,
// while this copy lives as long as the coroutine. Unlike the dialogs, a drop without usable photos
// ends silently.
QCoro::Task<> ItemPhotoGrid::takeDropped(QStringList paths)
{
    QPointer<ItemPhotoGrid> self(this);
    const QStringList files = co_await PhotoFiles::gatherAsync(paths);
    if (!self || files.isEmpty() || !Controller::isShown(self))
        co_return;
    self->handOff(files);
}

// The common end of both dialogs and the drop. Of five files with two duplicates, the notice names
// two and the other three go to the upload; when all five are duplicates, the notice is all that
// happens.
void ItemPhotoGrid::handOff(const QStringList &files)
{
    if (!m_controller)
        return;
    const ItemPhotoController::Filtered left = m_controller->filterDuplicates(files);
    if (left.duplicates > 0)
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("已为你过滤掉%1张重复照片").arg(left.duplicates),
                                     .severity = ViewUtil::Severity::Warning});
    if (left.files.isEmpty())
        return;
    UploadingOpener::open(this, isPort() ? UploadingOpener::Kind::Portfolio : UploadingOpener::Kind::Combo,
                          m_controller->id(), left.files);
}

// The Ctrl state comes from the controller, where handleKeys keeps it up to date. Returning true
// consumes the wheel event, so the grid does not scroll while the columns change; a package's grid
// scrolls as usual.
bool ItemPhotoGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl with the wheel changes the column count of a portfolio.
    if (watched == m_grid->viewport() && m_controller && event->type() == QEvent::Wheel && isPort() &&
        m_controller->isCtrlKeyPressed()) {
        auto *e = static_cast<QWheelEvent *>(event);
        Q_EMIT zoomWheeled(e->angleDelta().y());
        return true;
    }
    return QStackedWidget::eventFilter(watched, event);
}

// Keys are collected in m_held and judged together in handleKeys, because a shortcut such as Ctrl
// with A spans several events.
void ItemPhotoGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        m_leftShift = event->nativeVirtualKey() != 0xffe2; // X11's right Shift; unknown counts as left
    m_held.insert(event->key());
    handleKeys();
}

void ItemPhotoGrid::keyReleaseEvent(QKeyEvent *event)
{
    // Some platforms send release and press pairs while a key is held down; those releases are
    // skipped, so the key stays in m_held until it is really let go.
    if (!event->isAutoRepeat()) {
        m_held.remove(event->key());
        if (event->key() == Qt::Key_Shift)
            m_leftShift = false;
    }
    // Also runs on a release, so the controller learns that Ctrl is up and the wheel scrolls
    // again.
    handleKeys();
}

// Acts on the keys held now rather than on one event, so a key that should act once per press has
// to be taken out of m_held before its action runs.
void ItemPhotoGrid::handleKeys()
{
    if (!m_controller)
        return;
    const bool ctrl = HeldKeys::instance().leftCtrlOrMeta();
    if (ctrl && m_held.contains(Qt::Key_A))
        m_controller->selectAll();
    m_controller->changeCtrlKeyPressed(ctrl);
    if (m_held.contains(Qt::Key_Delete)) {
        m_held.remove(Qt::Key_Delete); // the confirmation takes the key from here
        m_controller->deletePhotos(this);
    }
    if (m_held.contains(Qt::Key_Return)) {
        // The gallery may receive the release in place of this widget; left in the set, Return
        // would open it again at the next key.
        m_held.remove(Qt::Key_Return);
        if (const auto first = m_controller->firstSelectedIndex())
            ItemPhotoGalleryPage::open(this, *m_controller, *first);
    }
}

void ItemPhotoGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Refused while the ring is up, when the list is not in yet. Qt delivers a drop only to a
    // widget that accepted the drag, so this check guards dropEvent as well.
    if (currentIndex() != 0 && DroppedFiles::hasLocalPaths(event->mimeData()))
        event->acceptProposedAction();
}

void ItemPhotoGrid::dropEvent(QDropEvent *event)
{
    // The mime data belongs to the drag and is valid only during this event, so the paths are read
    // out before the asynchronous part starts.
    const QStringList paths = DroppedFiles::localPaths(event->mimeData());
    event->acceptProposedAction();
    takeDropped(paths);
}
