#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ProjectDetailController;
class ProjectSettingController;
class QPushButton;
class QStackedWidget;
class SettingTabBar;

// "项目设置", the fourth pane of a project page: five tabs of settings, the
// save button while something is unsaved, and the project's information on
// the right. Registers the project's ProjectSettingController (the first
// registration wins; the project page removes it when it closes).
class SettingPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingPane)
public:
    explicit SettingPane(qint64 projectId, QWidget *parent = nullptr);

    [[nodiscard]] ProjectSettingController *settings() const;
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    QCoro::Task<> save();

private:
    void refresh();

    QPointer<ProjectSettingController> m_settings;
    QPointer<ProjectDetailController> m_detail;
    SettingTabBar *m_tabs;
    QStackedWidget *m_stack;
    QPushButton *m_save;
};
