/*
 * Builds a project list screen whose controls send requests to one controller and whose widgets
 * are then set from that controller's state. The controller's changed signal runs rebuild(), which
 * sets the filter caption, the suggestions, the keyword line and the one page of the list stack
 * that fits. The constructor makes the widgets before it connects changed and calls
 * updateColumns() and rebuild(), since both use them without a null test. Refreshing and creating
 * are coroutines, so after a wait they touch the pane only through a QPointer or not at all.
 */
#include "page/pane/project/project_pane.h"

#include "controller/controller_registry.h"
#include "controller/project/project_controller.h"
#include "iconfont/icon_font.h"
#include "page/project_page.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/auto_suggest_box.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/header_button.h"
#include "page/widget/project/project_create_dialog.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/project/project_grid_view.h"
#include "page/widget/project/project_icons.h"
#include "page/widget/project/project_setting_dialog.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace {
// Shared by the header row and the keyword line, so both start at the same left edge.
constexpr int kHeaderMargin = 32;
constexpr int kSearchWidth = 260;
} // namespace

ProjectPane::ProjectPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("projectPane"));
    // The registry takes ownership and the pane keeps only a QPointer, which turns null when the
    // controller is destroyed. That is why the handlers below test m_controller before using it.
    m_controller = ControllerRegistry::instance().put(std::make_unique<ProjectController>(this));
    // A pane built again serves the controller kept from before: messages go to the pane on screen.
    m_controller->setContext(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_keywordLine = Theme::label(QString(), {.px = 13, .color = Theme::textMuted}, this);
    m_keywordLine->setObjectName(QStringLiteral("keywordLine"));
    m_keywordLine->setContentsMargins(kHeaderMargin, 0, kHeaderMargin, 8);
    column->addWidget(m_keywordLine);
    // The strip sits above the stack instead of in it, because it has to be visible together with
    // the grid. The page form of the same view, m_failed, is a stack page and replaces the grid.
    m_failedStrip =
        new LoadFailedView(QStringLiteral("项目列表刷新失败，以下是之前的结果"), LoadFailedView::Form::Strip, this);
    connect(m_failedStrip, &LoadFailedView::retryRequested, this, [this] { refresh(); });
    column->addWidget(m_failedStrip);

    // One of the four pages shows at a time. rebuild() selects them by pointer, so the order of
    // the addWidget calls matters only for the first: QStackedWidget makes it current, which
    // leaves the blank page up until rebuild() decides.
    m_list = new QStackedWidget(this);
    m_blank = new QWidget(m_list);
    m_empty = buildEmptyState();
    m_failed = new LoadFailedView(QStringLiteral("项目列表加载失败"), LoadFailedView::Form::Page, m_list);
    connect(m_failed, &LoadFailedView::retryRequested, this, [this] { refresh(); });
    m_grid = new ProjectGridView(m_controller, QStringLiteral("以上是全部项目了~"), m_list);
    connect(m_grid, &ProjectGridView::projectOpenRequested, this,
            [this](const Project &project) { ProjectPage::open(project, this); });
    m_list->addWidget(m_blank);
    m_list->addWidget(m_empty);
    m_list->addWidget(m_failed);
    m_list->addWidget(m_grid);
    column->addWidget(m_list, 1);

    // The controller can outlive this pane. With the pane as receiver, Qt drops the connection
    // when the pane is destroyed.
    connect(m_controller, &Controller::changed, this, &ProjectPane::rebuild);
    // The column count goes in first, so the grid already has it when rebuild() calls sync().
    updateColumns();
    rebuild();
}

ProjectPane::~ProjectPane() = default;

QWidget *ProjectPane::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kHeaderMargin, 20, kHeaderMargin, 16);
    row->setSpacing(12);

    // Built without a caption, because rebuild() writes the text of the current status into it.
    // The minimum width keeps a short caption from shrinking the button below 120 px.
    m_filter = new HeaderButton({}, QString(), header);
    m_filter->setObjectName(QStringLiteral("statusFilter"));
    m_filter->setTrailing(KitGlyphs::chevron(KitGlyphs::Direction::Down));
    m_filter->setMinimumWidth(120);
    // One menu serves every opening; openStatusMenu() replaces its entries each time.
    m_filterMenu = new MenuFlyout(this);
    connect(m_filter, &QAbstractButton::clicked, this, &ProjectPane::openStatusMenu);
    row->addWidget(m_filter);

    m_search = new AutoSuggestBox(header);
    m_search->setObjectName(QStringLiteral("projectSearch"));
    m_search->setPlaceholderText(QStringLiteral("输入项目名称搜索"));
    m_search->setFixedWidth(kSearchWidth);
    // Starts with no suggestions, matching the empty m_shownNames. rebuild() installs a new
    // provider once the controller's names differ from that list.
    m_search->setSuggestionProvider(AutoSuggestBox::containsProvider({}));
    // Typing only stores the keyword; a cleared box shows the whole list again.
    connect(m_search, &AutoSuggestBox::textChanged, this, [this](const QString &text) {
        if (m_controller)
            m_controller->changeKeyword(text);
    });
    // Choosing a suggestion or pressing Enter searches.
    connect(m_search, &AutoSuggestBox::submitted, this, [this](const QString &text) {
        if (m_controller)
            m_controller->loadProjectList(text);
    });
    row->addWidget(m_search);
    row->addStretch(1);

    m_refresh = new HeaderButton(ProjectGlyphs::refresh(), QStringLiteral("刷新"), header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without an owner.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { refresh(); });
    row->addWidget(m_refresh);

    m_preset = new HeaderButton(KitIcon::fromFont(IconNames::xitongshezhi_1), QStringLiteral("项目预设"), header);
    m_preset->setObjectName(QStringLiteral("presetButton"));
    connect(m_preset, &QAbstractButton::clicked, this, &ProjectPane::openPreset);
    row->addWidget(m_preset);

    // The button's own text stays empty; its icon, label and plus sign are child widgets in a
    // layout.
    m_create = new FilledButton(QString(), header);
    m_create->setObjectName(QStringLiteral("createButton"));
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setFixedHeight(HeaderButton::kHeight);
    auto *inside = new QHBoxLayout(m_create);
    inside->setContentsMargins(14, 0, 12, 0);
    inside->setSpacing(6);
    auto *folder = new IconFont(IconNames::xinjianxiangmu, 16, QString(), m_create);
    QLabel *label =
        Theme::label(QStringLiteral("新建项目"), {.color = Theme::onAccent, .weight = QFont::Medium}, m_create);
    auto *plus = new IconFont(IconNames::jiahao, 12, QStringLiteral("#000000"), m_create);
    for (QWidget *w : {static_cast<QWidget *>(folder), static_cast<QWidget *>(label), static_cast<QWidget *>(plus)}) {
        // Without this the children would take the mouse events that land on them, and clicks on
        // the icon or the text would not reach the button.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(w, 0, Qt::AlignVCenter);
    }
    // The button's own size hint does not count the children, so the width comes from the layout,
    // after all three are in it. Margins of 14 and 12 and two gaps of 6 add 38 px to the widths of
    // the children.
    m_create->setMinimumWidth(inside->sizeHint().width());
    connect(m_create, &QPushButton::clicked, this, [this] { createProjectFlow(); });
    row->addWidget(m_create);
    return header;
}

QWidget *ProjectPane::buildEmptyState()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    // One part of the spare height goes above the content and two parts below, so it sits higher
    // than the middle: of 300 px to spare, 100 are above and 200 below.
    column->addStretch(1);
    auto *icon = new IconFont(IconNames::xiangmuwenjianjia, 120, QStringLiteral("rgba(255,255,255,0.2)"), empty);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *text = Theme::label(QStringLiteral("尚未创建任何项目~"), {.px = 15, .color = Theme::textMuted}, empty);
    text->setObjectName(QStringLiteral("emptyText"));
    column->addSpacing(16);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return empty;
}

// The result changes when rebuild() switches pages, so ask again instead of keeping the pointer.
QWidget *ProjectPane::listArea() const
{
    return m_list->currentWidget();
}

void ProjectPane::rebuild()
{
    if (!m_controller)
        return;
    const ProjectController &c = *m_controller;
    // The first entry is the fallback when no entry has the controller's status. first() requires
    // statusEntries() not to be empty.
    QString filterText = ProjectController::statusEntries().first().text;
    for (const auto &entry : ProjectController::statusEntries()) {
        if (entry.value == c.status())
            filterText = entry.text;
    }
    m_filter->setText(filterText);
    m_filter->updateGeometry();
    m_filter->update();

    // rebuild() runs on every change notification. Comparing first keeps changes unrelated to the
    // names from resetting the suggestions while someone types.
    if (c.projectNames() != m_shownNames) {
        m_shownNames = c.projectNames();
        m_search->setSuggestionProvider(AutoSuggestBox::containsProvider(m_shownNames));
        m_search->refreshSuggestions();
    }

    // Follows the controller's stored keyword: for the keyword abc the line reads "abc"的相关搜索结果,
    // and with no keyword it is hidden.
    m_keywordLine->setVisible(!c.keyword().isEmpty());
    m_keywordLine->setText(QLatin1Char('"') + c.keyword() + QLatin1Char('"') + QStringLiteral("的相关搜索结果"));

    // A list that failed keeps what it showed and says so; the empty view
    // only ever means there are no projects.
    const bool failed = c.isLoadFailed();
    // The order of the tests matters. A failure with no projects takes the failure page before the
    // empty view can claim it. No projects during the first load falls through to the blank page
    // if there are no groups either, so the empty view does not flash up before an answer. A
    // failure over 12 grouped projects reaches the grid, with the strip above it.
    if (failed && c.projectList().isEmpty())
        m_list->setCurrentWidget(m_failed);
    else if (c.projectList().isEmpty() && !c.isFirstLoad())
        m_list->setCurrentWidget(m_empty);
    else if (c.groupList().isEmpty())
        m_list->setCurrentWidget(m_blank);
    else
        m_list->setCurrentWidget(m_grid);
    m_failedStrip->setVisible(failed && !c.projectList().isEmpty());
    // Runs whichever page is current, so the grid is already in step when it is switched to.
    m_grid->sync();
}

void ProjectPane::openStatusMenu()
{
    QList<MenuEntry> entries;
    // Without a controller 0 stands in; the value only decides which entry gets the check mark.
    const qint64 current = m_controller ? m_controller->status() : 0;
    for (const auto &entry : ProjectController::statusEntries()) {
        // The action runs after this function may have returned, so it captures the value by copy
        // and the pane through a QPointer.
        const qint64 value = entry.value;
        entries << MenuEntry::item(
            entry.text,
            [self = QPointer<ProjectPane>(this), value] {
                if (self && self->m_controller)
                    self->m_controller->changeStatus(value);
            },
            value == current ? KitGlyphs::check() : KitIcon());
    }
    m_filterMenu->setEntries(entries);
    m_filterMenu->showAt(m_filter, Flyout::Placement::BelowLeft);
}

QCoro::Task<> ProjectPane::refresh()
{
    QPointer<ProjectPane> self(this);
    QPointer<ProjectController> controller = m_controller;
    if (!controller)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    // Reloads with the stored keyword, so a refresh keeps the search in force. Nothing after the
    // wait touches the pane or the controller.
    co_await controller->loadProjectList(controller->keyword());
    // The handle closes only that dialog, so it goes even when the pane went first.
    ViewUtil::hideLoadingDialog(loading);
}

QCoro::Task<> ProjectPane::createProjectFlow()
{
    QPointer<ProjectPane> self(this);
    // The dialog makes the project and stays open with what was typed until it is made.
    // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
    ProjectCreateDialog::Maker maker =
        std::bind_front(&ProjectPane::makeProject, QPointer<ProjectController>(m_controller));
    QCoro::Task<std::optional<QVariant>> asking = ProjectCreateDialog::openToMake(std::nullopt, std::move(maker));
    const std::optional<QVariant> made = co_await std::move(asking);
    // No value means no project was made. The type test matters because value<Project>() on a
    // variant that cannot convert returns a default Project, which would then be opened. The pane
    // may also have been closed or left during the wait, so it is checked last.
    if (made && made->metaType() == QMetaType::fromType<Project>() && self && Controller::isShown(self))
        ProjectPage::open(made->value<Project>(), self);
}

// Static, so that it does not depend on the pane living through the request. The parameters are
// taken by value because the coroutine frame must own them across the wait; references to the
// caller's arguments could dangle.
QCoro::Task<std::optional<QVariant>> ProjectPane::makeProject(QPointer<ProjectController> controller, QString title,
                                                              std::optional<qint64> planId)
{
    if (!controller)
        co_return std::nullopt;
    // createProject() takes the plan first and the title second, the reverse of this function's
    // own order.
    QCoro::Task<std::optional<Project>> making = controller->createProject(planId, title);
    const std::optional<Project> project = co_await std::move(making);
    if (!project)
        co_return std::nullopt;
    co_return QVariant::fromValue(*project);
}

void ProjectPane::openPreset()
{
    ProjectSettingDialog::open();
}

void ProjectPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateColumns();
}

void ProjectPane::updateColumns()
{
    // Measures the whole window, not the pane, though it is the pane's resize that triggers it.
    // While the pane has no parent, window() is the pane itself; later resize events work the
    // count out again.
    m_grid->setColumns(ProjectGrid::columnCount(window()->width()));
}

ProjectController *ProjectPane::controller() const
{
    return m_controller;
}
