/*
 * Dialog for buying storage: it shows the current usage, the packs on sale and the pay box for the
 * selected pack. It keeps no purchase state itself. Changes in the buying controller or the home
 * controller lead to rebuild(), which reads everything afresh, while retries go from the buttons
 * straight to the buying controller. The controller's paid signal closes the dialog.
 */
#include "page/widget/storage/storage_buying_dialog.h"

#include "controller/home_controller.h"
#include "controller/storage/storage_buying_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/storage/pack_list.h"
#include "page/widget/storage/pay_box.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

StorageBuyingDialog::StorageBuyingDialog(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("storageBuyingDialog"));
    m_controller = leaseController(this, std::make_unique<StorageBuyingController>(this));

    // Blank while nothing is on sale; a list that could not be had is said.
    QVBoxLayout *column = addPayDialogBody(this, kMinBodyHeight, m_body, m_failed, kLoadFailed);
    QWidget *content = column->parentWidget();
    m_usage = Theme::label(QString(), {.color = Theme::textSecondary}, content);
    m_usage->setObjectName(QStringLiteral("usageText"));
    column->addWidget(m_usage);
    m_packs = new PackList(m_controller, content);
    column->addWidget(m_packs);
    // Added after the usage line and the pack list, since the foot ends the column.
    m_pay = addPayFoot(column, kCodeSide);

    if (m_controller) {
        connect(m_controller, &Controller::changed, this, &StorageBuyingDialog::rebuild);
        connect(m_controller, &StorageBuyingController::paid, this, &StorageBuyingDialog::onPaid);
        connect(m_pay, &PayBox::retryRequested, m_controller, &StorageBuyingController::retryPayCode);
        connect(m_failed, &LoadFailedView::retryRequested, m_controller, &StorageBuyingController::retryLoad);
    }
    // The usage figures come from the home controller, so its changes must refresh the text too.
    if (m_home)
        connect(m_home, &Controller::changed, this, &StorageBuyingDialog::rebuild);
    // Draws the state the controller already has, without waiting for a first change signal.
    rebuild();
}

StorageBuyingDialog::~StorageBuyingDialog() = default;

// The dialog is created without a parent and handed to the CommonDialog frame.
RouteHandle StorageBuyingDialog::open(HomeController *home)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    return CommonDialog::open(new CommonDialog(options, new StorageBuyingDialog(home)));
}

// Page 0 is the empty page; a failed load shows page 2 and does not count as blank.
bool StorageBuyingDialog::isBlank() const
{
    return m_body->currentIndex() == 0;
}

void StorageBuyingDialog::rebuild()
{
    const StoragePack *pack = m_controller ? m_controller->selected() : nullptr;
    // Without a selected pack there is nothing to pay for. The content page is left as it was and
    // merely hidden behind the failure or blank page.
    if (!pack) {
        const bool failed = m_controller && m_controller->isLoadFailed();
        m_body->setCurrentWidget(failed ? static_cast<QWidget *>(m_failed) : m_body->widget(0));
        return;
    }
    m_body->setCurrentIndex(1);
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the function. Without a home controller or a user, both sizes are shown from 0.
    const std::optional<Photog> &photog = m_home ? m_home->photog() : std::nullopt;
    m_usage->setText(QStringLiteral("当前空间已使用用 ") +
                     CommonUtil::getStorageSize(photog ? photog->storageUsed : 0) + QStringLiteral(" / ") +
                     QStringLiteral("共 ") + CommonUtil::getStorageSize(photog ? photog->storage : 0));
    // The selection is baked into each card, so even a mere change of selection needs new cards.
    m_packs->rebuild();
    m_pay->setPack(*pack);
    // A missing URL becomes an empty string, for which setStage shows the ring.
    m_pay->setStage(m_controller->payStage(), m_controller->payUrl().value_or(QString()));
}

void StorageBuyingDialog::onPaid()
{
    closeAsPaid(this);
}
