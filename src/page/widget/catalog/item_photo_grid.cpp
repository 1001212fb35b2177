#include "page/widget/catalog/item_photo_grid.h"

#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "iconfont/icon_art.h"
#include "page/item_photo_gallery_page.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/upload/uploading_opener.h"
#include "platform/clock.h"
#include "platform/dropped_files.h"
#include "platform/file_dialogs.h"
#include "platform/held_keys.h"
#include "platform/image_loader.h"
#include "utils/common_util.h"
#include "utils/photo_files.h"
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

namespace {

const QColor kTileBg(0x26, 0x26, 0x29);
const QString kNoPhotosFound = QStringLiteral("未找到任何JPG或PNG格式的图片文件");
const QColor kBorder(0x3A, 0x3A, 0x3E);
const QString kAddPhotos = QStringLiteral("添加照片");
const QString kAddDetailPhotos = QStringLiteral("点击添加详情图");
const QString kAddName = QStringLiteral("导入照片");

// One cell: the add tile (index -1) or a photo, painted from the shared
// decoded-thumbnail cache; presses go to the grid.
class PhotoTile final : public QWidget
{
public:
    ItemPhotoGrid *owner = nullptr;
    int index = -1; // into the photos; -1 the add tile
    ItemPhotoPtr photo;
    bool selected = false;
    bool port = true;
    bool dropTarget = false;

    explicit PhotoTile(ItemPhotoGrid *grid, QWidget *parent)
        : QWidget(parent)
        , owner(grid)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
        setAccessibleName(kAddPhotos);
    }

    [[nodiscard]] bool hasPicture() const { return !m_image.isNull(); }

    void bind(int photoIndex, ItemPhotoPtr p, bool isSelected)
    {
        const bool changed = p != photo;
        index = photoIndex;
        photo = std::move(p);
        selected = isSelected;
        // Tiles are painted: the add tile is found by what it does, a photo by its file name.
        setAccessibleName(index >= 0 ? photo->originalName : port ? kAddPhotos : kAddDetailPhotos);
        if (changed) {
            m_image = QImage();
            m_requested.clear();
            // Rows just off the screen are placed too: their pictures come early.
            request();
        } else if (m_image.isNull()) {
            request();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        if (index < 0) {
            paintAdd(p, r);
            return;
        }
        QPainterPath clip;
        clip.addRoundedRect(r, 4, 4);
        p.fillPath(clip, kTileBg);
        if (m_image.isNull())
            request();
        if (!m_image.isNull()) {
            p.save();
            p.setClipRect(r.adjusted(1, 1, -1, -1)); // a rectangle clips fast; the border rounds the corners
            const Qt::AspectRatioMode mode = port ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
            const QSizeF s = QSizeF(m_image.size()).scaled(r.size(), mode);
            p.drawImage(QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height()),
                        m_image);
            p.restore();
        }
        QColor border = Theme::paneBg;
        if (selected || dropTarget)
            border = Theme::accent;
        else if (underMouse())
            border = QColor(255, 255, 255, 0xB3);
        p.setPen(QPen(border, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 4, 4);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressPos = event->position().toPoint();
        m_dragging = false;
        m_pressed = event->button() == Qt::LeftButton;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed || index < 0)
            return;
        if (!m_dragging && (event->position().toPoint() - m_pressPos).manhattanLength() >= ItemPhotoGrid::kDragStart) {
            m_dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging)
            markTarget(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool wasDragging = m_dragging;
        m_pressed = false;
        m_dragging = false;
        setCursor(Qt::PointingHandCursor);
        markTarget({});
        const QPoint global = event->globalPosition().toPoint();
        if (wasDragging) {
            if (const PhotoTile *target = tileAt(global); target && target != this)
                owner->dropMove(index, std::max(0, target->index));
            return;
        }
        if (!rect().contains(event->position().toPoint()))
            return;
        if (index < 0) {
            owner->openAddMenu(global);
            return;
        }
        if (event->button() == Qt::RightButton)
            owner->openMenu(index, global);
        else if (event->button() == Qt::LeftButton)
            owner->tapPhoto(index, (event->modifiers() & Qt::ShiftModifier) ? ItemPhotoController::Modifier::Shift
                                                                            : ItemPhotoController::Modifier::None);
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        update();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (photo)
            request();
    }
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        update();
    }

private:
    void paintAdd(QPainter &p, const QRectF &r)
    {
        QPainterPath path;
        path.addRoundedRect(r, port ? 4 : 8, port ? 4 : 8);
        p.fillPath(path, port ? kTileBg : QColor(0x33, 0x33, 0x37));
        if (port) {
            p.setPen(QPen(underMouse() ? QColor(255, 255, 255, 0xB3) : kBorder, 1));
            p.drawPath(path);
        }
        const int icon = 28;
        const QPixmap plus = iconfont::pixmap(IconNames::jiahao, icon, port ? Theme::css(Theme::accent) : QString(),
                                              devicePixelRatioF());
        const qreal top = port ? r.center().y() - icon / 2.0 : r.center().y() - icon;
        p.drawPixmap(QPointF(r.center().x() - icon / 2.0, top), plus);
        if (!port) {
            p.setPen(Theme::textMuted);
            p.setFont(Theme::font(12));
            p.drawText(QRectF(r.left(), top + icon + 6, r.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                       kAddDetailPhotos);
        }
    }
    void request()
    {
        if (!photo || width() <= 0)
            return;
        // While the list flies past, nothing is fetched: the rows it comes
        // to rest on are.
        if (owner->isScrolling()) {
            owner->repaintWhenSettled();
            return;
        }
        const qreal ratio = ViewUtil::getPxRatio(this);
        // The address depends only on the window's width, so a new column
        // count fetches nothing new; the decode is at the size shown.
        const int logical = port ? ItemPhotoGrid::portThumbWidth(window()->width()) : ItemPhotoGrid::kComboThumb;
        const QString url = CommonUtil::scaleImage(photo->url, int(logical * ratio));
        const qreal dpr = devicePixelRatioF();
        const QSize target = port ? QSize(int(width() * dpr), int(height() * dpr)) : QSize(int(width() * dpr), 0);
        const QString key = url + QLatin1Char('@') + QString::number(target.width());
        if (key == m_requested)
            return;
        m_requested = key;
        const QImage hit = ImageLoader::instance().cached(QUrl(url), target);
        if (!hit.isNull()) {
            m_image = hit;
            return;
        }
        load(this, url, target, key);
    }
    static QCoro::Task<> load(QPointer<PhotoTile> self, QString url, QSize target, QString key)
    {
        const QImage image = co_await ImageLoader::instance().load(QUrl(url), target);
        if (!self || key != self->m_requested)
            co_return;
        self->m_image = image;
        self->update();
    }
    PhotoTile *tileAt(QPoint global) const
    {
        QWidget *w = QApplication::widgetAt(global);
        while (w && !dynamic_cast<PhotoTile *>(w))
            w = w->parentWidget();
        auto *tile = static_cast<PhotoTile *>(w);
        return tile && tile->owner == owner ? tile : nullptr;
    }
    void markTarget(QPoint global)
    {
        PhotoTile *target = global.isNull() ? nullptr : tileAt(global);
        // Not findChildren<PhotoTile *>: without a meta-object of its own every
        // sibling widget (the empty state's hint) would pass for a tile.
        for (QObject *child : parentWidget()->children()) {
            auto *t = dynamic_cast<PhotoTile *>(child);
            if (!t)
                continue;
            const bool on = t == target && t != this;
            if (t->dropTarget != on) {
                t->dropTarget = on;
                t->update();
            }
        }
    }

    QImage m_image;
    QString m_requested;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragging = false;
};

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
    addWidget(waiting);

    // The empty state of a portfolio: a square to click, and the hint.
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *square = new PhotoTile(this, m_empty);
    square->setObjectName(QStringLiteral("emptySquare"));
    square->setAccessibleName(kAddName);
    square->setFixedSize(236, 236);
    emptyColumn->addWidget(square, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(20);
    emptyColumn->addWidget(Theme::label(QStringLiteral("点击导入或拖入作品（JPG）"), {.color = Theme::textMuted}), 0,
                           Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    addWidget(m_empty);

    m_grid = new VirtualGrid(
        [this](QWidget *parentWidget) -> QWidget * {
            auto *tile = new PhotoTile(this, parentWidget);
            tile->port = isPort();
            return tile;
        },
        [this](QWidget *item, int, int, int flat) {
            auto *tile = static_cast<PhotoTile *>(item);
            if (flat == 0 || !m_controller) {
                tile->bind(-1, nullptr, false);
                return;
            }
            const ItemPhotoPtr &photo = m_shown->at(flat - 1);
            tile->bind(flat - 1, photo, m_controller->isSelected(photo));
        },
        this);
    m_grid->setObjectName(QStringLiteral("photoGrid"));
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setMetricsFor([this](int width) {
        VirtualGrid::Metrics m;
        if (!m_controller || isPort()) {
            const int columns = m_controller ? m_controller->columnNum() : ItemPhotoController::kDefaultColumns;
            const int side = std::max(40, (width - 2 * kPortMargin - (columns - 1) * kGap) / columns);
            m.columns = columns;
            m.cell = QSize(side, side);
            m.padding = QMargins(kPortMargin, kPortMargin, kPortMargin, kPortMargin);
        } else {
            const int w = std::max(40, (width - kGap) / 2);
            m.columns = 2;
            m.cell = QSize(w, int(w / 1.2));
        }
        m.hSpacing = kGap;
        m.vSpacing = kGap;
        return m;
    });
    m_grid->viewport()->installEventFilter(this);
    m_settle = Clock::instance().createTimer(this);
    m_settle->setSingleShot(true);
    connect(m_settle, &Timer::timeout, this, [this] {
        m_scrolling = false;
        m_grid->rebind(); // the tiles placed now, near-screen rows included, ask for their pictures
    });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_scrolling = true;
        m_settle->start(kSettleMs);
    });
    connect(m_grid, &VirtualGrid::reachedEnd, this, [this] {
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
        m_shown = c.photos();
        return;
    }
    setCurrentWidget(m_grid);
    // Only a new list or a new column count lays the grid out again; a
    // selection change repaints the tiles on screen.
    if (m_shown != c.photos() || m_shownColumns != c.columnNum()) {
        m_shown = c.photos();
        m_shownColumns = c.columnNum();
        m_grid->setSections({int(m_shown->size()) + 1});
    } else {
        m_grid->rebind();
    }
}

void ItemPhotoGrid::repaintWhenSettled()
{
    if (!m_settle->isActive())
        m_settle->start(kSettleMs);
}

QPair<int, int> ItemPhotoGrid::picturesShown() const
{
    int photos = 0;
    int pictures = 0;
    for (QWidget *w : m_grid->items()) {
        auto *tile = static_cast<PhotoTile *>(w);
        if (tile->index < 0 || !tile->isVisible())
            continue;
        ++photos;
        pictures += tile->hasPicture() ? 1 : 0;
    }
    return {pictures, photos};
}

void ItemPhotoGrid::showEvent(QShowEvent *event)
{
    QStackedWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

ItemPhotoController::Modifier ItemPhotoGrid::modifierNow() const
{
    if (HeldKeys::instance().leftCtrlOrMeta())
        return ItemPhotoController::Modifier::Ctrl;
    if (m_leftShift)
        return ItemPhotoController::Modifier::Shift;
    return ItemPhotoController::Modifier::None;
}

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
    if (!m_controller->isSelected(photo))
        m_controller->select(index);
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
    m_menu->showAtPoint(this, mapFromGlobal(globalPos));
}

QCoro::Task<> ItemPhotoGrid::chooseFiles()
{
    QPointer<ItemPhotoGrid> self(this);
    const QStringList files = co_await FileDialogs::openFiles(FileFilter::images(), this);
    if (!self || files.isEmpty() || !Controller::isShown(self))
        co_return;
    self->handOff(files);
}

QCoro::Task<> ItemPhotoGrid::chooseFolder()
{
    QPointer<ItemPhotoGrid> self(this);
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(this);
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

QCoro::Task<> ItemPhotoGrid::takeDropped(QStringList paths)
{
    QPointer<ItemPhotoGrid> self(this);
    const QStringList files = co_await PhotoFiles::gatherAsync(paths);
    if (!self || files.isEmpty() || !Controller::isShown(self))
        co_return;
    self->handOff(files);
}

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

bool ItemPhotoGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && m_controller) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // A tap on the free area (margins, gaps, below the last row).
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton && !m_grid->viewport()->childAt(e->position().toPoint())) {
                setFocus(Qt::MouseFocusReason);
                m_controller->clearSelect();
            }
        } else if (event->type() == QEvent::Wheel && isPort() && m_controller->isCtrlKeyPressed()) {
            auto *e = static_cast<QWheelEvent *>(event);
            if (auto *detail =
                    ControllerRegistry::instance().find<PortfolioDetailController>(idTag(m_controller->id()))) {
                detail->changeSliderPosition(
                    PortfolioDetailController::wheelPosition(detail->sliderPosition(), e->angleDelta().y()));
            }
            return true;
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

void ItemPhotoGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        m_leftShift = event->nativeVirtualKey() != 0xffe2; // X11's right Shift; unknown counts as left
    m_held.insert(event->key());
    handleKeys();
}

void ItemPhotoGrid::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat()) {
        m_held.remove(event->key());
        if (event->key() == Qt::Key_Shift)
            m_leftShift = false;
    }
    handleKeys();
}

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
        m_held.remove(Qt::Key_Return);
        if (const auto first = m_controller->firstSelectedIndex())
            ItemPhotoGalleryPage::open(this, *m_controller, *first);
    }
}

void ItemPhotoGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (currentIndex() != 0 && DroppedFiles::hasLocalPaths(event->mimeData()))
        event->acceptProposedAction();
}

void ItemPhotoGrid::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedFiles::localPaths(event->mimeData());
    event->acceptProposedAction();
    takeDropped(paths);
}
