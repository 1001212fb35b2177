/*
 * Lays out five settings pages behind a tab bar, with a save button and a side drawer, and keeps
 * them in step with two controllers. A tab click only tells the settings controller; the visible
 * page changes when refresh() reads the index back. refresh() also uses the state of the project's
 * record to choose between a waiting note, a failure strip and neither. save() waits under a
 * loading indicator and reports success only if the pane is still there.
 */
#include "page/pane/project/setting_pane.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/pane_drawer.h"
#include "page/widget/project/setting/base_setting.h"
#include "page/widget/project/setting/download_setting.h"
#include "page/widget/project/setting/music_setting.h"
#include "page/widget/project/setting/remark_setting.h"
#include "page/widget/project/setting/rights_setting.h"
#include "page/widget/project/setting/setting_tab_bar.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

SettingPane::SettingPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent)
    : QWidget(parent)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("settingPane"));
    // Registered under a tag made from the project id, so each project has its own settings
    // controller. The registry owns it, and the pane holds a QPointer.
    m_settings = ControllerRegistry::instance().put(std::make_unique<ProjectSettingController>(this, projectId),
                                                    idTag(projectId));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *main = new QWidget(this);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(8);
    m_waiting = new QLabel(QStringLiteral("正在读取项目设置…"), main);
    m_waiting->setObjectName(QStringLiteral("settingsWaiting"));
    m_waiting->setFont(Theme::font(12));
    m_waiting->setStyleSheet(QStringLiteral("color: %1").arg(Theme::css(Theme::textMuted)));
    column->addWidget(m_waiting);
    m_failed = new LoadFailedView(QStringLiteral("项目设置读取失败，暂不能修改"), LoadFailedView::Form::Strip, main);
    m_failed->layout()->setContentsMargins(0, 0, 0, 0);
    // Retrying reloads the project's record through the detail controller, not through the
    // settings controller.
    connect(m_failed, &LoadFailedView::retryRequested, this, [this] {
        if (m_detail)
            m_detail->refreshData();
    });
    column->addWidget(m_failed);
    m_tabs = new SettingTabBar({QStringLiteral("选片设置"), QStringLiteral("版权保护"), QStringLiteral("标签备注"),
                                QStringLiteral("背景音乐"), QStringLiteral("下载设置")},
                               main);
    column->addWidget(m_tabs);
    m_stack = new QStackedWidget(main);
    ProjectSettingController *s = m_settings;
    ProjectDetailController *d = m_detail;
    // The pages must be added in the order of the tab captions above, because one tabIndex()
    // drives both: index 2 is 标签备注 and RemarkSetting.
    m_stack->addWidget(new BaseSetting(s, d));
    m_stack->addWidget(new RightsSetting(s, d));
    m_stack->addWidget(new RemarkSetting(s, d));
    m_stack->addWidget(new MusicSetting(s, d));
    m_stack->addWidget(new DownloadSetting(s, d));
    column->addWidget(m_stack, 1);

    auto *footer = new QHBoxLayout;
    footer->addWidget(Theme::label(QStringLiteral("* 当前设置仅对本项目生效，客户提交选片后无法更改"),
                                   {.px = 12, .color = Theme::textMuted}, main));
    footer->addStretch(1);
    m_save = new FilledButton(QStringLiteral("保存设置"), main);
    m_save->setObjectName(QStringLiteral("saveSettingButton"));
    m_save->setFixedWidth(120);
    footer->addWidget(m_save);
    column->addLayout(footer);
    row->addWidget(main, 1);
    row->addWidget(new PaneDrawer(m_detail, this));

    connect(m_tabs, &SettingTabBar::tabRequested, this, [this](int index) {
        if (m_settings)
            m_settings->changeTab(index);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_settings, &Controller::changed, this, &SettingPane::refresh);
    if (m_detail)
        connect(m_detail, &Controller::changed, this, &SettingPane::refresh);
    // Sets the first state, since the signals only report later changes. The widget members have
    // no initial values in the class, so refresh() must not run before all of them are assigned.
    refresh();
}

void SettingPane::refresh()
{
    if (!m_settings)
        return;
    m_tabs->setCurrent(m_settings->tabIndex());
    m_stack->setCurrentIndex(m_settings->tabIndex());
    m_save->setVisible(m_settings->isSettingChanged());
    const bool ready = m_settings->isReady();
    using State = ProjectDetailController::RecordState;
    // Without a detail controller nothing counts as failed, so the waiting note shows until the
    // settings are ready.
    const bool failed =
        m_detail && (m_detail->recordState() == State::Failed || m_detail->recordState() == State::Unreadable);
    // At most one of the two shows. Once the settings are ready both are hidden, even if a later
    // load of the record fails.
    m_waiting->setVisible(!ready && !failed);
    m_failed->setVisible(!ready && failed);
}

QCoro::Task<> SettingPane::save()
{
    QPointer<SettingPane> self(this);
    // A copy in the coroutine frame, because the member goes away with the pane if it is destroyed
    // during the wait.
    QPointer<ProjectSettingController> settings = m_settings;
    if (!settings)
        co_return;
    bool saved = false;
    {
        // The inner block ends the loading scope before the success message is shown.
        ViewUtil::LoadingScope loading(this);
        saved = co_await settings->save(this);
    }
    if (saved && self && Controller::isShown(self))
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
}

ProjectSettingController *SettingPane::settings() const
{
    return m_settings;
}
