#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/storage_pack.h"

#include <QCoroTask>
#include <QList>

// The storage packs the photographer holds, for the storage pane: loaded when
// the pane is shown, reloaded when a pack was paid (notification 3, 3) or the
// quota changed (5, 5), and deleted one by one once expired. Registered
// without a tag by the pane each time it is shown, removed when it is hidden.
class StorageController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageController)
public:
    explicit StorageController(QObject *view = nullptr);

    void onInit() override;
    void onClose() override;

    [[nodiscard]] const QList<MyStoragePack> &packs() const { return m_packs; }
    // A pack is valid while its end lies after the program's "now".
    [[nodiscard]] static bool isExpired(const MyStoragePack &pack);

    // Replaces the list; a reload supersedes one still on its way.
    QCoro::Task<> loadPacks();
    // One reload for a batch holding (3, 3) or (5, 5), however many it holds.
    void syncNotification(const QList<Noti> &list);
    // Deletes the held pack `myPackId` if it is still listed and still
    // expired; on success takes it out of the list as it is by then. True
    // when the service deleted it.
    QCoro::Task<bool> removePack(qint64 myPackId);
    // "删除": asks first, then deletes with the loading ring and says "已删除".
    QCoro::Task<> deletePack(qint64 myPackId);

private:
    [[nodiscard]] const MyStoragePack *find(qint64 myPackId) const;

    QList<MyStoragePack> m_packs;
    quint64 m_generation = 0;
    bool m_loading = false;
    NoticeListener m_notices;
};
