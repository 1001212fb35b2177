#pragma once

#include "controller/pick/project_local_select_controller.h"
#include "model/project.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PickCloseButton;
class PickCountButton;
class PickCountLine;
class PickPhotoGrid;

class QAbstractButton;
class QLabel;

// Picking a project's drafts at the desk on the client's behalf: the title
// bar with the counts and "提交选片", and the grid of drafts.
class ProjectLocalSelectPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLocalSelectPage)
public:
    static constexpr int kTitleHeight = 44;

    explicit ProjectLocalSelectPage(Project project, QWidget *parent = nullptr);
    ~ProjectLocalSelectPage() override;

    [[nodiscard]] ProjectLocalSelectController *controller() const { return m_controller; }
    [[nodiscard]] PickPhotoGrid *grid() const { return m_grid; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] PickCountLine *basicLine() const { return m_basic; }
    [[nodiscard]] PickCountButton *countButton() const { return m_count; }
    [[nodiscard]] PickCountLine *extraLine() const { return m_extra; }
    [[nodiscard]] QAbstractButton *submitButton() const { return m_submit; }
    [[nodiscard]] PickCloseButton *closeButton() const { return m_close; }

    void openPicks();
    void openSubmit();
    QCoro::Task<> requestClose();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void releaseController();
    QCoro::Task<> runSubmit(QPointer<QWidget> dialog);

    Project m_project;
    QPointer<ProjectLocalSelectController> m_controller;
    QLabel *m_title = nullptr;
    PickCountLine *m_basic = nullptr;
    PickCountButton *m_count = nullptr;
    PickCountLine *m_extra = nullptr;
    QAbstractButton *m_submit = nullptr;
    PickCloseButton *m_close = nullptr;
    PickPhotoGrid *m_grid = nullptr;
};
