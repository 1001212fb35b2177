/*
 * Declares the desk picking page: it fills in the hooks of PickPage with a leased controller and
 * adds two count lines to the title bar. The action button leads through act() to openSubmit(),
 * and from its dialog to runSubmit().
 */
#pragma once

#include "controller/pick/project_local_select_controller.h"
#include "model/project.h"
#include "page/pick/pick_page.h"

#include <QCoroTask>
#include <QPointer>

class PickCountLine;
class QAbstractButton;

// Picking a project's drafts at the desk on the client's behalf: the title
// bar with the counts and "提交选片", and the grid of drafts.
class ProjectLocalSelectPage final : public PickPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLocalSelectPage)
public:
    explicit ProjectLocalSelectPage(Project project, QWidget *parent = nullptr);

    [[nodiscard]] ProjectLocalSelectController *controller() const { return m_controller; }
    [[nodiscard]] PickCountLine *basicLine() const { return m_basic; }
    [[nodiscard]] PickCountLine *extraLine() const { return m_extra; }
    [[nodiscard]] QAbstractButton *submitButton() const { return actionButton(); }

    // "提交选片".
    void openSubmit();

private:
    void refresh();
    [[nodiscard]] qint64 pickedCount() const override;
    QWidget *picksPage() override;
    [[nodiscard]] LeaveQuestion leaveQuestion() const override;
    void act() override { openSubmit(); }
    void tapTile(int index) override;
    void openTile(int index) override;
    void remarkTile(int index) override;
    QCoro::Task<> runSubmit(QPointer<QWidget> dialog);

    // The project as it was when the page opened; the title and the remark settings come from it,
    // while the galleries get the controller's project.
    Project m_project;
    // Turns null when the controller is deleted, so methods test it before use.
    QPointer<ProjectLocalSelectController> m_controller;
    PickCountLine *m_basic = nullptr;
    PickCountLine *m_extra = nullptr;
};
