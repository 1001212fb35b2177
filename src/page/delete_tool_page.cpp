/*
 * Shows either a folder chooser or the grid of photos, with a floating box at the lower right that
 * counts the selection and starts the deletion. Clicks go to the leased controller, whose changed
 * signal leads to refresh(), which brings the grid, the visible page and the count up to date. The
 * title and the box sit outside the layout, so resizeEvent() places them by hand.
 */
#include "page/delete_tool_page.h"

#include "controller/tools/delete_tool_controller.h"
#include "page/tool_photo_gallery_page.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/tools/delete_tool_grid.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QStackedWidget>
#include <QVBoxLayout>

DeleteToolPage::DeleteToolPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deleteToolPage"));
    // Auto-fill paints the palette's Window role, which is why the theme colour is set there.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);
    // Leased before the widgets are built, since the grid and the connections below take this
    // pointer.
    m_controller = leaseController(this, std::make_unique<DeleteToolController>(this));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MyTitleBar(true, true, this));
    // The title lies over the bar's drag strip, centred on the whole width.
    m_title = Theme::label(QStringLiteral("同步删片工具"), {.px = 15, .weight = QFont::Medium}, this);
    m_title->setObjectName(QStringLiteral("deleteToolTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    // The label is raised over the whole bar, so without this it would take the mouse presses
    // meant for dragging and for the window buttons beneath it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_pages = new QStackedWidget(this);
    auto *empty = new QWidget(m_pages);
    auto *emptyColumn = new QVBoxLayout(empty);
    // With a stretch of 2 above and 3 below, the box sits a little over the middle: of 500 free
    // pixels, 200 lie above it and 300 below.
    emptyColumn->addStretch(2);
    // "点击选择照片所在文件夹": the 236 x 236 box of a page without a folder.
    auto *choose = new ToolWidgets::IconCaptionButton(
        {.icon = IconNames::jiahao, .rest = QColor(255, 255, 255, 8), .dashed = true},
        Theme::label(QStringLiteral("点击选择照片所在文件夹"), {.color = Theme::textSecondary}), empty);
    choose->setFixedSize(236, 236);
    choose->setObjectName(QStringLiteral("chooseFolderBox"));
    connect(choose, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->chooseFolder();
    });
    m_choose = choose;
    emptyColumn->addWidget(choose, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(3);
    // The order of adding fixes the indexes that showsGrid() and refresh() rely on: 0 is the
    // chooser, 1 the grid.
    m_pages->addWidget(empty);
    m_grid = new DeleteToolGrid(m_controller, m_pages);
    connect(m_grid, &DeleteToolGrid::previewRequested, this, &DeleteToolPage::openGallery);
    m_pages->addWidget(m_grid);
    column->addWidget(m_pages, 1);

    m_selectionBox = new QWidget(this);
    m_selectionBox->setObjectName(QStringLiteral("selectionBox"));
    auto *row = new QHBoxLayout(m_selectionBox);
    row->setContentsMargins(18, 10, 10, 10);
    row->setSpacing(16);
    m_selected = Theme::label(QString(), {}, m_selectionBox);
    m_selected->setObjectName(QStringLiteral("selectedCount"));
    row->addWidget(m_selected);
    auto *remove = new FilledButton(QStringLiteral("一键删除"), m_selectionBox);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setFixedSize(110, 36);
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->confirmAndDelete();
    });
    m_delete = remove;
    row->addWidget(remove);
    m_selectionBox->setStyleSheet(
        QStringLiteral("#selectionBox { background: %1; border-radius: 8px; }").arg(Theme::css(Theme::surfaceRaised)));
    m_selectionBox->setAttribute(Qt::WA_StyledBackground);
    m_selectionBox->raise();

    connect(m_controller, &Controller::changed, this, &DeleteToolPage::refresh);
    // The connection brings only later changes, so the first state is drawn by hand; this also
    // gives the selection box its first size.
    refresh();
}

bool DeleteToolPage::showsGrid() const
{
    return m_pages->currentIndex() == 1;
}

void DeleteToolPage::openGallery(int row)
{
    // Without a root navigator the request is dropped. The gallery gets this page's controller, so
    // both work on the same photos and selection.
    if (Navigator *nav = Navigator::root())
        nav->push(new ToolPhotoGalleryPage(m_controller, row));
}

void DeleteToolPage::refresh()
{
    if (!m_controller)
        return;
    // The grid is reloaded only when the photo revision has moved; a change that leaves it alone
    // updates just the visible page and the count.
    if (m_photosRevision != m_controller->photosRevision()) {
        m_photosRevision = m_controller->photosRevision();
        m_grid->reload();
    }
    m_pages->setCurrentIndex(m_controller->photoList().isEmpty() ? 0 : 1);
    m_selected->setText(QStringLiteral("已选择 %1 张").arg(m_controller->selectedList().size()));
    // The new count can change the label's width, as from 9 to 10, so the box is placed again to
    // keep its distance from the right edge.
    placeSelectionBox();
}

void DeleteToolPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_title->setGeometry(0, 0, width(), WindowButtons::kRowHeight);
    m_title->raise();
    placeSelectionBox();
}

void DeleteToolPage::placeSelectionBox()
{
    m_selectionBox->adjustSize();
    const QSize size = m_selectionBox->sizeHint();
    // Leaves 40 pixels to the right and 30 below: in a page of 1000 x 700, a box of 260 x 56
    // starts at x 700, y 614.
    m_selectionBox->setGeometry(width() - size.width() - 40, height() - size.height() - 30, size.width(),
                                size.height());
    m_selectionBox->raise();
}
