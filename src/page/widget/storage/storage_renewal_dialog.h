#pragma once

#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

class PayBox;
class QLabel;
class QStackedWidget;
#include "controller/storage/storage_renewal_controller.h"

// Renewing one held pack: its title, a card with the title and price, the
// renewal's pay code and price, and the agreement line. Blank until the pack
// is in. A payment that renewed it closes it and shows "支付成功".
class StorageRenewalDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageRenewalDialog)
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 800;
    static constexpr int kCodeSide = 106;

    explicit StorageRenewalDialog(qint64 myPackId, QWidget *parent = nullptr);
    ~StorageRenewalDialog() override;

    static RouteHandle open(qint64 myPackId);

    [[nodiscard]] StorageRenewalController *controller() const { return m_controller; }
    [[nodiscard]] PayBox *payBox() const { return m_pay; }
    [[nodiscard]] bool isBlank() const;

private:
    void rebuild();
    void onPaid();

    QPointer<StorageRenewalController> m_controller;
    QStackedWidget *m_body;
    QLabel *m_heading;
    QLabel *m_cardTitle;
    QLabel *m_cardPrice;
    PayBox *m_pay;
};
