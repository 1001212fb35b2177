#pragma once

#include "model/project.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class NavigationPane;
class PaneHeader;
class PaneItem;
class IconButton;
class LoadFailedView;
class ProjectDetailController;
class ProjectTitleBar;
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
    static inline const QString kFailedText = QStringLiteral("项目加载失败");
    static inline const QString kUnreadableText = QStringLiteral("项目信息无法读取");

    // With the record the opener has: it shows at once.
    explicit ProjectPage(Project project, QWidget *parent = nullptr);
    // With the id alone: nothing of the project shows until its record has
    // come (a failed first load says so and offers a retry).
    explicit ProjectPage(qint64 projectId, QWidget *parent = nullptr);
    ~ProjectPage() override;

    [[nodiscard]] qint64 projectId() const { return m_projectId; }
    [[nodiscard]] ProjectDetailController *controller() const;
    [[nodiscard]] NavigationPane *navigationPane() const { return m_pane; }
    // The pane shown for an index, built the first time it is shown.
    [[nodiscard]] QWidget *paneAt(int index) const;

    // Pushes a page for the project on the navigator that holds `from` (the
    // root one when none does).
    static void open(const Project &project, const QObject *from = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void build(std::unique_ptr<ProjectDetailController> fresh);
    void refresh();
    void showPane(int index);
    void releaseControllers();

    const qint64 m_projectId;
    QPointer<ProjectDetailController> m_controller;
    ProjectTitleBar *m_titleBar = nullptr;
    bool m_ownsController = false;
    bool m_released = false;
    NavigationPane *m_pane = nullptr;
    IconButton *m_toggle = nullptr;
    PaneHeader *m_folderHeader = nullptr;
    PaneHeader *m_settingHeader = nullptr;
    QList<PaneItem *> m_items;
    QStackedWidget *m_body = nullptr;
    QWidget *m_waiting = nullptr;
    LoadFailedView *m_failed = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QWidget *> m_panes; // by index; null until first shown
};
