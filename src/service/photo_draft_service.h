#pragma once

#include "model/photo_draft.h"
#include "service/base_service.h"
#include "service/photo_lookup.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The drafts of a project. Besides "0000", the deleting endpoints answer
// "0102" (nothing deleted) and "0103" (deleted in part) with a message to show.
class PhotoDraftService final : public BaseService
{
public:
    static constexpr int kPageSize = 50;

    static QCoro::Task<QList<PhotoDraft>> getList(qint64 pid, qint64 offset);
    // The same page, nothing when the request failed (a list that must keep
    // what it shows tells a failure from an empty page).
    static QCoro::Task<std::optional<RecordList<PhotoDraft>>> getPage(qint64 pid, qint64 offset);
    // The picked drafts; the picks pane asks for 9999 at once, others for pages of 50.
    static QCoro::Task<QList<PhotoDraft>> getListBySelect(qint64 pid, qint64 offset, qint64 limit = kPageSize);
    static QCoro::Task<std::optional<RecordList<PhotoDraft>>> getSelectPage(qint64 pid, qint64 offset,
                                                                            qint64 limit = kPageSize);
    // Registers an uploaded draft. `exif` goes out as JSON text; `score` is the
    // star rating (0 for none), null when the rating does not read as an integer.
    static QCoro::Task<Result<PhotoDraft>> create(qint64 pid, QString key, QString name, qint64 size, QJsonObject exif,
                                                  std::optional<qint64> score,
                                                  std::optional<qint64> shootingTime = std::nullopt);
    // One page, from `offset`, of a search for the photos stored under `keys`
    // (registrations whose answers were lost may have been made).
    static QCoro::Task<PhotoLookup<PhotoDraft>> findByKeys(qint64 pid, QSet<QString> keys, qint64 offset);
    static QCoro::Task<Result<bool>> remove(qint64 pid, QList<qint64> ids);
    // Deletes every draft rated with one of `stars`.
    static QCoro::Task<Result<bool>> fastRemove(qint64 pid, QList<qint64> stars);
    static QCoro::Task<bool> recommend(qint64 pid, QList<qint64> ids);
    static QCoro::Task<bool> unRecommend(qint64 pid, QList<qint64> ids);
    static QCoro::Task<bool> fastRecommend(qint64 pid, QList<qint64> stars);
    // A pick at the desk: the draft's `status` already holds the wanted state.
    static QCoro::Task<Result<bool>> check(PhotoDraft draft);
    static QCoro::Task<Result<bool>> remarkAndTag(PhotoDraft draft, QStringList tags, QString remark);
};
