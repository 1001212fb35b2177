#pragma once

#include "controller/controller.h"
#include "model/project_log.h"

#include <QCoroTask>
#include <QList>

// The log of one project as its dialog shows it: the entries loaded so far,
// fifty a page, newest as the service gives them. Owned by the dialog, whose
// view is its context.
class ProjectLogController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLogController)
public:
    ProjectLogController(QObject *view, qint64 projectId);

    [[nodiscard]] const QList<ProjectLog> &logs() const { return m_logs; }
    // The first page is on its way.
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }

    QCoro::Task<> loadFirst();
    // The next page, unless one is already on its way.
    QCoro::Task<> loadMore();

private:
    const qint64 m_projectId;
    QList<ProjectLog> m_logs;
    bool m_loading = true;
    bool m_loadingMore = false;
};
