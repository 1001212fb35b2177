/*
 * Shows reservations of one status as a grid of cards and carries out the cards' requests. The
 * controller holds the list and the selected status: its change signal leads to refresh, which
 * picks the spinner, the empty text or the grid, while scrolling can bring further records that
 * are appended to the grid. Accepting, refusing and creating a plan are coroutines that wait on
 * dialogs or the service, then reload the list and send reservationHandled on the bus. The dialog
 * may close during those waits, so they test a QPointer before using it again.
 */
#include "page/widget/schedule/reservation_list_dialog.h"

#include "controller/schedule/reservation_list_controller.h"
#include "event_bus.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/home/msg_close_tips.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/reservation_card.h"
#include "page/widget/schedule/reservation_masonry.h"
#include "page/widget/schedule/setting_controls.h"
#include "service/reservation_service.h"
#include "widget/theme.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Tests the pointer before the visibility, since the dialog may have been deleted during a wait.
bool shown(const QPointer<ReservationListDialog> &dialog)
{
    return dialog && Controller::isShown(dialog);
}

} // namespace

ReservationListDialog::ReservationListDialog(QWidget *parent)
    : QWidget(parent)
    , m_controller(new ReservationListController(this))
{
    setObjectName(QStringLiteral("reservationListDialog"));
    setFixedSize(940, 600);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MsgCloseTips(QStringLiteral("您未开启消息提醒，无法及时收到客户预约提醒！")));

    auto *filter = new QHBoxLayout;
    filter->setContentsMargins(30, 16, 30, 16);
    filter->setSpacing(10);
    auto *label = new QLabel(QStringLiteral("状态："));
    label->setFont(Theme::font(14));
    filter->addWidget(label);
    m_status = new DropDown;
    m_status->setObjectName(QStringLiteral("statusBox"));
    m_status->setFixedSize(140, 32);
    // Items are added in status order, so an item's index equals its status. refresh depends on
    // this when it sets the current index straight from the selected status.
    for (qint64 s = 0; s <= 2; ++s)
        m_status->addItem(ReservationListController::statusText(s), s);
    filter->addWidget(m_status);
    filter->addStretch(1);
    column->addLayout(filter);

    auto *area = new QWidget;
    m_stack = new QStackedLayout(area);
    m_ring = new QWidget;
    auto *ringBox = new QVBoxLayout(m_ring);
    ringBox->addWidget(new ProgressRing(m_ring, 40), 0, Qt::AlignCenter);
    // The order of the stack's pages matters: spinner 0, empty text 1, grid 2. refresh selects the
    // grid by its index.
    m_stack->addWidget(m_ring);
    m_empty = Theme::label(QString(), {.color = Theme::textMuted, .align = Qt::AlignCenter});
    m_empty->setObjectName(QStringLiteral("reservationEmpty"));
    m_stack->addWidget(m_empty);
    m_grid = new ReservationMasonry;
    auto *gridBox = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(30, 0, 30, 20);
    gridLayout->addWidget(m_grid);
    m_stack->addWidget(gridBox);
    column->addWidget(area, 1);

    // `activated` fires only for a choice by the user, so the setCurrentIndex call in refresh does
    // not come back here and start another status change.
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_controller->setStatus(index >= 0 ? m_status->itemData(index).toLongLong() : 0); });
    // Connected before the first load, so that cards are wired up as the grid creates them.
    connect(m_grid, &ReservationMasonry::cardCreated, this, &ReservationListDialog::connectCard);
    connect(m_grid, &ReservationMasonry::scrolled, m_controller, &ReservationListController::onScroll);
    connect(m_controller, &Controller::changed, this, &ReservationListDialog::refresh);
    // New records reach the grid from index `from` onwards, without the full setReservations that
    // refresh does.
    connect(m_controller, &ReservationListController::appended, this,
            [this](qsizetype from) { m_grid->append(m_controller->reservations(), from); });
    // Puts the widgets in step with the controller's initial state; the load starts last, when all
    // its signals are connected.
    refresh();
    m_controller->loadData();
}

ReservationListDialog::~ReservationListDialog() = default;

void ReservationListDialog::open()
{
    CommonDialog::open(new CommonDialog({.width = 940, .height = 720, .title = QStringLiteral("预约订单")},
                                        new ReservationListDialog));
}

// Empty unless the empty page is the one showing, so text left over from an earlier status is not
// reported.
QString ReservationListDialog::emptyText() const
{
    return m_stack->currentWidget() == m_empty ? m_empty->text() : QString();
}

void ReservationListDialog::refresh()
{
    const ReservationListController &c = *m_controller;
    // Clamped because the box has only the entries 0 to 2; a status outside that range shows the
    // nearest one.
    m_status->setCurrentIndex(int(std::clamp<qint64>(c.selectedStatus(), 0, 2)));
    // Loading is tested before emptiness: otherwise a list that is empty only because its records
    // are still on the way would show the empty text.
    if (c.isLoading()) {
        m_stack->setCurrentWidget(m_ring);
        return;
    }
    if (c.reservations().isEmpty()) {
        m_empty->setText(ReservationListController::emptyText(c.selectedStatus()));
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentIndex(2);
    m_grid->setReservations(c.reservations());
}

// Runs for each card the grid creates. The signals pass a reference to the card's own record,
// while the coroutines take theirs by value: reloading may change or remove the card in the middle
// of a wait. The returned tasks are dropped and the work carries on by itself.
void ReservationListDialog::connectCard(ReservationCard *card)
{
    connect(card, &ReservationCard::copyRequested, this, &ReservationListDialog::copy);
    connect(card, &ReservationCard::acceptRequested, this, [this](const Reservation &r) { accept(r); });
    connect(card, &ReservationCard::refuseRequested, this, [this](const Reservation &r) { refuse(r); });
    connect(card, &ReservationCard::createPlanRequested, this, [this](const Reservation &r) { createPlan(r); });
}

void ReservationListDialog::copy(const Reservation &r)
{
    QGuiApplication::clipboard()->setText(ReservationListController::copyText(r));
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("已复制"), .severity = ViewUtil::Severity::Success});
}

// Confirms, marks the reservation accepted, then opens the plan dialog for it. The acceptance is
// already stored by then, so closing that dialog without saving does not undo it; the reservation
// is then accepted without a plan, for which the card offers "创建计划".
QCoro::Task<> ReservationListDialog::accept(Reservation r)
{
    // Taken before the first wait, while `this` is certain to be alive; after the service call
    // only this pointer is used to reach the dialog.
    QPointer<ReservationListDialog> self(this);
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("你是否确定接受该预约");
    options.confirmText = QStringLiteral("确定并创建计划");
    if (!co_await ViewUtil::confirm(this, QStringLiteral("确定接受该预约吗？"), options))
        co_return;
    const Result<bool> reply = co_await ReservationService::handle(r.id, 1);
    // Both the reply's status and its flag must be good. A successful reply with false or no data
    // is a failure too, and then there is no reload and no event.
    if (!reply.isOk() || !reply.data.value_or(false)) {
        if (shown(self))
            ViewUtil::showInfoBar(self, {.title = QStringLiteral("处理失败"), .content = reply.message});
        co_return;
    }
    // The wait lasts until the plan dialog has closed, so the reload below already sees a plan
    // saved in it.
    if (shown(self))
        co_await PlanEditDialog::open({.reservationId = r.id});
    if (shown(self))
        self->m_controller->loadData();
    // Sent even if this dialog has gone, because the reservation was handled all the same.
    // Listeners hear of it only after the plan dialog has closed.
    bus().emit(Events::reservationHandled);
}

// Same course as accept, but sends 2 instead of 1 and opens no plan dialog, so a message confirms
// the success instead.
QCoro::Task<> ReservationListDialog::refuse(Reservation r)
{
    QPointer<ReservationListDialog> self(this);
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("你是否确定不接受该预约");
    if (!co_await ViewUtil::confirm(this, QStringLiteral("确定拒绝该预约吗？"), options))
        co_return;
    const Result<bool> reply = co_await ReservationService::handle(r.id, 2);
    if (!reply.isOk() || !reply.data.value_or(false)) {
        if (shown(self))
            ViewUtil::showInfoBar(self, {.title = QStringLiteral("处理失败"), .content = reply.message});
        co_return;
    }
    if (shown(self))
        self->m_controller->loadData();
    bus().emit(Events::reservationHandled);
    if (shown(self))
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("已处理"), .severity = ViewUtil::Severity::Success});
}

// For a reservation already accepted, so no status is sent. PlanEditDialog::open does not tell
// whether a plan was saved; the list is reloaded and the event sent either way.
QCoro::Task<> ReservationListDialog::createPlan(Reservation r)
{
    QPointer<ReservationListDialog> self(this);
    co_await PlanEditDialog::open({.reservationId = r.id});
    if (shown(self))
        self->m_controller->loadData();
    bus().emit(Events::reservationHandled);
}
