/*
 * Builds the preset editor as two nested stacks: the outer one shows a blank page until the
 * controller has a setting, the inner one holds a page for each tab. Edits go from the widgets to
 * the controller, and its changed signal leads back to refresh(), which picks the pages and runs
 * the closures the tab builders left in m_refreshers. The controller has to be leased before the
 * tabs are built, because the builders copy its pointer. save() validates, waits for the
 * controller and closes the dialog on success.
 */
#include "page/widget/project/project_setting_dialog.h"

#include "controller/project/global_project_setting_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/setting/setting_tab_bar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// These are page indices in m_frame, so they must match the order in which the constructor adds
// the waiting page and the content.
enum FramePage
{
    Waiting = 0,
    Loaded = 1
};
constexpr int kWaitingHeight = 550;
constexpr int kContentHeight = 520;
constexpr int kTabBarWidth = 450;
} // namespace

ProjectSettingDialog::ProjectSettingDialog(QWidget *parent)
    : QWidget(parent)
    , m_frame(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("projectSettingDialog"));
    // Closing takes the controller along at once, so the dialog can be opened
    // again at once with the preset loaded afresh.
    m_controller = leaseController(this, std::make_unique<GlobalProjectSettingController>(this));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Nothing to edit until the preset has arrived.
    auto *waiting = new QWidget;
    waiting->setFixedHeight(kWaitingHeight);
    m_frame->addWidget(waiting);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("presetContent"));
    content->setFixedSize(kWidth, kContentHeight);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(8);
    m_tabs = new SettingTabBar({QStringLiteral("选片设置"), QStringLiteral("版权保护"), QStringLiteral("标签备注"),
                                QStringLiteral("背景音乐")},
                               content);
    m_tabs->setFixedWidth(kTabBarWidth);
    column->addWidget(m_tabs);
    m_bodies = new QStackedWidget(content);
    // Keep these in the order of the titles above: refresh() uses one tabIndex() for both the bar
    // and this stack.
    m_bodies->addWidget(buildBasicSetting());
    m_bodies->addWidget(buildRightSetting());
    m_bodies->addWidget(buildRemarkSetting());
    m_bodies->addWidget(buildMusicSetting());
    column->addWidget(m_bodies, 1);
    auto *save = new FilledButton(QStringLiteral("保存设置"), content);
    save->setObjectName(QStringLiteral("savePresetButton"));
    save->setFixedSize(120, 28);
    save->setMinimumHeight(28);
    column->addWidget(save, 0, Qt::AlignHCenter);
    m_frame->addWidget(content);

    connect(m_tabs, &SettingTabBar::tabRequested, this, [this](int index) {
        if (!m_controller)
            return;
        m_controller->changeTab(index);
    });
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(m_controller, &Controller::changed, this, &ProjectSettingDialog::refresh);
    // Shows the controller's present state without waiting for its first changed signal.
    refresh();
}

void ProjectSettingDialog::open()
{
    auto *dialog = new CommonDialog({.width = kWidth, .height = kHeight, .title = QStringLiteral("项目预设")},
                                    new ProjectSettingDialog);
    CommonDialog::open(dialog);
}

void ProjectSettingDialog::refresh()
{
    if (!m_controller)
        return;
    m_frame->setCurrentIndex(m_controller->setting() ? Loaded : Waiting);
    m_tabs->setCurrent(m_controller->tabIndex());
    m_bodies->setCurrentIndex(m_controller->tabIndex());
    // This runs while the waiting page is up too, so a refresher that reads setting() must check
    // it for null itself.
    for (const auto &r : std::as_const(m_refreshers))
        r();
}

QCoro::Task<> ProjectSettingDialog::save()
{
    // The dialog or the controller may be destroyed during the await below, so the code after it
    // goes through guarded pointers, not `this`.
    QPointer<ProjectSettingDialog> self(this);
    QPointer<GlobalProjectSettingController> controller = m_controller;
    if (!controller || !controller->setting())
        co_return;
    if (const auto refusal = controller->validate()) {
        ViewUtil::showInfoBar(this, {.title = *refusal});
        co_return;
    }
    bool saved = false;
    {
        ViewUtil::LoadingScope loading(this);
        saved = co_await controller->save();
    }
    if (!saved || !self || !Controller::isShown(self))
        co_return;
    CommonDialog::closeOf(self);
    // The dialog has just been closed, so the message is not attached to it.
    ViewUtil::showInfoBar(nullptr, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
}

GlobalProjectSettingController *ProjectSettingDialog::controller() const
{
    return m_controller;
}
