/*
 * Holds the loaded drafts of one project and extends them through fetchPage, which the subclasses
 * supply. While a page is on its way m_loading keeps reachedEnd from asking again.
 */
#include "controller/pick/draft_pages_controller.h"

DraftPagesController::DraftPagesController(Project project, QObject *parent)
    : Controller(parent)
    , m_project(std::move(project))
{}

const PhotoDraft *DraftPagesController::findDraft(qint64 id) const
{
    for (const PhotoDraft &d : m_photoList) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

// The result points into m_photoList, so it must not be held across an append, a reload or a wait.
PhotoDraft *DraftPagesController::draftById(qint64 id)
{
    return const_cast<PhotoDraft *>(findDraft(id));
}

QCoro::Task<> DraftPagesController::loadMore()
{
    m_loading = true;
    const quint64 generation = m_generation;
    QPointer self(this);
    // The count of loaded drafts is the next offset. A failed read appends nothing, so the next
    // call asks for the same page.
    const std::optional<QList<PhotoDraft>> page = co_await fetchPage(m_photoList.size());
    if (!self)
        co_return;
    // A reload of the first page meanwhile makes this page stale.
    if (page && generation == m_generation)
        m_photoList.append(*page);
    update();
    m_loading = false;
}

void DraftPagesController::reachedEnd()
{
    if (!m_loading)
        loadMore();
}

void DraftPagesController::setNotes(qint64 id, std::optional<QString> tags, std::optional<QString> remark)
{
    if (PhotoDraft *d = draftById(id)) {
        d->tags = std::move(tags);
        d->remark = std::move(remark);
        update();
    }
}
