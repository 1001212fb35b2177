#pragma once

#include "controller/controller.h"
#include "model/photo_draft.h"
#include "model/project.h"

#include <QCoroTask>
#include <QList>

// The picks-only gallery's list: a project's picked drafts in pages of 50.
// Picks and unpicks go through the run's ProjectLocalSelectController.
class ProjectLocalSelectedController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLocalSelectedController)
public:
    explicit ProjectLocalSelectedController(Project project, QObject *parent = nullptr);

    void onInit() override;

    [[nodiscard]] const Project &project() const { return m_project; }
    [[nodiscard]] const QList<PhotoDraft> &photoList() const { return m_photoList; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    // The first page could not be loaded (as opposed to an empty answer).
    [[nodiscard]] bool loadFailed() const { return m_failed; }
    // The first page has been answered, whatever it held.
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    QCoro::Task<> loadPhotos();
    QCoro::Task<> loadMore();
    void reachedEnd();

    // Unpicks (or picks) through the run's controller, under the loading dialog.
    QCoro::Task<bool> check(QObject *context, PhotoDraft draft);
    // The gallery took the photo out after an unpick.
    void removePhoto(qint64 id);
    void setNotes(qint64 id, std::optional<QString> tags, std::optional<QString> remark);

private:
    Project m_project;
    QList<PhotoDraft> m_photoList;
    bool m_loading = false;
    bool m_failed = false;
    bool m_loaded = false;
    quint64 m_generation = 0;
};
