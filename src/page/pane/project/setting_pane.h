#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class LoadFailedView;
class ProjectDetailController;
class QLabel;
class ProjectSettingController;
class QPushButton;
class QStackedWidget;
class SettingTabBar;

// "项目设置", the fourth pane of a project page: five tabs of settings, the
// save button while something is unsaved, and the project's information on
// the right. Nothing can be edited until the project's record has come from
// the service; a failed load says so and offers a retry. Registers the project's ProjectSettingController (the first
// registration wins; the project page removes it when it closes).
class SettingPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingPane)
public:
    // `detail` is the page's project, which the pane reads but does not own.
    SettingPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent = nullptr);

    [[nodiscard]] ProjectSettingController *settings() const;
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // Above the tabs while the project's record is not in: on its way, or failed with a retry.
    [[nodiscard]] QLabel *waitingNote() const { return m_waiting; }
    [[nodiscard]] LoadFailedView *failedStrip() const { return m_failed; }
    QCoro::Task<> save();

private:
    void refresh();

    QPointer<ProjectSettingController> m_settings;
    QPointer<ProjectDetailController> m_detail;
    SettingTabBar *m_tabs;
    QStackedWidget *m_stack;
    QPushButton *m_save;
    QLabel *m_waiting;
    LoadFailedView *m_failed;
};
