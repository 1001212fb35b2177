/*
 * Builds the part of a photo pane that does not depend on the concrete pane, and keeps it in step
 * with the controllers. The constructor lays out the main area, and finishBuild() later adds the
 * drawer, header and empty view and connects the signals. From then on, gestures on the grid go to
 * the controller, whose changed signal brings the result back through refresh(). That method picks
 * the page, updates the cards and selection, and passes the change on to the drawer. Both
 * controllers are held by QPointer, so a late signal or menu click finds null rather than a dead
 * object.
 */
#include "page/pane/project/photo_pane_frame.h"

#include "controller/project/project_detail_controller.h"
#include "page/pane/project/photo_pane_drawer.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/flyout.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/photo/photo_gallery_page.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/photo/upload_tile.h"
#include "utils/photo_grid_metrics.h"
#include "utils/photo_texts.h"
#include "utils/pick_tags.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

// Makes only what needs no controller and no override. Virtual calls made here would not reach the
// derived pane, so the header, empty view and drawer stay null until finishBuild().
PhotoPaneFrame::PhotoPaneFrame(qint64 projectId, ProjectDetailController *detail, PhotoCardStyle style, QWidget *parent)
    : QWidget(parent)
    , m_projectId(projectId)
    , m_style(style)
    , m_detail(detail)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_main = new QWidget(this);
    m_main->setObjectName(QStringLiteral("paneMain"));
    auto *mainColumn = new QVBoxLayout(m_main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_main);
    mainColumn->addWidget(m_stack);

    // The first page added to a QStackedWidget becomes its current one, so the ring shows until
    // refresh() chooses a page.
    m_loading = new QWidget(m_stack);
    auto *ringColumn = new QVBoxLayout(m_loading);
    ringColumn->addWidget(new ProgressRing(m_loading), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    // Two views report a failed load: this page when there is no photo to show, and the strip
    // above the grid when an earlier list is still there.
    m_failedPage = new LoadFailedView(QStringLiteral("照片加载失败"), LoadFailedView::Form::Page, m_stack);
    m_stack->addWidget(m_failedPage);

    m_content = new QWidget(m_stack);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(0);
    m_failedStrip =
        new LoadFailedView(QStringLiteral("照片加载失败，显示的是上次的内容"), LoadFailedView::Form::Strip, m_content);
    m_failedStrip->hide();
    m_contentColumn->addWidget(m_failedStrip);
    m_grid = new PhotoGridView(style, m_content);
    m_contentColumn->addWidget(m_grid, 1);
    m_stack->addWidget(m_content);

    row->addWidget(m_main, 1);

    m_menu = new MenuFlyout(this);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    m_uploadMenu = new MenuFlyout(this);
    m_uploadMenu->setBarrierColor(Flyout::kMenuBarrier);
}

PhotoPaneFrame::~PhotoPaneFrame() = default;

// Changes a copy of the grid's present options and sets it back, so the options not named here
// keep their values.
void PhotoPaneFrame::leadWithUploadTile(const QMargins &insets, int vSpacing)
{
    PhotoGridView::Options options = m_grid->options();
    options.leadingTile = true;
    options.insets = insets;
    options.vSpacing = vSpacing;
    m_grid->setOptions(options);
}

// Both entries keep the card's position as it was when the menu was built, not the photo's id.
QList<MenuEntry> PhotoPaneFrame::previewAndCoverEntries(int index)
{
    QPointer<PhotoPaneController> c = m_controller;
    return {MenuEntry::item(QStringLiteral("预览"),
                            [this, index] {
                                if (paneController())
                                    openGallery(index);
                            }),
            MenuEntry::item(QStringLiteral("设为封面"), [c, index] {
                if (c)
                    c->setCoverFromMenu(index);
            })};
}

MenuEntry PhotoPaneFrame::deleteEntry() const
{
    QPointer<PhotoPaneController> c = m_controller;
    return MenuEntry::item(QStringLiteral("删除"), [c] {
        if (c)
            c->deletePhotos();
    });
}

// Must run once, after the derived constructor has made its parts, because buildHeader(),
// buildEmpty() and acceptsDrops() are called from here. The cast below relies on the QHBoxLayout
// installed by the constructor.
void PhotoPaneFrame::finishBuild(PhotoPaneController *controller)
{
    m_controller = controller;
    m_drawer = new PhotoPaneDrawer(m_detail, controller, this);
    static_cast<QHBoxLayout *>(layout())->addWidget(m_drawer);
    m_header = buildHeader();
    // Index 1 lies between the failure strip at 0 and the grid, which moves on to 2.
    if (m_header)
        m_contentColumn->insertWidget(1, m_header);
    m_empty = buildEmpty();
    m_stack->addWidget(m_empty);
    setAcceptDrops(acceptsDrops());

    // The lambdas capture this QPointer by value, so each one checks at call time whether the
    // controller still exists.
    QPointer<PhotoPaneController> c = m_controller;
    const auto retry = [c] {
        if (c)
            c->loadPhotos();
    };
    connect(m_failedPage, &LoadFailedView::retryRequested, this, retry);
    connect(m_failedStrip, &LoadFailedView::retryRequested, this, retry);
    m_grid->setWheelZoomsWhen([c] { return c && c->isCtrlKeyPressed(); });
    connect(m_grid, &PhotoGridView::cardTapped, this, [c](int index) {
        if (c)
            c->tapCard(index);
    });
    connect(m_grid, &PhotoGridView::backgroundTapped, this, [c] {
        if (c)
            c->clearSelect();
    });
    connect(m_grid, &PhotoGridView::reachedEnd, this, [c] {
        if (c)
            c->onReachedEnd();
    });
    connect(m_grid, &PhotoGridView::keysChanged, this, [c] {
        if (c)
            c->handleKeys();
    });
    connect(m_grid, &PhotoGridView::cardSecondaryTapped, this, &PhotoPaneFrame::openContextMenu);
    connect(m_grid, &PhotoGridView::leadingTileTapped, this,
            [this](const QPoint &globalPos) { leadingTileTapped(globalPos); });
    // Only the project's slider position changes here. The grid gets its column count in
    // refresh(), from the pane controller's columnNum().
    connect(m_grid, &PhotoGridView::zoomWheel, this, [this](bool towardsUser) {
        if (ProjectDetailController *d = detail())
            d->changeSliderPosition(PhotoGridMetrics::wheelPosition(d->position(), towardsUser));
    });
    if (m_controller) {
        connect(m_controller, &Controller::changed, this, &PhotoPaneFrame::refresh);
        connect(m_controller, &PhotoPaneController::galleryRequested, this, &PhotoPaneFrame::openGallery);
    }
    // The cards come from the pane controller, so a change of the project renews just the header
    // and the empty view.
    if (ProjectDetailController *d = detail()) {
        connect(d, &Controller::changed, this, [this] {
            refreshHeader();
            refreshEmpty();
        });
    }
    refresh();
}

// Gives null once the project's controller is destroyed, so callers check the result. It is
// defined here because QPointer's cast needs the full class, which the header only
// forward-declares.
ProjectDetailController *PhotoPaneFrame::detail() const
{
    return m_detail;
}

QWidget *PhotoPaneFrame::currentView() const
{
    return m_stack->currentWidget();
}

PhotoCard PhotoPaneFrame::cardOf(const PhotoDraft &photo) const
{
    PhotoCard card;
    card.id = photo.id;
    card.source = photo.url;
    card.name = photo.originalName;
    card.tooltip = PhotoTexts::exifTooltip(photo.exif);
    return card;
}

PhotoCard PhotoPaneFrame::pickedCardOf(const PhotoDraft &photo) const
{
    // The qualified name bypasses the virtual call: a pane whose cardOf() returns pickedCardOf()
    // would otherwise recurse without end.
    PhotoCard card = PhotoPaneFrame::cardOf(photo);
    card.tags = PickTags::split(photo.tags);
    card.score = int(photo.score);
    card.recommended = photo.isRecommend > 0;
    // A remark on a photo whose status is 0 stays off the card.
    if (photo.status > 0 && photo.remark)
        card.remark = *photo.remark;
    return card;
}

QWidget *PhotoPaneFrame::uploadEmptyView(QWidget *parent, const QString &hint, const QString &tileName)
{
    auto *empty = new QWidget(parent);
    auto *column = new QVBoxLayout(empty);
    column->addStretch(1);
    auto *tile = new UploadTile(236, empty);
    if (!tileName.isEmpty())
        tile->setObjectName(tileName);
    connect(tile, &UploadTile::tapped, this, [this](const QPoint &global) { showUploadMenu(mapFromGlobal(global)); });
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(Theme::label(hint, {.px = 14, .color = Theme::textMuted, .align = Qt::AlignCenter}, empty));
    column->addStretch(1);
    // Its words say "点击导入": a click anywhere on it opens the menu, not only on the tile.
    empty->installEventFilter(this);
    m_uploadEmptyViews << empty;
    return empty;
}

bool PhotoPaneFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The list check comes before the cast below: it holds only widgets made by uploadEmptyView(),
    // so the cast to QWidget is valid. A release also arrives when the button was pressed here and
    // let go elsewhere, hence the test against the rectangle.
    if (event->type() == QEvent::MouseButtonRelease && m_uploadEmptyViews.contains(watched)) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton &&
            static_cast<QWidget *>(watched)->rect().contains(release->position().toPoint())) {
            showUploadMenu(mapFromGlobal(release->globalPosition().toPoint()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoPaneFrame::refresh()
{
    const PhotoPaneController *c = m_controller;
    if (!c)
        return;
    // Loading wins over everything else. After it an empty list gives the failure page or the
    // empty view, and a list with photos gives the grid even if the last load failed.
    const QList<PhotoDraft> &shown = c->shownList();
    QWidget *page = m_content;
    if (c->isLoading())
        page = m_loading;
    else if (shown.isEmpty())
        page = c->loadFailed() ? static_cast<QWidget *>(m_failedPage) : m_empty;
    // Focus moves to the grid only when its page comes up; doing so on each refresh would take it
    // from whatever the user is working in.
    if (m_stack->currentWidget() != page) {
        m_stack->setCurrentWidget(page);
        if (page == m_content)
            m_grid->setFocus(Qt::OtherFocusReason);
    }
    m_failedStrip->setVisible(c->loadFailed() && !shown.isEmpty());
    m_grid->setColumns(c->columnNum());
    // The shown version starts at the largest quint64, so a controller counting up from a small
    // number gets its cards built on the first refresh.
    if (c->listVersion() != m_shownVersion) {
        m_shownVersion = c->listVersion();
        const QList<PhotoCard> &had = m_grid->cards();
        // With cards 7, 8, 9 and a new list 7, 8, 9, 10, 11, n is 3, the first ids match and so do
        // 9 and shown.at(2), so only 10 and 11 are added. The size tests come first and keep
        // last(), first() and at(n - 1) within range.
        const qsizetype n = had.size();
        // A next page only adds at the end: the cards shown stay as they are.
        const bool appended = c->landedReloads() == m_shownLanded && n > 0 && shown.size() > n &&
                              had.last().id == shown.at(n - 1).id && had.first().id == shown.first().id;
        if (appended) {
            QList<PhotoCard> more;
            more.reserve(shown.size() - n);
            for (qsizetype i = n; i < shown.size(); ++i)
                more.append(cardOf(shown.at(i)));
            m_grid->appendCards(more);
        } else {
            QList<PhotoCard> cards;
            cards.reserve(shown.size());
            for (const PhotoDraft &p : shown)
                cards.append(cardOf(p));
            m_grid->setCards(std::move(cards));
        }
    }
    // This must follow the card update, which compares with the old count to tell a reload from a
    // further page. A landed reload returns the view to the top, while an added page leaves the
    // scroll position alone.
    if (c->landedReloads() != m_shownLanded) {
        m_shownLanded = c->landedReloads();
        m_grid->verticalScrollBar()->setValue(0);
    }
    const QList<qint64> &ids = c->selection().ids();
    m_grid->setSelectedIds(QSet<qint64>(ids.cbegin(), ids.cend()));
    refreshHeader();
    refreshEmpty();
    m_drawer->refresh();
}

// The controller prepares for this card before menuEntries() runs, so the entries are built from
// the state it leaves.
void PhotoPaneFrame::openContextMenu(int index, const QPoint &globalPos)
{
    if (!m_controller)
        return;
    m_controller->prepareContextMenu(index);
    m_menu->setEntries(menuEntries(index));
    m_menu->showAtPoint(this, mapFromGlobal(globalPos));
}

// The index counts within shownList(), the same list the cards are built from, so a card's
// position can be passed on unchanged.
void PhotoPaneFrame::openGallery(int index)
{
    if (!m_controller)
        return;
    PhotoGalleryPage::open(this, m_projectId, m_controller->shownList(), index, m_controller->kind());
}
