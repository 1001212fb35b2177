#pragma once

#include "controller/controller.h"
#include "controller/upload/upload_item.h"
#include "imaging/image_file.h"
#include "model/result.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

class Timer;
// What a search of the service's photo list found, the photo of any kind
// held as a QVariant (service/photo_lookup.h).
template <class Photo> struct PhotoLookup;
using UploadLook = PhotoLookup<QVariant>;

// The one upload queue of the signed-in photographer. Producers hand it
// batches (addList); it keeps an upload token, runs at most five items at a
// time in the order they came, prepares each photo in the imaging workers,
// sends it to the cloud store under a new key, registers it with the service
// and announces it on the event bus. Failed items stay until retried or
// removed. Registered by the home page, removed when it closes: closing
// cancels what is still running, so nothing is sent or registered after.
class UploadController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadController)
public:
    static constexpr std::chrono::milliseconds kTokenRefresh{1800 * 1000};
    static constexpr std::chrono::milliseconds kStartDelay{300};
    static constexpr int kMaxInFlight = 5;
    // A search for photos whose registrations' answers were lost reads at
    // most this many pages of their owner's photos; beyond, it is not known.
    static constexpr int kMaxLookPages = 400;
    // A registration whose answer was lost may reach the service for this
    // long after it was sent (a proxy may hold it far longer than the client
    // waits): its photo is looked for in the list once that time is past, and
    // once no other photo of the same list is on its way, all of them in one
    // read of the list.
    // The record of lost answers' agreement span (checked where both are seen).
    static constexpr std::chrono::milliseconds kOutcomeSettles{120 * 1000};
    // Registrations in a burst tell the views to reload once per window:
    // each reload refetches a list and rebuilds its model on the UI loop.
    static constexpr std::chrono::milliseconds kReloadWindow{1000};
    static inline const QString kNetworkError = QStringLiteral("网络异常");
    static inline const QString kExportFailed = QStringLiteral("导出失败，请检查保存位置");
    static inline const QString kRemoveNote = QStringLiteral("移除后将不再上传");
    // %1: 项目, 作品 or 套系.
    static inline const QString kRemoveUnconfirmedNote =
        QStringLiteral("这张照片已上传，可能已经在%1中；移除后将不再确认它的上传结果，请到%1中查看");

    UploadController() = default;
    ~UploadController() override;

    void onInit() override;
    void onClose() override;

    // The queue, in the order items were added.
    [[nodiscard]] const QList<UploadItemPtr> &items() const { return m_items; }
    [[nodiscard]] QString uploadToken() const { return m_token; }
    [[nodiscard]] bool isRefreshing() const;

    // The task centre is open (the overlay opens one at a time).
    [[nodiscard]] bool isDialogOpen() const { return m_dialogOpen; }
    void setDialogOpen(bool open);
    // Run by addList: the overlay's fly-in.
    void setAddCallback(std::function<void()> callback) { m_addCallback = std::move(callback); }

    // Appends the batch and starts it 300 ms later; returns at once.
    void addList(const QList<UploadItemPtr> &batch);
    // A fresh token, then a pass of the scheduler.
    QCoro::Task<> startUpload();
    // Starts waiting items, in order, while fewer than five are in flight.
    void uploadList();
    // Fetches a token; a failed fetch keeps the one there was.
    QCoro::Task<> refreshToken();

    [[nodiscard]] int getCount() const; // waiting, in flight or its outcome to be confirmed
    // Of those, the photos in the store already whose registration is on its
    // way or its outcome unknown: the service may hold them.
    [[nodiscard]] int getUnsettledCount() const;
    // What a sign-out or a close adds while photos are still on their way
    // (the queue does not outlive the session, nor the program): those not
    // uploaded, and apart from them those whose outcome is not known yet.
    // Empty when nothing is on its way.
    [[nodiscard]] QString leavingText() const;
    [[nodiscard]] int getUploadingCount() const;
    [[nodiscard]] QList<UploadItemPtr> getUploadingList() const;
    [[nodiscard]] QList<UploadItemPtr> getCompleteList() const;
    [[nodiscard]] QList<UploadItemPtr> getErrorList() const;
    [[nodiscard]] int getCompleteCount() const;
    [[nodiscard]] int getErrorCount() const;

    // A waiting, in-flight or failed item: its upload is cancelled and it
    // leaves the queue (a registration under way still completes).
    void removeItem(const UploadItemPtr &item);
    // What removing the item means, for the question that asks: a photo whose
    // registration's outcome is not known may be in its project already.
    [[nodiscard]] static QString removeNote(const UploadItemPtr &item);
    // A finished item leaves the queue ("清除").
    void clearItem(const UploadItemPtr &item);
    void removeAllUploading();
    void removeAllComplete();
    void removeAllError();
    QCoro::Task<> retryItem(UploadItemPtr item);
    QCoro::Task<> retryAll();

    // The names of the failed items as a name list, where the photographer
    // says; the outcome is told over `view` (the task centre).
    QCoro::Task<> exportErrorTxt(QObject *view);

    // The registration values of a prepared photo.
    // "Rating" ("0" when absent) as a decimal integer; nothing when it is none.
    [[nodiscard]] static std::optional<qint64> scoreOf(const ExifMap &exif);
    [[nodiscard]] static bool checkServerSuccess(const QString &code) { return code == ResultCode::ok; }

signals:
    // An item's status changed (the task centre and the overlay follow changed()).
    void itemChanged(const UploadItemPtr &item);

private:
    // One attempt for one item; ends when it has succeeded, failed or was cancelled.
    QCoro::Task<> uploadItem(UploadItemPtr item);
    // The list a photo is registered into: its kind and its owner's id.
    struct LookOwner
    {
        int type = 0;
        qint64 id = 0;
        friend bool operator==(const LookOwner &, const LookOwner &) = default;
        friend size_t qHash(const LookOwner &o, size_t seed = 0) { return qHashMulti(seed, o.type, o.id); }
    };
    // A photo whose registration's outcome is not known; `retry`: the
    // photographer asked again, and it is registered when it is not there.
    struct Looked
    {
        UploadItemPtr item;
        bool retry = false;
    };
    // The photos of one list waiting to be looked for, and whether its read is out.
    struct OwnerLooks
    {
        QList<Looked> waiting;
        bool reading = false;
    };

    // Registers a photo whose bytes are in the store.
    QCoro::Task<> registerItem(UploadItemPtr item, ImageFile image);
    QCoro::Task<> registerCover(UploadItemPtr item);
    // The item's registration may have reached the service: it waits,
    // holding no place, to be looked for in its list.
    void awaitOutcome(const UploadItemPtr &item, bool retry);
    // The record's look-up: registrations whose time has come, by key.
    QCoro::Task<> lookUpDue(QStringList keys);
    // Photos of the signed-in photographer whose registration's answer was
    // lost before this queue began (a start, a sign-in): they wait again.
    void resumeLost();
    // Reads the list of `owner` for every photo waiting on it once the batch
    // allows (see kOutcomeSettles); one read at a time a list.
    void lookWhenDue(LookOwner owner);
    QCoro::Task<> readOutcomes(LookOwner owner, QList<Looked> looked);
    // Pages through the list of `owner` for `keys` until each is found or
    // the list ends, while the queue lives.
    QCoro::Task<UploadLook> readList(LookOwner owner, QSet<QString> keys);
    // In the store already: uploaded, its registration out or in doubt.
    [[nodiscard]] static bool isInStore(const UploadItem &item);
    // Registered: the item is done and the views hear of it.
    void succeed(const UploadItemPtr &item, const QVariant &photo);
    void setStatus(const UploadItemPtr &item, UploadStatus status);
    void fail(const UploadItemPtr &item, std::optional<QString> message, UploadFailure why = UploadFailure::network);
    void resetForRetry(const UploadItemPtr &item);
    // The record of lost answers lets go of a photo taken out of the queue.
    static void forgetLost(const UploadItemPtr &item);
    void takeOut(const UploadItemPtr &item);
    // Events that make their listeners reload (storage, a project, a
    // portfolio, a package), with their arguments: the first registration
    // of a burst tells them at once, the ones after it once, when the window
    // closes.
    using Reloads = QList<QPair<QString, QVariant>>;
    void announceReloads(const Reloads &reloads);
    void openReloadWindow();
    void flushReloads();
    [[nodiscard]] bool live() const { return !isClosed() && !m_closing; }

    QList<UploadItemPtr> m_items;
    QString m_token;
    Timer *m_tokenTimer = nullptr;
    bool m_dialogOpen = false;
    bool m_closing = false;
    bool m_reloadWindowOpen = false;
    Reloads m_heldReloads;
    QHash<LookOwner, OwnerLooks> m_looks;
    std::function<void()> m_addCallback;
};
