/*
 * Builds the split dialog around one controller: the left pane with names and folder, the settings
 * pane beside it, and a small menu for adding photos. Both panes act on the controller directly,
 * and its change signal comes back here to schedule a single refresh of both. Requests from the
 * panes for side dialogs, the menu or closing are also carried out here.
 */
#include "page/widget/tools/filter_tool_dialog.h"

#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/tools/filter_tool_hints.h"
#include "page/widget/tools/filter_tool_left.h"
#include "page/widget/tools/filter_tool_settings.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QPainter>

FilterToolDialog::FilterToolDialog(std::optional<QList<PhotoDraft>> drafts, std::optional<qint64> projectId,
                                   std::optional<QList<LocalPhoto>> localPhotos, std::optional<QString> srcPath,
                                   std::optional<QString> desPath, QWidget *parent)
    : FilterToolDialog(FilterToolController::Inputs{std::move(drafts), projectId, std::move(localPhotos),
                                                    std::move(srcPath), std::move(desPath)},
                       parent)
{}

FilterToolDialog::FilterToolDialog(FilterToolController::Inputs inputs, QWidget *parent)
    : CommonDialog({.width = kMaxWidth, .height = kMaxHeight, .expand = true, .showTitle = false}, new QWidget, parent)
{
    setObjectName(QStringLiteral("filterToolDialog"));
    // Comes before the panes, which take the controller in their constructors.
    m_controller = leaseController(this, std::make_unique<FilterToolController>(this, std::move(inputs)));

    m_menu = new MenuFlyout(this);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    m_menu->setEntries({MenuEntry::item(QStringLiteral("选择文件夹"), [this] { m_controller->choosePhotoFolder(); }),
                        MenuEntry::item(QStringLiteral("选择文件"), [this] { m_controller->choosePhotoFiles(); })});

    auto *row = new QHBoxLayout(body());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = new FilterToolLeft(
        m_controller, [this](QPoint global) { showUploadMenu(global); }, body());
    m_settings = new FilterToolSettings(m_controller, body());
    // The left pane takes all spare width; the settings pane keeps its own.
    row->addWidget(m_left, 1);
    row->addWidget(m_settings);

    connect(m_left, &FilterToolLeft::unmatchedRequested, this,
            [this] { FilterToolHints::openUnmatched(m_controller); });
    connect(m_settings, &FilterToolSettings::failuresRequested, this,
            [this] { FilterToolHints::openFailures(m_controller); });
    connect(m_settings, &FilterToolSettings::closeRequested, this, [this] { requestClose(); });
    connect(m_controller, &Controller::changed, this, [this] { m_refresh.schedule(); });
    connect(m_controller, &FilterToolController::tipsRequested, this, [] { FilterToolHints::openTips(); });
    // Fills the panes at once, since schedule() runs only on a later change.
    refresh();
}

RouteHandle FilterToolDialog::open(FilterToolController::Inputs inputs, bool escapeCloses)
{
    Navigator *nav = Navigator::root();
    // Without a root navigator no dialog is built, the inputs are dropped and the caller gets an
    // empty handle.
    if (!nav)
        return {};
    // As CommonDialog::open, with Esc left to the caller.
    return nav->showDialog(new FilterToolDialog(std::move(inputs)), {.escapeCloses = escapeCloses, .centred = false});
}

void FilterToolDialog::showUploadMenu(QPoint global)
{
    // The menu's entries change the photo source, so it opens only while no run or other work is
    // in progress.
    if (m_controller && m_controller->status() == FilterToolController::Idle)
        m_menu->showAtPoint(this, mapFromGlobal(global));
}

QCoro::Task<> FilterToolDialog::requestClose()
{
    // The running state is read once, at the call; a controller that is already gone counts as not
    // running.
    return ToolWidgets::closeAsking(this, m_controller && m_controller->status() == FilterToolController::Running,
                                    QStringLiteral("分片尚未完成"));
}

void FilterToolDialog::refresh()
{
    // A scheduled refresh can arrive after the controller is gone, and the left pane uses its
    // pointer unchecked.
    if (!m_controller)
        return;
    m_left->refresh();
    m_settings->refresh();
}

void FilterToolDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 0, 0x66));
    p.setBrush(Theme::surfaceRaised);
    // Half a pixel of inset puts the 1 wide outline on whole pixels and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
