// The project drawer's actions over the drafts, the status and the plan.
#include "controller/project/project_detail_controller.h"
#include "model/result.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/plan_picker.h"
#include "page/widget/project/project_drawer.h"
#include "page/widget/project/project_plan_dialog.h"
#include "page/widget/project/stars_select_dialog.h"
#include "widget/theme.h"

#include <QLabel>

#include <algorithm>

namespace {

// The code fastRemove reads as a partial success: the user gets a warning with the result's
// message, and the refresh still follows because some photos are gone.
const QString kPartlyDone = QStringLiteral("0103");

using ViewUtil::Severity;

// Asks isShown about the context first, so the message of an action that ends after its drawer has
// left the screen is dropped.
void bar(QObject *context, const QString &title, Severity severity, const QString &content = {})
{
    if (Controller::isShown(context))
        ViewUtil::showInfoBar(context, {.title = title, .content = content, .severity = severity});
}

} // namespace

QCoro::Task<> ProjectDrawer::fastRemove()
{
    // The drawer can be destroyed during any co_await below, while this coroutine goes on; self
    // turns null then, and it is tested before members are read again.
    QPointer<ProjectDrawer> self(this);
    const std::optional<QList<qint64>> chosen = co_await StarsSelectDialog::open(QStringLiteral("快速删除标星照片"));
    if (!self || !Controller::isShown(self) || !chosen || chosen->isEmpty())
        co_return;
    QList<qint64> stars = *chosen;
    // Puts the levels in ascending order for the question and the request alike: ticking 3 and
    // then 1 still reads 1星，3星.
    std::sort(stars.begin(), stars.end());
    QStringList named;
    for (const qint64 s : std::as_const(stars))
        named << QString::number(s) + QStringLiteral("星");
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("星级：") + named.join(QStringLiteral("，")) + QStringLiteral("；该操作不可撤销");
    options.cancelText = QStringLiteral("再想想");
    options.confirmText = QStringLiteral("确定");
    options.titleSize = 22;
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确定删除以下星级的照片？"), options);
    if (!self || !confirmed || !m_controller)
        co_return;
    // Controller and id are copied out of the drawer before the removal is awaited, so the later
    // steps need not read m_controller again. The pointer is guarded because the controller may go
    // away during the wait.
    QPointer<ProjectDetailController> controller = m_controller;
    const qint64 id = controller->project().id;
    // Closes the loading dialog however this ends.
    ViewUtil::LoadingScope loading(this);
    const Result<bool> r = co_await controller->fastRemove(stars);
    if (r.isOk()) {
        bar(self, QStringLiteral("已删除"), Severity::Success);
    } else if (r.code == kPartlyDone) {
        bar(self, QStringLiteral("部分成功"), Severity::Warning, r.message);
    } else {
        // A full failure is the one outcome that returns here: nothing was removed, so there is
        // nothing to refresh or announce.
        bar(self, QStringLiteral("删除失败"), Severity::Error, r.message);
        co_return;
    }
    if (controller)
        co_await controller->refreshData();
    // Sent after the refresh has finished, and also when the controller is gone, which is why the
    // id was taken earlier.
    bus().emit(Events::projectUpdated, Events::valueArg(id));
    bus().emit(Events::storageUpdated);
}

// Runs like fastRemove but asks for no confirmation and emits no events; the outcome is a plain
// bool, so the failure message has no detail.
QCoro::Task<> ProjectDrawer::fastRecommend()
{
    QPointer<ProjectDrawer> self(this);
    const std::optional<QList<qint64>> chosen =
        co_await StarsSelectDialog::open(QStringLiteral("快速将标星照片设为推荐"));
    if (!self || !chosen || chosen->isEmpty() || !m_controller)
        co_return;
    QPointer<ProjectDetailController> controller = m_controller;
    ViewUtil::LoadingScope loading(this);
    // In the order they were ticked.
    const QList<qint64> stars = *chosen;
    const bool ok = co_await controller->fastRecommend(stars);
    if (!ok) {
        bar(self, QStringLiteral("推荐失败"), Severity::Error);
        co_return;
    }
    bar(self, QStringLiteral("已推荐"), Severity::Success);
    if (controller)
        co_await controller->refreshData();
}

QCoro::Task<> ProjectDrawer::resetProjectStatus()
{
    QPointer<ProjectDrawer> self(this);
    if (!m_controller)
        co_return;
    // A reference into the controller's data, so it is read only before the confirmation is
    // awaited, while the text is built.
    const Project &p = m_controller->project();
    QString text = QStringLiteral("重置后：<br>客户可重新提交选片；");
    // A missing basicServiceNum counts as 0. With 20 included and 25 picked, the text announces an
    // adjustment to 25; with 30 included and 25 picked, the line is left out.
    if (p.basicServiceNum.value_or(0) < p.draftPhotoSelectCount)
        text += QStringLiteral("<br>可选照片数量自动调整为 <span style=\"color:%1\">%2</span>张；")
                    .arg(Theme::accent.name())
                    .arg(p.draftPhotoSelectCount);
    QLabel *content = Theme::label(QString(), {.wrap = true});
    content->setObjectName(QStringLiteral("resetContent"));
    content->setTextFormat(Qt::RichText); // our own markup: line breaks and the number in the accent
    content->setText(text);
    ViewUtil::ConfirmOptions options;
    options.contentWidget = content;
    options.cancelText = QStringLiteral("取消");
    options.confirmText = QStringLiteral("确定");
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确认重置为待选片？"), options);
    if (!self || !confirmed || !m_controller)
        co_return;
    const bool ok = co_await m_controller->resetStatus();
    if (ok)
        bar(self, QStringLiteral("重置成功"), Severity::Success);
}

QCoro::Task<> ProjectDrawer::planTapped()
{
    QPointer<ProjectDrawer> self(this);
    if (!m_controller)
        co_return;
    // A bound plan only opens its dialog; the picker and the binding below are for a project that
    // has none.
    if (m_controller->plan()) {
        ProjectPlanDialog::open(m_controller);
        co_return;
    }
    const std::optional<Plan> plan = co_await PlanPicker::choose();
    if (!self || !plan || !m_controller)
        co_return;
    QPointer<ProjectDetailController> controller = m_controller;
    Result<bool> r;
    {
        // The enclosing block ends this scope, and so closes the loading dialog, before the result
        // message is shown.
        ViewUtil::LoadingScope loading(this);
        const Plan chosen = *plan;
        r = co_await controller->bindPlan(chosen);
    }
    // Success needs both an ok result and a true value in it; an ok result with false or no data
    // is reported as a failure.
    if (r.isOk() && r.data.value_or(false))
        bar(self, QStringLiteral("绑定成功"), Severity::Success);
    else
        bar(self, QStringLiteral("绑定失败"), Severity::Error, r.message);
}
