#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "controller/storage/pay_stage.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/storage_pack.h"

#include <QCoroTask>

#include <optional>

class Recheck;

// Renewing one held pack: the pack (a failed load is said, with a way to
// load again) and its renewal pay code, asked once per
// opening and again when the photographer asks after it did not come. A
// payment notification (3, 3) counts only once the pack, read again, ends
// later than before: it is read at the notice and a few times more over about
// half a minute, then the dialog says the payment is being confirmed. When it
// does, `paid()` tells the dialog to close and say so. Registered without a tag by the renewal dialog, removed when it
// closes.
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
    [[nodiscard]] bool isPaid() const;
    [[nodiscard]] PayStage payStage() const;
    // The held pack could not be had (the last load failed).
    [[nodiscard]] bool isLoadFailed() const { return m_loadFailed; }

    // One load at a time; a failed one is said with "重试" (retryLoad).
    QCoro::Task<> loadPack();
    void retryLoad();
    QCoro::Task<> calPrice();
    // "重试" after the code did not come.
    void retryPayCode();
    void syncNotification(const QList<Noti> &list);

signals:
    void paid();

private:
    // Whether the pack, read now, ends later than when it was opened.
    QCoro::Task<bool> showsPayment();

    qint64 m_myPackId;
    std::optional<MyStoragePack> m_myPack;
    bool m_loadingPack = false;
    bool m_loadFailed = false;
    std::optional<QString> m_payUrl;
    bool m_asking = false;
    bool m_codeFailed = false;
    Recheck *m_confirm;
    NoticeListener m_notices;
};
