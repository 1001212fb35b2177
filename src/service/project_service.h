#pragma once

#include "model/project.h"
#include "model/project_log.h"
#include "model/project_setting.h"
#include "model/user.h"
#include "service/base_service.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The project resource: reading, searching, creating, renaming, deleting and
// restoring projects, their settings and the global preset, the pickers, the
// cover, the bound plan, the drafts' order, the status, the lock, the log, the
// sharing code and the split tool's report.
class ProjectService final : public BaseService
{
public:
    static constexpr int kPageSize = 20;
    static constexpr int kLogPageSize = 50;
    static constexpr int kQrCodeWidth = 720;

    static QCoro::Task<std::optional<Project>> getInfo(qint64 id);
    // The same request for callers that must tell the user why it failed.
    static QCoro::Task<Result<Project>> getInfoResult(qint64 id);
    // `status` is the list's filter, 0 for all.
    static QCoro::Task<QList<Project>> search(QString keyword, qint64 offset, qint64 status);
    // The same request, telling a failure (nothing) from an empty page and
    // counting the projects it could not read.
    static QCoro::Task<std::optional<RecordList<Project>>> searchPage(QString keyword, qint64 offset, qint64 status);
    static QCoro::Task<QList<QString>> getAllProjectNames();
    // Sent once; an answer lost on the way is settled by the search (CreateLookups).
    static QCoro::Task<Result<Project>> create(QString title, std::optional<qint64> planId = std::nullopt);
    static QCoro::Task<Result<Project>> rename(qint64 id, QString title);
    // Moves the project to the recycle bin.
    static QCoro::Task<Result<Project>> removeProject(qint64 id);
    // Restores it from the recycle bin.
    static QCoro::Task<Result<Project>> unRemoveProject(qint64 id);
    static QCoro::Task<Result<bool>> removeProjectForever(qint64 id);
    // Empties the recycle bin.
    static QCoro::Task<Result<bool>> removeAllProjectForever();
    static QCoro::Task<QList<Project>> getListByRemoved(qint64 offset);
    // The same request, telling a failure (nothing) from an empty page and
    // counting the projects it could not read.
    static QCoro::Task<std::optional<RecordList<Project>>> removedPage(qint64 offset);

    static QCoro::Task<std::optional<ProjectSetting>> getGlobalSetting();
    // The preset map built by the global preset dialog.
    static QCoro::Task<Result<ProjectSetting>> updateGlobalSetting(QJsonObject setting);
    // The settings map built by the project settings.
    static QCoro::Task<Result<Project>> updateSetting(QJsonObject setting);

    static QCoro::Task<QList<UserProject>> getSelectUsers(qint64 id);
    static QCoro::Task<bool> removeUser(qint64 pid, qint64 uid);
    static QCoro::Task<bool> setChief(qint64 pid, qint64 uid);
    // `cover` is the chosen photo's url.
    static QCoro::Task<bool> setCover(qint64 pid, QString cover);
    static QCoro::Task<Result<bool>> bindPlan(qint64 id, qint64 planId);
    static QCoro::Task<Result<bool>> unBindPlan(qint64 id, qint64 planId);
    // `force` reshuffles a random order (sent as 1, else 0).
    static QCoro::Task<bool> changeOrderType(qint64 pid, qint64 orderType, bool force);
    // The same request with the whole reply, for callers that show its message.
    static QCoro::Task<PlainResult> reorder(qint64 pid, qint64 orderType, bool force);
    static QCoro::Task<bool> resetStatus(qint64 pid);
    // Submits the picks made at the photographer's desk.
    static QCoro::Task<Result<bool>> submitStatus(qint64 pid);
    static QCoro::Task<bool> unlock(qint64 id);
    static QCoro::Task<QList<ProjectLog>> getLogList(qint64 id, qint64 offset);
    // On success the data holds "mini" (a data address of the mini-program
    // code picture) and "mp" (the text of the browser picking link). `pwd` is
    // sent unchanged, and only when it is not blank.
    static QCoro::Task<Result<QJsonObject>> getMiniCode(qint64 id, std::optional<qint64> limit, QString pwd);
    // Told by the split tool once the picks were split into a folder.
    static QCoro::Task<PlainResult> doFilter(qint64 id);
};
