#pragma once

#include <QPointer>
#include <QWidget>

class PhotoPaneController;
class ProjectDetailController;
class QLabel;

// The frame the three photo panes of a project page share: the main area
// and, on the right, the drawer with the project's information. The main
// area follows the pane's controller.
class PhotoPaneFrame : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoPaneFrame)
public:
    [[nodiscard]] qint64 projectId() const { return m_projectId; }
    [[nodiscard]] PhotoPaneController *paneController() const;

protected:
    PhotoPaneFrame(qint64 projectId, const QString &title, QWidget *parent);
    // Called by each pane once it is built, with the controller registered for it.
    void setPaneController(PhotoPaneController *controller);

private:
    const qint64 m_projectId;
    QPointer<PhotoPaneController> m_controller;
    QPointer<ProjectDetailController> m_detail;
};
