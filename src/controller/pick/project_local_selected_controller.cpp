/*
 * Lists the picked drafts of a project and passes picks on to the project's
 * ProjectLocalSelectController, found through the registry. check leaves the list here untouched;
 * a photo leaves it through removePhoto or a new load.
 */
#include "controller/pick/project_local_selected_controller.h"

#include "controller/controller_registry.h"
#include "controller/pick/project_local_select_controller.h"
#include "service/photo_draft_service.h"

ProjectLocalSelectedController::ProjectLocalSelectedController(Project project, QObject *parent)
    : DraftPagesController(std::move(project), parent)
{}

QCoro::Task<std::optional<QList<PhotoDraft>>> ProjectLocalSelectedController::fetchPage(qint64 offset)
{
    std::optional<QList<PhotoDraft>> page = co_await PhotoDraftService::getSelectPage(m_project.id, offset);
    co_return page;
}

void ProjectLocalSelectedController::onInit()
{
    loadPhotos();
}

QCoro::Task<> ProjectLocalSelectedController::loadPhotos()
{
    const quint64 generation = ++m_generation;
    m_failed = false;
    QPointer self(this);
    std::optional<QList<PhotoDraft>> page = co_await fetchPage(0);
    if (!self || generation != m_generation)
        co_return;
    m_loaded = true;
    m_failed = !page.has_value();
    // A failed load empties the list too, so only m_failed tells it from an empty answer.
    m_photoList = page.value_or(QList<PhotoDraft>{});
    update();
}

QCoro::Task<bool> ProjectLocalSelectedController::check(QObject *context, PhotoDraft draft)
{
    // Without a registered run nothing is sent and the answer is false.
    auto *run = ControllerRegistry::instance().find<ProjectLocalSelectController>(idTag(m_project.id));
    if (!run)
        co_return false;
    Shell::Loading loading = shell().showLoading(context);
    QPointer self(this);
    const bool ok = co_await run->check(context, std::move(draft));
    loading.hide();
    // If this gallery goes during the request, the answer is false even when the server took the
    // pick.
    co_return self ? ok : false;
}

void ProjectLocalSelectedController::removePhoto(qint64 id)
{
    for (qsizetype i = 0; i < m_photoList.size(); ++i) {
        if (m_photoList.at(i).id == id) {
            // The shorter list also lowers the offset of the next loadMore by one, matching a
            // server list that has lost the same draft.
            m_photoList.removeAt(i);
            update();
            return;
        }
    }
}
