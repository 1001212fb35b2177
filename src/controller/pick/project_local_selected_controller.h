#pragma once

#include "controller/pick/draft_pages_controller.h"

#include <QCoroTask>
#include <QList>

// The picks-only gallery's list: a project's picked drafts in pages of 50.
// Picks and unpicks go through the run's ProjectLocalSelectController.
class ProjectLocalSelectedController final : public DraftPagesController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLocalSelectedController)
public:
    explicit ProjectLocalSelectedController(Project project, QObject *parent = nullptr);

    void onInit() override;

    // The first page could not be loaded (as opposed to an empty answer).
    [[nodiscard]] bool loadFailed() const { return m_failed; }
    // The first page has been answered, whatever it held.
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    QCoro::Task<> loadPhotos();

    // Unpicks (or picks) through the run's controller, under the loading dialog.
    QCoro::Task<bool> check(QObject *context, PhotoDraft draft);
    // The gallery took the photo out after an unpick.
    void removePhoto(qint64 id);

private:
    QCoro::Task<std::optional<QList<PhotoDraft>>> fetchPage(qint64 offset) override;

    bool m_failed = false;
    bool m_loaded = false;
};
