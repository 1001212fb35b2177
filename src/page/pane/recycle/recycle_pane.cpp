/*
 * Shows the controller's list of removed projects as one of three stacked pages: empty, failed or
 * grid. Data comes back by one path: refresh() and emptyBin() only ask the controller to work, and
 * its changed signal runs rebuild(), which picks the page and syncs the grid. Both actions are
 * coroutines that wait on a dialog or a load, so they hold the controller through a QPointer of
 * their own.
 */
#include "page/pane/recycle/recycle_pane.h"

#include "controller/controller_registry.h"
#include "controller/recycle/recycle_controller.h"
#include "iconfont/icon_font.h"
#include "page/project_page.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/project/project_grid_view.h"
#include "page/widget/project/project_icons.h"
#include "widget/theme.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

RecyclePane::RecyclePane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recyclePane"));
    // The unique_ptr is handed to the registry. The pane keeps a QPointer, which turns null once
    // the controller is deleted; that is why rebuild() and refresh() test it.
    m_controller = ControllerRegistry::instance().put(std::make_unique<RecycleController>(this));
    m_controller->setContext(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    m_failedStrip =
        new LoadFailedView(QStringLiteral("回收站刷新失败，以下是之前的结果"), LoadFailedView::Form::Strip, this);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(m_failedStrip, &LoadFailedView::retryRequested, this, [this] { refresh(); });
    column->addWidget(m_failedStrip);
    m_list = new QStackedWidget(this);
    m_empty = buildEmptyState();
    m_failed = new LoadFailedView(QStringLiteral("回收站加载失败"), LoadFailedView::Form::Page, m_list);
    connect(m_failed, &LoadFailedView::retryRequested, this, [this] { refresh(); });
    m_grid = new ProjectGridView(m_controller, QStringLiteral("以上是所有被删除的项目了~"), m_list);
    connect(m_grid, &ProjectGridView::projectOpenRequested, this,
            [this](const Project &project) { ProjectPage::open(project, this); });
    m_list->addWidget(m_empty);
    m_list->addWidget(m_failed);
    m_list->addWidget(m_grid);
    column->addWidget(m_list, 1);

    m_menu = new MenuFlyout(this);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    m_menu->setEntries(
        {MenuEntry::item(
             QStringLiteral("清空回收站"), [this] { emptyBin(); }, KitIcon::fromFont(IconNames::huishouzhan_dahao)),
         MenuEntry::item(
             QStringLiteral("刷新"), [this] { refresh(); }, ProjectGlyphs::refresh())});

    // Connected after the strip, the stack and its pages are made, since rebuild() uses them
    // without null checks. The direct call below draws the state the controller already has,
    // without waiting for a signal.
    connect(m_controller, &Controller::changed, this, &RecyclePane::rebuild);
    m_grid->setColumns(ProjectGrid::columnCount(window()->width()));
    rebuild();
}

RecyclePane::~RecyclePane() = default;

QWidget *RecyclePane::buildEmptyState()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    column->addStretch(1);
    column->addWidget(new IconFont(IconNames::huishouzhan_dahao, 120, QStringLiteral("rgba(255,255,255,0.2)"), empty),
                      0, Qt::AlignHCenter);
    QLabel *text = Theme::label(QStringLiteral("这里空空如也~~"), {.px = 15, .color = Theme::textMuted}, empty);
    text->setObjectName(QStringLiteral("emptyText"));
    column->addSpacing(16);
    column->addWidget(text, 0, Qt::AlignHCenter);
    m_refreshLink = new TextButton(QStringLiteral("点击刷新"), TextButton::Tone::Accent, empty);
    m_refreshLink->setObjectName(QStringLiteral("refreshLink"));
    m_refreshLink->setUnderline(TextButton::Underline::Always);
    m_refreshLink->setCursor(Qt::PointingHandCursor);
    connect(m_refreshLink, &QAbstractButton::clicked, this, [this] { refresh(); });
    column->addSpacing(8);
    column->addWidget(m_refreshLink, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return empty;
}

QWidget *RecyclePane::listArea() const
{
    return m_list->currentWidget();
}

void RecyclePane::rebuild()
{
    if (!m_controller)
        return;
    // The empty state also stands while the first page is on its way; a bin
    // that failed keeps what it showed and says so.
    const RecycleController &c = *m_controller;
    const bool failed = c.isLoadFailed();
    // A failure with no groups shows the failed page; a failure over 3 groups keeps the grid and
    // adds the strip above it. The two conditions exclude each other, so the page and the strip
    // never show together.
    if (failed && c.groupList().isEmpty())
        m_list->setCurrentWidget(m_failed);
    else
        m_list->setCurrentWidget(c.groupList().isEmpty() ? m_empty : static_cast<QWidget *>(m_grid));
    m_failedStrip->setVisible(failed && !c.groupList().isEmpty());
    m_grid->sync();
}

void RecyclePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Columns follow the width of the whole window, not of the pane, as in the constructor.
    m_grid->setColumns(ProjectGrid::columnCount(window()->width()));
}

void RecyclePane::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->pos());
    event->accept();
}

void RecyclePane::openMenu(const QPoint &pos)
{
    m_menu->showAtPoint(this, pos);
}

QCoro::Task<> RecyclePane::refresh()
{
    QPointer<RecycleController> controller = m_controller;
    if (!controller)
        co_return;
    // The pane is needed only up to here. After the wait the coroutine uses the local handle and
    // no member, so it can still close the dialog when the pane has gone meanwhile.
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    co_await controller->loadProjectList();
    ViewUtil::hideLoadingDialog(loading);
}

QCoro::Task<> RecyclePane::emptyBin()
{
    QPointer<RecycleController> controller = m_controller;
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("清空后将无法找回，客户在小程序端的相关选片记录也将被一同删除");
    // The left side is awaited first, so the controller is tested after the dialog has closed: it
    // may have been deleted while the question stood open. A refusal ends here without touching
    // the bin.
    if (!co_await ViewUtil::confirm(this, QStringLiteral("确定要清空回收站吗？"), options) || !controller)
        co_return;
    co_await controller->emptyBin();
}

RecycleController *RecyclePane::controller() const
{
    return m_controller;
}
