#pragma once

#include "controller/controller.h"
#include "model/project.h"
#include "model/result.h"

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
//
// A page that fails keeps what the list shows and says so (isLoadFailed,
// isMoreFailed) until a load succeeds: an empty list only ever means there
// are no projects. Projects a page holds that cannot be read are left out,
// and said once for that page.
class ProjectListController : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectListController)
public:
    explicit ProjectListController(QObject *view = nullptr);

    [[nodiscard]] const QList<Project> &projectList() const { return m_projectList; }
    [[nodiscard]] const QList<ProjectGroup> &groupList() const { return m_groupList; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] bool isLoadingMore() const { return m_isLoadingMore; }
    // The latest first page failed: the list shows what it had.
    [[nodiscard]] bool isLoadFailed() const { return m_loadFailed; }
    // The latest further page failed: reaching the end again asks again.
    [[nodiscard]] bool isMoreFailed() const { return m_moreFailed; }

    // Appends the next page.
    QCoro::Task<> loadMore();
    // Rebuilds the groups from the list.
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
    // A further page at `offset`; nothing when it could not be loaded.
    virtual QCoro::Task<std::optional<RecordList<Project>>> fetchPage(qint64 offset) = 0;
    // The time a project is grouped by.
    [[nodiscard]] virtual qint64 groupTime(const Project &project) const = 0;

    // Starts a reload; returns its ticket.
    quint64 beginReload();
    // Lands the first page of reload `ticket` (nothing: it failed, and the
    // list stays); false, and nothing changed, when a newer reload was
    // started meanwhile.
    bool finishReload(quint64 ticket, std::optional<RecordList<Project>> page);
    // Replaces the loaded record with that id, if any; true when one was.
    bool replaceProject(const Project &project);
    // Drops the loaded record with that id, if any; true when one was.
    bool removeProject(qint64 id);
    // Puts `list` in place of what is loaded and regroups it, as though its
    // pages had arrived one by one (no reload counted).
    void replaceList(QList<Project> list);

private:
    QList<Project> m_projectList;
    // How many entries the service has sent for this list, read or not: the
    // next page starts there, not at what is shown.
    qint64 m_sent = 0;
    QList<ProjectGroup> m_groupList;
    bool m_hasMore = true;
    bool m_isLoadingMore = false;
    bool m_loadFailed = false;
    bool m_moreFailed = false;
    quint64 m_reloadTicket = 0;
    quint64 m_listVersion = 0;
    quint64 m_landedReloads = 0;
};
