/*
 * Runs a plan card's actions as coroutines: ask a question, call a service, announce the result on
 * the event bus, then report on the card. The two status changes share sendChange, and both
 * questions are built by ask, whose buttons close the dialog with a number that the callers branch
 * on. The card may be destroyed or hidden during a wait, so it travels as a QPointer and is tested
 * again after one. Bus events are sent before that test, because the change on the back end stands
 * even when the card is gone.
 */
#include "page/widget/schedule/plan_item_actions.h"

#include "controller/controller.h"
#include "event_bus.h"
#include "page/project_page.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_create_dialog.h"
#include "service/project_service.h"
#include "service/schedule_service.h"
#include "widget/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

namespace PlanItemActions {

namespace {

// The QPointer turns null once the card is destroyed, so the null test must come first; only a
// living card is asked whether it is still on screen.
bool shown(const QPointer<QWidget> &card)
{
    return card && Controller::isShown(card);
}

// One button of a question: its text, the number the dialog closes with, and whether it is drawn
// as the filled button or a plain one.
struct Answer
{
    QString text;
    int value;
    bool filled;
};

// A question in the common frame whose buttons close it with their value.
QCoro::Task<std::optional<int>> ask(CommonDialog::Options options, QStringList texts, QList<Answer> answers)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("planQuestion"));
    auto *column = new QVBoxLayout(body);
    // With a title the content starts 20 px down; without one, as in askDelete, 4 px is enough.
    column->setContentsMargins(24, options.title.isEmpty() ? 4 : 20, 24, 24);
    column->setSpacing(10);
    // The first of several texts is their heading.
    const Theme::LabelStyle headingStyle{.px = 18, .weight = QFont::Medium, .wrap = true, .align = Qt::AlignCenter};
    const Theme::LabelStyle textStyle{.color = Theme::textSecondary, .wrap = true, .align = Qt::AlignCenter};
    // A lone text gets the secondary style even though its index is 0. With two texts, as in
    // askDelete, the first is the 18 px heading and the second the secondary line.
    for (int i = 0; i < texts.size(); ++i)
        column->addWidget(Theme::label(texts[i], i == 0 && texts.size() > 1 ? headingStyle : textStyle));
    column->addSpacing(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (const Answer &a : answers) {
        QPushButton *b = a.filled ? static_cast<QPushButton *>(new FilledButton(a.text))
                                  : static_cast<QPushButton *>(new PlainButton(a.text));
        b->setMinimumWidth(110);
        // Copied out of the loop's reference because the click comes long after the list element
        // has gone out of reach; the lambda must hold the number itself.
        const int value = a.value;
        QObject::connect(b, &QPushButton::clicked, b, [b, value] { CommonDialog::closeOf(b, value); });
        row->addWidget(b, 1);
    }
    column->addLayout(row);
    const RouteHandle route = CommonDialog::open(new CommonDialog(options, body));
    // An invalid result means that no button was pressed. It becomes nullopt so that callers can
    // tell it from a real answer of 0, which toInt() would also give for an invalid variant.
    const QVariant result = co_await route.result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

// Common path of changeStatus and changePayStatus; `payment` picks the service call. The id and
// status are plain values and the card is guarded, so nothing here refers to the caller's plan
// during the wait.
QCoro::Task<bool> sendChange(QPointer<QWidget> card, qint64 id, qint64 status, bool payment)
{
    Result<bool> reply;
    {
        // The inner block ends the loading scope as soon as the reply is in, before the event goes
        // out and the message is shown.
        ViewUtil::LoadingScope loading(card.data());
        // Not one conditional expression of two co_awaits: g++ 12 destroys its result twice.
        if (payment)
            reply = co_await ScheduleService::changePlanPayStatus(id, status);
        else
            reply = co_await ScheduleService::changePlanStatus(id, status);
    }
    // A reply without data counts as unchanged, the same as a reply carrying false; both lead to
    // the failure message and no event.
    const bool changed = reply.data.value_or(false);
    if (changed)
        bus().emit(Events::planUpdated);
    if (shown(card)) {
        if (changed)
            ViewUtil::showInfoBar(card, {.title = QStringLiteral("变更成功"), .severity = ViewUtil::Severity::Success});
        else
            ViewUtil::showInfoBar(card, {.title = QStringLiteral("变更失败："), .content = reply.message});
    }
    co_return changed;
}

} // namespace

void copy(QWidget *card, const Plan &plan)
{
    QGuiApplication::clipboard()->setText(PlanRules::copyText(plan));
    ViewUtil::showInfoBar(card, {.title = QStringLiteral("已复制"), .severity = ViewUtil::Severity::Success});
}

// Not a coroutine itself: it hands back sendChange's task, which keeps its own copies of the id
// and the guarded card. The local plan may therefore go when this returns.
QCoro::Task<bool> changeStatus(QPointer<QWidget> card, Plan plan, qint64 status)
{
    return sendChange(std::move(card), plan.id, status, false);
}

QCoro::Task<bool> changePayStatus(QPointer<QWidget> card, Plan plan, qint64 status)
{
    return sendChange(std::move(card), plan.id, status, true);
}

QCoro::Task<std::optional<int>> askShot()
{
    return ask({.width = 350, .height = 500, .title = QStringLiteral("修改档期状态")},
               {QStringLiteral("是否确定将该计划变更为「已拍摄」？")},
               {{QStringLiteral("仅变更状态"), 1, false}, {QStringLiteral("确定，并创建项目"), 2, true}});
}

QCoro::Task<std::optional<int>> askDelete(bool withProject)
{
    // The filled button answers 2 in both sets, and remove passes that on to
    // PlanRules::deleteAction together with the plan. The 0 of "取消" exists only when there is no
    // project.
    QList<Answer> answers;
    if (withProject)
        answers = {{QStringLiteral("仅删除计划"), 1, false}, {QStringLiteral("同时删除项目"), 2, true}};
    else
        answers = {{QStringLiteral("取消"), 0, false}, {QStringLiteral("确定"), 2, true}};
    return ask({.width = 300, .height = 500, .title = QString()},
               {QStringLiteral("确定删除该计划吗？"), QStringLiteral("删除后不可恢复，请谨慎操作！")}, answers);
}

QCoro::Task<> chooseStatus(QPointer<QWidget> card, Plan plan, PlanRules::Choice choice)
{
    // A refused choice ends here with its reason as the message; no service call is made.
    if (!choice.refusal.isEmpty()) {
        if (shown(card))
            ViewUtil::showInfoBar(card, {.title = choice.refusal});
        co_return;
    }
    // Only status 1 needs the question below, since it can also lead to a new project. Other
    // values are sent at once.
    if (choice.value != 1) {
        co_await changeStatus(card, plan, choice.value);
        co_return;
    }
    // Closing the question without a button changes nothing, and neither does an answer given
    // after the card has left the screen.
    const std::optional<int> answer = co_await askShot();
    if (!answer || !shown(card))
        co_return;
    const bool changed = co_await changeStatus(card, plan, 1);
    // Answer 1 stops after the status change. Answer 2 goes on to the project dialog, but only if
    // the back end accepted the change and the card is still shown.
    if (*answer == 2 && changed && shown(card))
        co_await createProject(card, plan);
}

QCoro::Task<> remove(QPointer<QWidget> card, Plan plan)
{
    // "取消" (0) and closing the dialog are treated alike: nothing is deleted.
    const std::optional<int> answer = co_await askDelete(plan.project.has_value());
    if (!answer || *answer == 0)
        co_return;
    // The project goes too only when the card showed one and the user chose it.
    const qint64 action = PlanRules::deleteAction(plan, *answer);
    bool deleted = false;
    {
        ViewUtil::LoadingScope loading(card.data());
        deleted = co_await ScheduleService::deletePlan(plan.id, action);
    }
    // Sent whether or not the card is left. projectDeleted follows only when the action included
    // the project, and carries the project's id from the plan as it was at the start.
    if (deleted) {
        bus().emit(Events::planUpdated);
        if (action == PlanRules::kDeleteWithProject && plan.project)
            bus().emit(Events::projectDeleted, Events::valueArg(plan.project->id));
    }
    if (!shown(card))
        co_return;
    if (deleted)
        ViewUtil::showInfoBar(card, {.title = QStringLiteral("已删除"), .severity = ViewUtil::Severity::Success});
    else
        ViewUtil::showInfoBar(card, {.title = QStringLiteral("删除失败")});
}

// The new-project dialog's maker: made, the project as a QVariant (an
// invalid one when the service made it without a readable record).
QCoro::Task<std::optional<QVariant>> makeProject(QPointer<QWidget> card, QString title, std::optional<qint64> planId)
{
    QCoro::Task<Result<Project>> making = ProjectService::create(title, planId);
    const Result<Project> reply = co_await std::move(making);
    // Success is judged by the reply's status, not by its data. A new project also sends
    // planUpdated, so that views of the plan reload. Without a record the result is
    // QVariant(true), which still counts as made but holds no Project.
    if (reply.isOk()) {
        bus().emit(Events::projectCreated);
        bus().emit(Events::planUpdated);
        co_return reply.data ? QVariant::fromValue(*reply.data) : QVariant(true);
    }
    if (shown(card))
        ViewUtil::showInfoBar(card, {.title = QStringLiteral("失败："), .content = reply.message});
    co_return std::nullopt;
}

QCoro::Task<> createProject(QPointer<QWidget> card, Plan plan)
{
    // The dialog makes the project and stays open with what was typed until it is made.
    // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
    ProjectCreateDialog::Maker maker = std::bind_front(&makeProject, card);
    QCoro::Task<std::optional<QVariant>> asking = ProjectCreateDialog::openToMake(plan, std::move(maker));
    const std::optional<QVariant> made = co_await std::move(asking);
    // The type test keeps a bare QVariant(true) from being read as a Project: the project exists,
    // but there is no record to open a page with.
    if (made && made->metaType() == QMetaType::fromType<Project>() && shown(card))
        ProjectPage::open(made->value<Project>(), card.data());
}

QCoro::Task<> openProject(QPointer<QWidget> card, qint64 projectId)
{
    std::optional<Project> project;
    {
        ViewUtil::LoadingScope loading(card.data());
        project = co_await ProjectService::getInfo(projectId);
    }
    // An empty result opens nothing and shows no message.
    if (project && shown(card))
        ProjectPage::open(*project, card.data());
}

} // namespace PlanItemActions
