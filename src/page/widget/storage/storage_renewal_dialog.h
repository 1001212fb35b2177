#pragma once

#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

class LoadFailedView;
class PayBox;
class QLabel;
class QStackedWidget;
#include "controller/storage/storage_renewal_controller.h"

// Renewing one held pack: its title, a card with the title and price, the
// renewal's pay code and price, and the agreement line. Blank until the pack
// is in; a pack that could not be had is said, with "重试". A payment that renewed it closes it and shows "支付成功".
class StorageRenewalDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageRenewalDialog)
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 800;
    static constexpr int kCodeSide = 106;
    static inline const QString kLoadFailed = QStringLiteral("容量包信息加载失败");

    explicit StorageRenewalDialog(qint64 myPackId, QWidget *parent = nullptr);
    ~StorageRenewalDialog() override;

    static RouteHandle open(qint64 myPackId);

    [[nodiscard]] StorageRenewalController *controller() const { return m_controller; }
    [[nodiscard]] PayBox *payBox() const { return m_pay; }
    [[nodiscard]] bool isBlank() const;
    // Stands in for the body when the held pack could not be had.
    [[nodiscard]] LoadFailedView *failedView() const { return m_failed; }

private:
    void rebuild();
    void onPaid();

    QPointer<StorageRenewalController> m_controller;
    QStackedWidget *m_body;
    LoadFailedView *m_failed;
    QLabel *m_heading;
    QLabel *m_cardTitle;
    QLabel *m_cardPrice;
    PayBox *m_pay;
};
