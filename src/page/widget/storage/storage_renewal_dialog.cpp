/*
 * Builds the body of a renewal dialog for one held pack and keeps it in step with a leased
 * controller. The constructor lays out a stacked body, with the heading, the card and the pay foot
 * on its content page, and rebuild() then picks the page and copies the controller's pack, pay
 * stage and pay address into the widgets. The controller's change signal runs rebuild() again, its
 * paid signal closes the dialog, and both retry signals go back to the controller.
 */
#include "page/widget/storage/storage_renewal_dialog.h"

#include "controller/storage/storage_renewal_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/storage/pay_box.h"
#include "widget/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

StorageRenewalDialog::StorageRenewalDialog(qint64 myPackId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storageRenewalDialog"));
    m_controller = leaseController(this, std::make_unique<StorageRenewalController>(myPackId, this));

    // Blank until the pack is in; a pack that could not be had is said.
    QVBoxLayout *column = addPayDialogBody(this, 420, m_body, m_failed, kLoadFailed);
    QWidget *content = column->parentWidget();
    m_heading = Theme::label(QString(), {.px = 15, .weight = QFont::Medium}, content);
    m_heading->setObjectName(QStringLiteral("renewalHeading"));
    column->addWidget(m_heading);

    auto *card = new QWidget(content);
    card->setObjectName(QStringLiteral("renewalCard"));
    card->setFixedHeight(120);
    card->setAttribute(Qt::WA_StyledBackground);
    // The rule names the card by its object name, so the border does not spread to the labels
    // inside it.
    card->setStyleSheet(QStringLiteral("QWidget#renewalCard { background: %1; border: 2px solid %2; "
                                       "border-radius: 8px; }")
                            .arg(Theme::css(Theme::surface), Theme::css(Theme::accent)));
    auto *cardGrid = new QGridLayout(card);
    cardGrid->setContentsMargins(14, 10, 14, 10);
    m_cardPrice = Theme::label(QString(), {.px = 15, .color = Theme::accent, .weight = QFont::Bold}, card);
    m_cardPrice->setObjectName(QStringLiteral("renewalPrice"));
    m_cardTitle = Theme::label(QString(), {.px = 26, .weight = QFont::Bold}, card);
    m_cardTitle->setObjectName(QStringLiteral("renewalTitle"));
    // Title and price share the grid's one cell: the title is centred on the whole card and the
    // price sits in the corner, so a longer price does not push the title aside.
    cardGrid->addWidget(m_cardTitle, 0, 0, Qt::AlignCenter);
    cardGrid->addWidget(m_cardPrice, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(card);

    m_pay = addPayFoot(column, kCodeSide);

    if (m_controller) {
        connect(m_controller, &Controller::changed, this, &StorageRenewalDialog::rebuild);
        connect(m_controller, &StorageRenewalController::paid, this, &StorageRenewalDialog::onPaid);
        connect(m_pay, &PayBox::retryRequested, m_controller, &StorageRenewalController::retryPayCode);
        connect(m_failed, &LoadFailedView::retryRequested, m_controller, &StorageRenewalController::retryLoad);
    }
    // The signal only tells of later changes, so the first state is shown by hand; without a
    // controller this leaves the blank page.
    rebuild();
}

StorageRenewalDialog::~StorageRenewalDialog() = default;

RouteHandle StorageRenewalDialog::open(qint64 myPackId)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    return CommonDialog::open(new CommonDialog(options, new StorageRenewalDialog(myPackId)));
}

bool StorageRenewalDialog::isBlank() const
{
    // The failure page does not count as blank; only page 0 does.
    return m_body->currentIndex() == 0;
}

void StorageRenewalDialog::rebuild()
{
    const std::optional<MyStoragePack> held = m_controller ? m_controller->myPack() : std::nullopt;
    if (!held) {
        const bool failed = m_controller && m_controller->isLoadFailed();
        m_body->setCurrentWidget(failed ? static_cast<QWidget *>(m_failed) : m_body->widget(0));
        return;
    }
    // A held pack can only have come from a live controller, so m_controller is used below without
    // another check.
    m_body->setCurrentIndex(1);
    m_heading->setText(QStringLiteral("续费容量包：") + held->pack.title);
    m_cardTitle->setText(held->pack.title);
    m_cardPrice->setText(QStringLiteral("￥") + StoragePay::price(held->pack.price));
    m_pay->setPack(held->pack);
    m_pay->setStage(m_controller->payStage(), m_controller->payUrl().value_or(QString()));
}

void StorageRenewalDialog::onPaid()
{
    closeAsPaid(this);
}
