#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "controller/storage/pay_stage.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/storage_pack.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

// Buying a storage pack: the packs on sale (a failed load is said, with a
// way to load again), the selected one, and the pay
// code of each pack asked once and kept for the dialog's life; a code that
// did not come can be asked for again. A payment notification (3, 3) counts
// only once the held packs, read again, show a pack bought here: they are
// read at the notice and a few times more over about half a minute, then
// the dialog says the payment is being confirmed. When they show it,
// `paid()` tells the dialog to close and say so.
// Registered without a tag by the buying dialog, removed when it closes.
class Recheck;

class StorageBuyingController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageBuyingController)
public:
    explicit StorageBuyingController(QObject *view = nullptr);

    void onInit() override;
    void onClose() override;

    [[nodiscard]] const QList<StoragePack> &packs() const { return m_packs; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] const StoragePack *selected() const;
    // The code of the selected pack, once obtained.
    [[nodiscard]] const std::optional<QString> &payUrl() const { return m_payUrl; }
    [[nodiscard]] const QHash<QString, QString> &payUrlCache() const { return m_payUrlCache; }
    [[nodiscard]] bool isPaid() const;
    [[nodiscard]] PayStage payStage() const;
    // The packs on sale could not be had (the last load failed).
    [[nodiscard]] bool isLoadFailed() const { return m_loadFailed; }

    // One load at a time; a failed one is said with "重试" (retryLoad).
    QCoro::Task<> loadPacks();
    void retryLoad();
    // Shows the selected pack's code: from the cache at once, or asked for.
    QCoro::Task<> calPrice();
    // A card pressed.
    void select(int index);
    // "重试" after the selected pack's code did not come.
    void retryPayCode();
    void syncNotification(const QList<Noti> &list);

    // "id-" + the pack's id.
    [[nodiscard]] static QString cacheKey(qint64 packId) { return idTag(packId); }

signals:
    void paid();

private:
    QCoro::Task<> takeSnapshot();
    // Whether the held packs, read now, show a pack bought here.
    QCoro::Task<bool> showsPayment();

    QList<StoragePack> m_packs;
    bool m_loadingPacks = false;
    bool m_loadFailed = false;
    int m_index = 0;
    std::optional<QString> m_payUrl;
    QHash<QString, QString> m_payUrlCache;
    QSet<qint64> m_asking;     // packs whose code is on its way
    QSet<qint64> m_codeFailed; // packs whose last code request failed
    // The held packs (id -> end) as they were before anything was paid here;
    // nothing until read.
    std::optional<QHash<qint64, qint64>> m_heldBefore;
    bool m_snapshotting = false;
    Recheck *m_confirm;
    NoticeListener m_notices;
};
