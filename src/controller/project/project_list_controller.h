#pragma once

#include "controller/controller.h"
#include "model/project.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// One month of a project list: its key ("03-2024") and the rows of the
// list that belong to it, in list order.
struct ProjectGroup
{
    QString key;
    QList<qsizetype> rows;

    bool operator==(const ProjectGroup &) const = default;
};

namespace ProjectGrid {

inline constexpr int kPageSize = 20;
inline constexpr int kSpacing = 40;          // between cards, both ways
inline constexpr double kCardAspect = 0.755; // width : height

// Columns of the card grid for a window `windowWidth` logical pixels wide.
[[nodiscard]] int columnCount(int windowWidth);

// "03-2024": the two-digit month and the year of the local date.
[[nodiscard]] QString monthKey(qint64 ms);

// Groups the list by month in list order. A project joins the last group only
// when that group has its key; otherwise it starts a new group, so a month
// that comes back after another one heads a group of its own instead of
// landing under the wrong month.
[[nodiscard]] QList<ProjectGroup> group(const QList<Project> &list, const std::function<qint64(const Project &)> &time);
// The same, for rows appended from `from` on to a list grouped already.
void extendGroups(QList<ProjectGroup> &groups, const QList<Project> &list, qsizetype from,
                  const std::function<qint64(const Project &)> &time);

} // namespace ProjectGrid

// A paged list of projects grouped by month: the part the projects pane and
// the recycle bin share. Pages are asked with the offset of what is loaded.
//
// A reload (first page) supersedes every page still in flight: a reply of an
// older load is dropped, never appended or shown. Two counters do that: the
// ticket of the latest reload, and the version of the list that further
// pages were asked against (bumped when a reload starts and when it lands).
class ProjectListController : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectListController)
public:
    explicit ProjectListController(QObject *view = nullptr);

    QList<Project> projectList;
    QList<ProjectGroup> groupList;
    bool hasMore = true;
    bool isLoadingMore = false;

    // Appends the next page.
    QCoro::Task<> loadMore();
    // Rebuilds groupList from projectList.
    void groupProjectList();
    // The paging listener of the grid's scroll position: at the end (an edge
    // that is not the top) while no further page is loading, ask one more.
    void onScroll(int offset, int maxOffset);

    [[nodiscard]] qsizetype indexOf(qint64 id) const;
    // A card cleared its own project's lock; the loaded record follows.
    void markUnlocked(qint64 id);

    // The projects of one group, in order.
    [[nodiscard]] QList<Project> projectsOf(const ProjectGroup &group) const;
    // Counts the reloads that landed: a view scrolls back to the top when it moves.
    [[nodiscard]] quint64 landedReloads() const { return m_landedReloads; }

protected:
    // A further page at `offset`.
    virtual QCoro::Task<QList<Project>> fetchPage(qint64 offset) = 0;
    // The time a project is grouped by.
    [[nodiscard]] virtual qint64 groupTime(const Project &project) const = 0;

    // Starts a reload; returns its ticket.
    quint64 beginReload();
    // Lands the first page of reload `ticket`; false (and nothing changed)
    // when a newer reload was started meanwhile.
    bool finishReload(quint64 ticket, QList<Project> page);
    // Replaces the loaded record with that id, if any; true when one was.
    bool replaceProject(const Project &project);
    // Drops the loaded record with that id, if any; true when one was.
    bool removeProject(qint64 id);

private:
    quint64 m_reloadTicket = 0;
    quint64 m_listVersion = 0;
    quint64 m_landedReloads = 0;
};
