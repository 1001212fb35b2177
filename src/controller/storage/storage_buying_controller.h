#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/storage_pack.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

// Buying a storage pack: the packs on sale, the selected one, and the pay
// code of each pack asked once and kept for the dialog's life. A payment
// notification (3, 3) counts only once the held packs, read again, show a
// pack bought here; then `paid()` tells the dialog to close and say so.
// Registered without a tag by the buying dialog, removed when it closes.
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
    [[nodiscard]] bool isPaid() const { return m_paid; }

    QCoro::Task<> loadPacks();
    // Shows the selected pack's code: from the cache at once, or asked for.
    QCoro::Task<> calPrice();
    // A card pressed.
    void select(int index);
    void syncNotification(const QList<Noti> &list);

    // "id-" + the pack's id.
    [[nodiscard]] static QString cacheKey(qint64 packId) { return idTag(packId); }

signals:
    void paid();

private:
    QCoro::Task<> takeSnapshot();
    QCoro::Task<> confirmPaid();

    QList<StoragePack> m_packs;
    int m_index = 0;
    std::optional<QString> m_payUrl;
    QHash<QString, QString> m_payUrlCache;
    QSet<qint64> m_asking; // packs whose code is on its way
    // The held packs (id -> end) as they were before anything was paid here;
    // nothing until read.
    std::optional<QHash<qint64, qint64>> m_heldBefore;
    bool m_snapshotting = false;
    bool m_checking = false;
    bool m_recheck = false;
    bool m_paid = false;
    NoticeListener m_notices;
};
