/*
 * Loads one project's log page by page: the first fetch starts at offset 0, later ones at the
 * number of entries already held, and each page is appended before update().
 */
#include "controller/project/project_log_controller.h"

#include "service/project_service.h"

#include <QPointer>

ProjectLogController::ProjectLogController(QObject *view, qint64 projectId)
    : Controller(view)
    , m_projectId(projectId)
{
    setContext(view);
}

QCoro::Task<> ProjectLogController::loadFirst()
{
    QPointer<ProjectLogController> self(this);
    const qint64 id = m_projectId;
    const QList<ProjectLog> page = co_await ProjectService::getLogList(id, 0);
    if (!self)
        co_return;
    m_loading = false;
    m_logs.append(page);
    update();
}

QCoro::Task<> ProjectLogController::loadMore()
{
    // m_loading starts true, so no further page is asked before loadFirst has landed; otherwise
    // both would start at offset 0.
    if (m_loading || m_loadingMore)
        co_return;
    QPointer<ProjectLogController> self(this);
    m_loadingMore = true;
    const qint64 id = m_projectId;
    const qint64 offset = m_logs.size();
    const QList<ProjectLog> page = co_await ProjectService::getLogList(id, offset);
    if (!self)
        co_return;
    m_logs.append(page);
    m_loadingMore = false;
    update();
}
