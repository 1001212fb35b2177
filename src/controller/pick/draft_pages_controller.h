#pragma once

#include "controller/controller.h"
#include "model/photo_draft.h"
#include "model/project.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// A project's drafts that a picking run shows, page by page from one of the
// service's lists (every draft, or the picked ones): the picking grid's and
// the picks-only gallery's controllers.
class DraftPagesController : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DraftPagesController)
public:
    [[nodiscard]] const Project &project() const { return m_project; }
    [[nodiscard]] const QList<PhotoDraft> &photoList() const { return m_photoList; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] const PhotoDraft *findDraft(qint64 id) const;

    // The next page, appended; its callers test isLoading().
    QCoro::Task<> loadMore();
    // The grid reached its bottom edge: the next page unless one is on its way.
    void reachedEnd();

    // The remark dialog saved tags and a remark on a draft: the list's own record follows.
    void setNotes(qint64 id, std::optional<QString> tags, std::optional<QString> remark);

protected:
    DraftPagesController(Project project, QObject *parent);

    // The page of the list from `offset`; nothing when it could not be read.
    virtual QCoro::Task<std::optional<QList<PhotoDraft>>> fetchPage(qint64 offset) = 0;
    PhotoDraft *draftById(qint64 id);

    Project m_project;
    QList<PhotoDraft> m_photoList;
    bool m_loading = false;
    // Counts the reloads of the first page: a page asked for before the last one is stale.
    quint64 m_generation = 0;
};
