/*
 * Shows one project as a navigation pane beside four content panes, with a waiting or failure view
 * until the record is there. Both constructors run build(), which puts a controller in the
 * registry, lays out the widgets and connects them. Clicks in the pane only ask the controller for
 * a change; its changed signal brings refresh(), which sets every view from its state and calls
 * showPane(). The page that owns the controllers takes them out of the registry once, when it
 * leaves the screen or is destroyed, whichever comes first.
 */
#include "page/project_page.h"

#include "controller/controller_registry.h"
#include "controller/project/photo/final_controller.h"
#include "controller/project/photo/selected_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_qrcode_controller.h"
#include "controller/project/project_setting_controller.h"
#include "page/pane/project/final_pane.h"
#include "page/pane/project/selected_pane.h"
#include "page/pane/project/setting_pane.h"
#include "page/pane/project/wait_select_pane.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/nav_pane_spacers.h"
#include "page/widget/custom/navigation_pane.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/project/project_icons.h"
#include "page/widget/project/project_title_bar.h"
#include "widget/theme.h"

#include <QDynamicPropertyChangeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kFolderTitle = QStringLiteral("项目文件夹");
const QString kSettingTitle = QStringLiteral("项目设置");
// A single space stands in for both section titles while the pane labels are hidden.
const QString kHiddenTitle = QStringLiteral(" ");

} // namespace

ProjectPage::ProjectPage(qint64 projectId, QWidget *parent)
    : QWidget(parent)
    , m_projectId(projectId)
{
    build(std::make_unique<ProjectDetailController>(this, projectId));
}

ProjectPage::ProjectPage(Project project, QWidget *parent)
    : QWidget(parent)
    , m_projectId(project.id)
{
    // The id was copied in the initializer list, before the project is moved away here.
    build(std::make_unique<ProjectDetailController>(this, std::move(project)));
}

// Order matters: the final refresh() uses the title bar, body, pane, items and stack, so all of
// them must exist by then.
void ProjectPage::build(std::unique_ptr<ProjectDetailController> fresh)
{
    setObjectName(QStringLiteral("projectPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);

    // The first page of a project registers its controller; a second one for
    // the same project only reads it and leaves it to its owner.
    auto *made = ControllerRegistry::instance().put(std::move(fresh), idTag(m_projectId));
    m_controller = made;
    // Both constructors pass this as the controller's context, so a different context means the
    // registry returned an earlier page's controller.
    m_ownsController = made->context() == this;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new ProjectTitleBar(m_projectId, made, this);
    m_titleBar->setFixedHeight(kTitleBarHeight);
    column->addWidget(m_titleBar);

    // Below the title bar: the panes once there is a record to show; until
    // then its loading, or its failure with a retry.
    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);
    auto *main = new QWidget(m_body);
    auto *row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Must be added first: refresh() brings the panes back by index 0.
    m_body->addWidget(main);
    m_waiting = new QWidget(m_body);
    auto *waitingColumn = new QVBoxLayout(m_waiting);
    waitingColumn->addWidget(new ProgressRing(m_waiting, 32, 4), 0, Qt::AlignCenter);
    m_body->addWidget(m_waiting);
    m_failed = new LoadFailedView(kFailedText, LoadFailedView::Form::Page, m_body);
    // Holds the controller weakly, so a retry clicked after its removal does nothing.
    connect(m_failed, &LoadFailedView::retryRequested, this, [controller = QPointer<ProjectDetailController>(made)] {
        if (controller)
            controller->refreshData();
    });
    m_body->addWidget(m_failed);

    m_pane = new NavigationPane(this);
    m_pane->setOpenWidth(kPaneOpenWidth);
    PaneSection *body = m_pane->body();

    auto *toggle = new IconButton(KitGlyphs::chevron(KitGlyphs::Direction::Left), 8);
    toggle->setObjectName(QStringLiteral("paneToggle"));
    m_toggle = toggle;
    toggle->setFixedSize(16, 16);
    // Shared by the two lambdas below; it turns null when the controller is deleted.
    QPointer<ProjectDetailController> controller(made);
    connect(toggle, &IconButton::clicked, this, [controller] {
        if (controller)
            controller->togglePane();
    });
    body->addActionBody(toggle);
    m_folderHeader = body->addHeader(kFolderTitle);
    // The items are appended in the order drafts, picks, finals, settings. refresh() pairs the
    // first three by position with its counts, so a new item has to keep that order.
    m_items << body->addItem(ProjectDetailController::Drafts, KitIcon::fromFont(IconNames::zhaopian),
                             QStringLiteral("全部底片"));
    body->addBlank();
    m_items << body->addItem(ProjectDetailController::Picks, KitIcon::fromFont(IconNames::yixuanpian),
                             QStringLiteral("已选片"));
    body->addBlank();
    m_items << body->addItem(ProjectDetailController::Finals, KitIcon::fromFont(IconNames::jiapian),
                             QStringLiteral("精修片"));
    body->addSeparator();
    m_settingHeader = body->addHeader(kSettingTitle);
    m_items << body->addItem(ProjectDetailController::Settings, KitIcon::fromFont(IconNames::xuanpianshezhi),
                             kSettingTitle);
    // The click does not switch the pane itself; the new index comes back through refresh().
    connect(m_pane, &NavigationPane::indexRequested, this, [controller](int index) {
        if (controller)
            controller->changeIndex(index);
    });
    row->addWidget(m_pane);

    m_stack = new QStackedWidget(this);
    // Four empty slots, one per index; showPane() fills a slot the first time it is needed.
    m_panes.fill(nullptr, 4);
    row->addWidget(m_stack, 1);

    // Sets the starting state directly, so the first refresh() finds pane and controller in
    // agreement.
    m_pane->setOpen(made->isPaneOpen(), false);
    connect(made, &Controller::changed, this, &ProjectPage::refresh);
    refresh();
}

ProjectPage::~ProjectPage()
{
    // Does nothing if event() has already released them.
    releaseControllers();
}

// Null for an index out of range and also for a pane that has not been shown yet.
QWidget *ProjectPage::paneAt(int index) const
{
    return index >= 0 && index < m_panes.size() ? m_panes.at(index) : nullptr;
}

// Copies the controller's state into the widgets and can run any number of times. The pane for the
// current index is built even while the waiting or failure view covers it.
void ProjectPage::refresh()
{
    if (!m_controller)
        return;
    const ProjectDetailController &c = *m_controller;
    // Never a nameless project with zero counts: nothing of it shows until a record is there.
    using State = ProjectDetailController::RecordState;
    if (!c.hasRecord()) {
        const bool unreadable = c.recordState() == State::Unreadable;
        m_failed->setText(unreadable ? kUnreadableText : kFailedText);
        // Unreadable and failed records share one view and differ in text; any other state without
        // a record counts as still loading.
        m_body->setCurrentWidget(unreadable || c.recordState() == State::Failed ? static_cast<QWidget *>(m_failed)
                                                                                : m_waiting);
    } else {
        m_body->setCurrentIndex(0);
    }
    const bool labels = c.isPaneLabelShown();
    m_folderHeader->setTitle(labels ? kFolderTitle : kHiddenTitle);
    m_settingHeader->setTitle(labels ? kSettingTitle : kHiddenTitle);
    const qint64 counts[] = {c.project().draftPhotoCount, c.project().draftPhotoSelectCount,
                             c.project().finalPhotoCount};
    // Three rounds for four items: settings has no count. Hidden labels clear the numbers as well.
    for (int i = 0; i < 3; ++i)
        m_items.at(i)->setTrailingText(labels ? QString::number(counts[i]) : QString());
    m_toggle->setKitIcon(KitGlyphs::chevron(c.isPaneOpen() ? KitGlyphs::Direction::Left : KitGlyphs::Direction::Right));
    // Only a real difference is passed on, so changes elsewhere do not set the pane's open state
    // again.
    if (m_pane->isOpen() != c.isPaneOpen())
        m_pane->setOpen(c.isPaneOpen());
    m_pane->setSelectedIndex(c.index());
    showPane(c.index());
}

// Builds a pane on first use and keeps it, so coming back to it shows the same widget. An index
// outside 0 to 3 is ignored.
void ProjectPage::showPane(int index)
{
    if (index < 0 || index >= m_panes.size())
        return;
    if (!m_panes.at(index)) {
        QWidget *pane = nullptr;
        switch (index) {
        case ProjectDetailController::Drafts:
            pane = new WaitSelectPane(m_projectId, m_controller);
            break;
        case ProjectDetailController::Picks:
            pane = new SelectedPane(m_projectId, m_controller);
            break;
        case ProjectDetailController::Finals:
            pane = new FinalPane(m_projectId, m_controller);
            break;
        // Takes the one index left after the three photo panes, the settings. The title bar gets
        // its settings here, so it has none from this page before the settings pane is first
        // shown.
        default: {
            auto *settings = new SettingPane(m_projectId, m_controller);
            m_titleBar->setSettings(settings->settings());
            pane = settings;
            break;
        }
        }
        m_panes[index] = pane;
        // A stacked widget can only switch to a widget it holds, so adding comes before
        // setCurrentWidget().
        m_stack->addWidget(pane);
    }
    m_stack->setCurrentWidget(m_panes.at(index));
}

bool ProjectPage::event(QEvent *event)
{
    // The navigator marks a page it takes off the screen before deleting it
    // later; the controllers go at once, so the same project can be opened
    // again at once with fresh state.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == Controller::kUnmountedProperty &&
        property(Controller::kUnmountedProperty).toBool())
        releaseControllers();
    // The event still goes to QWidget, whether or not the controllers were released.
    return QWidget::event(event);
}

// Runs its work once, though both event() and the destructor call it. A page that only reads
// another page's controller removes nothing.
void ProjectPage::releaseControllers()
{
    if (m_released)
        return;
    // Set before any removal, so a call that comes back here meanwhile returns at once.
    m_released = true;
    if (!m_ownsController)
        return;
    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(m_projectId);
    // The controllers of the upload dialogs join this list, by type, when
    // those dialogs come: drafts' before the panes', finals' after them.
    registry.remove<WaitSelectController>(tag);
    // Controllers of the panes go before the detail controller those panes were given.
    registry.remove<SelectedController>(tag);
    registry.remove<FinalController>(tag);
    registry.remove<ProjectSettingController>(tag);
    registry.remove<ProjectQrcodeController>(tag);
    // If the same project was opened again, the tag may belong to a newer controller; comparing
    // pointers leaves that one in place.
    if (m_controller && registry.find<ProjectDetailController>(tag) == m_controller)
        registry.remove<ProjectDetailController>(tag);
}

void ProjectPage::open(const Project &project, const QObject *from)
{
    // Without a navigator for the given object no page is created.
    if (Navigator *nav = Navigator::of(from))
        nav->push(new ProjectPage(project));
}

ProjectDetailController *ProjectPage::controller() const
{
    // Null once the controller has been deleted, so callers have to test it.
    return m_controller;
}
