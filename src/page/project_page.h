#pragma once

#include "model/project.h"

#include <QPointer>
#include <QWidget>

class NavigationPane;
class PaneHeader;
class PaneItem;
class ProjectDetailController;
class QStackedWidget;

// The workspace of one project: its title bar, and a navigation pane over the
// drafts, the client's picks, the finals and the settings. It registers the
// project's ProjectDetailController and, when it is closed, removes it with
// every other controller that serves this project.
class ProjectPage final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint64 projectId READ projectId CONSTANT)
    Q_DISABLE_COPY_MOVE(ProjectPage)
public:
    static constexpr int kTitleBarHeight = 44;
    static constexpr int kPaneOpenWidth = 210;

    explicit ProjectPage(Project project, QWidget *parent = nullptr);
    // The record is loaded by the page's controller.
    explicit ProjectPage(qint64 projectId, QWidget *parent = nullptr);
    ~ProjectPage() override;

    [[nodiscard]] qint64 projectId() const { return m_projectId; }
    [[nodiscard]] ProjectDetailController *controller() const;
    [[nodiscard]] NavigationPane *navigationPane() const { return m_pane; }
    // The pane shown for an index, built the first time it is shown.
    [[nodiscard]] QWidget *paneAt(int index) const;

    // Pushes a page for the project on the root navigator.
    static void open(const Project &project);

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void showPane(int index);
    void releaseControllers();

    const qint64 m_projectId;
    QPointer<ProjectDetailController> m_controller;
    bool m_ownsController = false;
    bool m_released = false;
    NavigationPane *m_pane = nullptr;
    PaneHeader *m_folderHeader = nullptr;
    PaneHeader *m_settingHeader = nullptr;
    QList<PaneItem *> m_items;
    QStackedWidget *m_stack = nullptr;
    QList<QWidget *> m_panes; // by index; null until first shown
};
