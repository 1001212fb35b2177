#include "controller/project/project_list_controller.h"

#include "utils/card_columns.h"
#include "utils/date_format_util.h"

#include <QDateTime>
#include <QPointer>

namespace ProjectGrid {

int columnCount(int windowWidth)
{
    return CardColumns::forWindowWidth(windowWidth);
}

QString monthKey(qint64 ms)
{
    return DateFormatUtil::formatSimple(ms, {QStringLiteral("mm"), QStringLiteral("-"), QStringLiteral("yyyy")});
}

void extendGroups(QList<ProjectGroup> &groups, const QList<Project> &list, qsizetype from,
                  const std::function<qint64(const Project &)> &time)
{
    // A list comes month by month, so the local month of the previous project
    // ([start, end) in ms) usually holds the next one too: the time zone is
    // asked once per month met, not once per project.
    qint64 start = 0;
    qint64 end = 0;
    QString key;
    for (qsizetype row = from; row < list.size(); ++row) {
        const qint64 t = time(list.at(row));
        if (row == from || t < start || t >= end) {
            const QDate day = QDateTime::fromMSecsSinceEpoch(t).date();
            const QDate first(day.year(), day.month(), 1);
            start = QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch();
            end = QDateTime(first.addMonths(1), QTime(0, 0)).toMSecsSinceEpoch();
            key = monthKey(t);
        }
        if (groups.isEmpty() || groups.last().key != key)
            groups.append(ProjectGroup{key, {}});
        groups.last().rows.append(row);
    }
}

QList<ProjectGroup> group(const QList<Project> &list, const std::function<qint64(const Project &)> &time)
{
    QList<ProjectGroup> groups;
    extendGroups(groups, list, 0, time);
    return groups;
}

} // namespace ProjectGrid

ProjectListController::ProjectListController(QObject *view)
{
    setContext(view);
}

QCoro::Task<> ProjectListController::loadMore()
{
    isLoadingMore = true;
    const quint64 version = m_listVersion;
    QPointer<ProjectListController> self(this);
    QList<Project> page = co_await fetchPage(projectList.size());
    if (!self || self->isClosed() || self->m_listVersion != version)
        co_return; // a reload took over: this page belongs to another list
    self->hasMore = !page.isEmpty();
    const qsizetype from = self->projectList.size();
    self->projectList.append(std::move(page));
    // The groups before the last one cannot change: regrouping the whole list
    // would give the same groups, at a cost that grows with the list.
    ProjectGrid::extendGroups(self->groupList, self->projectList, from,
                              [self](const Project &p) { return self->groupTime(p); });
    // Cleared before the views hear of it, so a view may ask for the next page at once.
    self->isLoadingMore = false;
    self->update();
}

void ProjectListController::groupProjectList()
{
    groupList = ProjectGrid::group(projectList, [this](const Project &p) { return groupTime(p); });
}

void ProjectListController::onScroll(int offset, int maxOffset)
{
    if (offset > 0 && offset >= maxOffset && !isLoadingMore)
        loadMore();
}

qsizetype ProjectListController::indexOf(qint64 id) const
{
    for (qsizetype i = 0; i < projectList.size(); ++i) {
        if (projectList.at(i).id == id)
            return i;
    }
    return -1;
}

void ProjectListController::markUnlocked(qint64 id)
{
    if (const qsizetype i = indexOf(id); i >= 0)
        projectList[i].statusLocked = 0;
}

QList<Project> ProjectListController::projectsOf(const ProjectGroup &group) const
{
    QList<Project> out;
    out.reserve(group.rows.size());
    for (const qsizetype row : group.rows)
        out.append(projectList.value(row));
    return out;
}

quint64 ProjectListController::beginReload()
{
    ++m_listVersion; // further pages in flight now belong to the old list
    isLoadingMore = false;
    return ++m_reloadTicket;
}

bool ProjectListController::finishReload(quint64 ticket, QList<Project> page)
{
    if (ticket != m_reloadTicket || isClosed())
        return false;
    ++m_listVersion; // and pages asked while this one was on its way too
    isLoadingMore = false;
    ++m_landedReloads;
    hasMore = page.size() >= ProjectGrid::kPageSize;
    projectList = std::move(page);
    groupProjectList();
    return true;
}

bool ProjectListController::replaceProject(const Project &project)
{
    const qsizetype i = indexOf(project.id);
    if (i < 0)
        return false;
    projectList[i] = project;
    groupProjectList();
    return true;
}

bool ProjectListController::removeProject(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    projectList.removeAt(i);
    groupProjectList();
    return true;
}
