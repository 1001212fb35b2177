#include "controller/project/project_list_controller.h"

#include "controller/unreadable_notice.h"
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
    m_isLoadingMore = true;
    const quint64 version = m_listVersion;
    QPointer<ProjectListController> self(this);
    std::optional<RecordList<Project>> page = co_await fetchPage(m_sent);
    if (!self || self->isClosed() || self->m_listVersion != version)
        co_return; // a reload took over: this page belongs to another list
    if (!page) {
        // What is shown stays, and the end of the list offers the page again.
        self->m_moreFailed = true;
        self->m_isLoadingMore = false;
        self->update();
        co_return;
    }
    self->m_moreFailed = false;
    self->m_hasMore = page->sent() > 0;
    self->m_sent += page->sent();
    UnreadableNotice::tell(*self, page->unreadable);
    const qsizetype from = self->m_projectList.size();
    self->m_projectList.append(std::move(*page));
    // The groups before the last one cannot change: regrouping the whole list
    // would give the same groups, at a cost that grows with the list.
    ProjectGrid::extendGroups(self->m_groupList, self->m_projectList, from,
                              [self](const Project &p) { return self->groupTime(p); });
    // Cleared before the views hear of it, so a view may ask for the next page at once.
    self->m_isLoadingMore = false;
    self->update();
}

void ProjectListController::groupProjectList()
{
    m_groupList = ProjectGrid::group(m_projectList, [this](const Project &p) { return groupTime(p); });
}

void ProjectListController::onScroll(int offset, int maxOffset)
{
    if (offset > 0 && offset >= maxOffset && !m_isLoadingMore)
        loadMore();
}

qsizetype ProjectListController::indexOf(qint64 id) const
{
    for (qsizetype i = 0; i < m_projectList.size(); ++i) {
        if (m_projectList.at(i).id == id)
            return i;
    }
    return -1;
}

void ProjectListController::markUnlocked(qint64 id)
{
    if (const qsizetype i = indexOf(id); i >= 0)
        m_projectList[i].statusLocked = 0;
}

QList<Project> ProjectListController::projectsOf(const ProjectGroup &group) const
{
    QList<Project> out;
    out.reserve(group.rows.size());
    for (const qsizetype row : group.rows)
        out.append(m_projectList.value(row));
    return out;
}

quint64 ProjectListController::beginReload()
{
    ++m_listVersion; // further pages in flight now belong to the old list
    m_isLoadingMore = false;
    return ++m_reloadTicket;
}

bool ProjectListController::finishReload(quint64 ticket, std::optional<RecordList<Project>> page)
{
    if (ticket != m_reloadTicket || isClosed())
        return false;
    ++m_listVersion; // and pages asked while this one was on its way too
    m_isLoadingMore = false;
    if (!page) {
        m_loadFailed = true; // the list shown stays
        return true;
    }
    m_loadFailed = false;
    m_moreFailed = false;
    ++m_landedReloads;
    m_hasMore = page->sent() >= ProjectGrid::kPageSize;
    m_sent = page->sent();
    UnreadableNotice::tell(*this, page->unreadable);
    m_projectList = std::move(*page);
    groupProjectList();
    return true;
}

bool ProjectListController::replaceProject(const Project &project)
{
    const qsizetype i = indexOf(project.id);
    if (i < 0)
        return false;
    m_projectList[i] = project;
    groupProjectList();
    return true;
}

void ProjectListController::replaceList(QList<Project> list)
{
    m_projectList = std::move(list);
    m_sent = m_projectList.size();
    groupProjectList();
}

bool ProjectListController::removeProject(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_projectList.removeAt(i);
    // The service's list lost it too: later pages start one earlier.
    m_sent = std::max<qint64>(0, m_sent - 1);
    groupProjectList();
    return true;
}
