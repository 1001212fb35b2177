/*
 * Reads sample records through the services, waiting for each answer, and returns only the ids and
 * words a journey needs.
 */
#include "ui_journey_samples.h"

#include "service/combo_service.h"
#include "service/photo_draft_service.h"
#include "service/portfolio_service.h"
#include "service/project_service.h"
#include "test_env.h"

namespace JourneySamples {

std::optional<PickedProject> pickedProject()
{
    for (const Project &p : await(ProjectService::search(QString(), 0, 3))) {
        // Five picks and no finals qualify; five picks and two finals do not.
        if (p.draftPhotoSelectCount <= 0 || p.finalPhotoCount != 0)
            continue;
        PickedProject out{p.id, p.title, {}};
        for (const PhotoDraft &pick : await(PhotoDraftService::getListBySelect(p.id, 0, 9999)))
            out.pickNames << pick.originalName;
        // The first match ends the search; its names keep the service's order, unsorted.
        return out;
    }
    return std::nullopt;
}

QString firstPortfolioTitle()
{
    const QList<Portfolio> list = await(PortfolioService::getList(0, 0));
    // An empty list gives an empty title.
    return list.isEmpty() ? QString() : list.first().title;
}

QString firstPackageTitle()
{
    const QList<Combo> list = await(ComboService::getList(0, 0, 20));
    return list.isEmpty() ? QString() : list.first().title;
}

} // namespace JourneySamples
