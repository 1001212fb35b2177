/*
 * Asks for a project name and an optional plan, then either closes with a map of both or runs a
 * maker coroutine and closes with its value. The confirm button and Enter both lead to complete(),
 * while a click on the plan field leads to pickPlan(), which stores the picker's answer. The
 * static open() and openToMake() show the dialog through the root navigator and await the route's
 * result, which complete() or make() supplies. After an await the dialog is reached through a
 * QPointer, since it may have been destroyed meanwhile.
 */
#include "page/widget/project/project_create_dialog.h"

#include "controller/controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/plan_select_dialog.h"
#include "page/widget/project/project_dialog_actions.h"
#include "page/widget/project/project_text_box.h"
#include "utils/date_format_util.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFieldIconPx = 12;
}

ProjectCreateDialog::ProjectCreateDialog(std::optional<Plan> plan, Maker maker, QWidget *parent)
    : ContentDialog(parent)
    , m_plan(std::move(plan))
    , m_title(ProjectTextBox::make(QStringLiteral("输入项目名称"), kTitleMaxLength))
    , m_planField(ProjectTextBox::make(QStringLiteral("选择档期计划（可选）"), kPlanFieldMaxLength))
    , m_maker(std::move(maker))
{
    setObjectName(QStringLiteral("projectCreateDialog"));
    // Lets the dialog itself hold the keyboard focus, so Enter reaches keyPressEvent() without the
    // title box being focused.
    setFocusPolicy(Qt::StrongFocus);
    setTitle(QStringLiteral("创建新的项目"), 20);
    // The full width allowed, so a plan's name and time fit in the field.
    setMaxSize(QSize(kWidth, 756));
    setMinimumWidth(kWidth);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title->setObjectName(QStringLiteral("titleBox"));
    column->addWidget(m_title);
    column->addSpacing(20);
    column->addWidget(Theme::label(QStringLiteral("绑定档期"), {.weight = QFont::DemiBold}));
    column->addSpacing(10);
    m_planField->setObjectName(QStringLiteral("planField"));
    m_planField->setReadOnly(true);
    m_planField->setCursor(Qt::PointingHandCursor);
    // The right margin of 12 + 12 = 24 keeps the text clear of the icon, which eventFilter()
    // places 12 from the field's right edge.
    m_planField->setTextMargins(4, 0, kFieldIconPx + 12, 0);
    m_planField->installEventFilter(this);
    auto *fieldIcon =
        new IconFont(IconNames::xiala, kFieldIconPx, QStringLiteral("rgba(255,255,255,0.5)"), m_planField);
    // A click on the icon has to reach the field, whose event filter opens the picker.
    fieldIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The x of 0 is provisional; the Resize branch of eventFilter() moves the icon to the right
    // edge once the field gets its width.
    fieldIcon->move(0, (ProjectTextBox::kHeight - kFieldIconPx) / 2);
    fieldIcon->setObjectName(QStringLiteral("planFieldIcon"));
    column->addWidget(m_planField);
    setBody(body);

    QPushButton *confirm = ProjectDialogActions::addCancelConfirm(this);
    connect(confirm, &QPushButton::clicked, this, &ProjectCreateDialog::complete);

    // Only a plan given at opening fills the name too. One picked later goes through choosePlan(),
    // which leaves the name as typed.
    if (m_plan) {
        showPlan(*m_plan);
        m_title->setText(titleText(*m_plan));
    }
}

ProjectCreateDialog::~ProjectCreateDialog() = default;

QString ProjectCreateDialog::planFieldText(const Plan &plan)
{
    return plan.name + QStringLiteral("  ") +
           DateFormatUtil::formatSimple(plan.time, {QStringLiteral("yyyy"), QStringLiteral("."), QStringLiteral("mm"),
                                                    QStringLiteral("."), QStringLiteral("dd"), QStringLiteral(" "),
                                                    QStringLiteral("HH"), QStringLiteral(":"), QStringLiteral("nn")});
}

QString ProjectCreateDialog::titleText(const Plan &plan)
{
    return plan.name + QLatin1Char('.') +
           DateFormatUtil::formatSimple(plan.time, {QStringLiteral("mm"), QStringLiteral("."), QStringLiteral("dd")});
}

// A name of nothing but spaces is empty after trimming, so it brings up the info bar and the
// dialog stays open.
void ProjectCreateDialog::complete()
{
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("请填写项目名称")});
        return;
    }
    if (m_maker) {
        // While a maker runs, further clicks and Enter presses are ignored, so one dialog never
        // has two creations under way.
        if (!m_making)
            make(this, m_maker, title, m_plan ? std::optional<qint64>(m_plan->id) : std::nullopt);
        return;
    }
    // The plan key is present either way; an invalid QVariant under it stands for no plan.
    QVariantMap result{{kTitleKey, title}, {kPlanIdKey, m_plan ? QVariant(m_plan->id) : QVariant()}};
    if (Navigator *nav = Navigator::root())
        nav->popRouteOf(this, result);
}

// Static, with its arguments taken by value, so that they live in the coroutine's own frame. The
// maker, with all it captured, therefore stays alive even if the dialog is destroyed during the
// await.
QCoro::Task<> ProjectCreateDialog::make(QPointer<ProjectCreateDialog> self, Maker maker, QString title,
                                        std::optional<qint64> planId)
{
    self->m_making = true;
    std::optional<QVariant> made;
    {
        // The inner block ends the loading scope as soon as the maker finishes, before the dialog
        // is touched again.
        ViewUtil::LoadingScope loading(self);
        QCoro::Task<std::optional<QVariant>> making = maker(title, planId);
        made = co_await std::move(making);
    }
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, so that complete() works again after a failed try.
    self->m_making = false;
    // Not made: the dialog stays with what was typed, for another try.
    if (made && Controller::isShown(self)) {
        if (Navigator *nav = Navigator::root())
            nav->popRouteOf(self, *made);
    }
}

void ProjectCreateDialog::choosePlan(const Plan &plan)
{
    m_plan = plan;
    showPlan(plan);
}

void ProjectCreateDialog::showPlan(const Plan &plan)
{
    m_planField->setText(planFieldText(plan));
    // A text too long for the field shows its beginning, the plan's name.
    m_planField->setCursorPosition(0);
}

// m_picking allows one picker at a time and is released whether or not a plan came back. An empty
// answer keeps the plan chosen before.
QCoro::Task<> ProjectCreateDialog::pickPlan()
{
    if (m_picking)
        co_return;
    m_picking = true;
    QPointer<ProjectCreateDialog> self(this);
    const std::optional<Plan> picked = co_await PlanSelectDialog::open(m_plan);
    if (!self)
        co_return;
    self->m_picking = false;
    if (picked)
        self->choosePlan(*picked);
}

void ProjectCreateDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere in the dialog, the title box included (it passes Enter on).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        complete();
        // Accepted, so the key does not travel on to the parent widgets.
        event->accept();
        return;
    }
    ContentDialog::keyPressEvent(event);
}

bool ProjectCreateDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_planField) {
        // The field already has its new size here. At a width of 320 the icon goes to x = 320 - 12
        // - 12 = 296, where the 24 pixels kept free by the text margin begin. The event then
        // continues to the field.
        if (event->type() == QEvent::Resize) {
            if (auto *icon = m_planField->findChild<IconFont *>(QStringLiteral("planFieldIcon")))
                icon->move(m_planField->width() - kFieldIconPx - 12, (m_planField->height() - kFieldIconPx) / 2);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Returning true keeps the release from the field; the pick runs on as a task of its
            // own.
            pickPlan();
            return true;
        }
    }
    return ContentDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariantMap>> ProjectCreateDialog::open(std::optional<Plan> plan)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    auto *dialog = new ProjectCreateDialog(std::move(plan));
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    dialog->titleBox()->setFocus();
    const QVariant result = co_await route.result();
    // A dialog closed by cancel carries no map, so the caller gets nothing rather than an empty
    // map.
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    co_return result.toMap();
}

QCoro::Task<std::optional<QVariant>> ProjectCreateDialog::openToMake(std::optional<Plan> plan, Maker maker)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    auto *dialog = new ProjectCreateDialog(std::move(plan), std::move(maker));
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    dialog->titleBox()->setFocus();
    const QVariant result = co_await route.result();
    // The maker's value may be of any type, so validity alone is tested. A maker must return a
    // valid QVariant for its success to be told apart from a dialog that was closed.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result;
}
