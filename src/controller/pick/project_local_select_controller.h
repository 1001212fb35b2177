#pragma once

#include "controller/pick/draft_pages_controller.h"
#include "platform/once.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

// Picking a project's drafts at the desk on the client's behalf: the drafts in
// pages of 50, each pick sent at once, and the submission of the picks. The
// state lives on the server; this holds what the run's views show.
//
// Picks of one draft go out one at a time, each carrying the state it asks
// for, so quick taps reach the server in order; a failed one puts the draft
// back to what the server last confirmed unless a later tap is still on its way.
class ProjectLocalSelectController final : public DraftPagesController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLocalSelectController)
public:
    explicit ProjectLocalSelectController(Project project, QObject *view = nullptr);
    ~ProjectLocalSelectController() override;

    void onInit() override;
    // Taps waiting behind an earlier one are dropped.
    void onClose() override;

    // Picks beyond the basic service are extra photos; an absent number counts as 0.
    [[nodiscard]] qint64 basicNum() const { return m_project.basicServiceNum.value_or(0); }
    [[nodiscard]] qint64 selectCount() const { return m_project.draftPhotoSelectCount; }
    [[nodiscard]] bool isSubmitted() const { return m_project.status >= 3; }

    // The first page again (the list starts over).
    QCoro::Task<> loadPhotos();

    // Toggles the pick of the draft with the same id; true when the server took it.
    QCoro::Task<bool> check(QObject *context, PhotoDraft draft);
    // Submits the picks; true when the server took them.
    QCoro::Task<bool> submit(QObject *context);
    // The project and the first page of drafts again.
    QCoro::Task<> refreshData();

private:
    QCoro::Task<std::optional<QList<PhotoDraft>>> fetchPage(qint64 offset) override;

    struct PickSync
    {
        qint64 local = 0;     // the state the last tap asked for
        qint64 confirmed = 0; // the state the server last took
        quint64 taps = 0;
        Once<bool> tail; // fires when the last tap's request has finished
    };
    void adjustCount(qint64 newStatus);
    void reportLoadFailure();

    QHash<qint64, PickSync> m_sync;
    QList<Once<bool>> m_waits; // every tap's "finished", fired at the latest when this goes
};
