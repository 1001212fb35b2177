#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/storage_pack.h"

#include <QCoroTask>

#include <optional>

// Renewing one held pack: the pack and its renewal pay code, asked once per
// opening. A payment notification (3, 3) counts only once the pack, read
// again, ends later than before; then `paid()` tells the dialog to close and
// say so. Registered without a tag by the renewal dialog, removed when it closes.
class StorageRenewalController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageRenewalController)
public:
    StorageRenewalController(qint64 myPackId, QObject *view = nullptr);

    void onInit() override;
    void onClose() override;

    [[nodiscard]] qint64 myPackId() const { return m_myPackId; }
    [[nodiscard]] const std::optional<MyStoragePack> &myPack() const { return m_myPack; }
    [[nodiscard]] const std::optional<QString> &payUrl() const { return m_payUrl; }
    [[nodiscard]] bool isPaid() const { return m_paid; }

    QCoro::Task<> loadPack();
    QCoro::Task<> calPrice();
    void syncNotification(const QList<Noti> &list);

signals:
    void paid();

private:
    QCoro::Task<> confirmPaid();

    qint64 m_myPackId;
    std::optional<MyStoragePack> m_myPack;
    std::optional<QString> m_payUrl;
    bool m_checking = false;
    bool m_recheck = false;
    bool m_paid = false;
    NoticeListener m_notices;
};
