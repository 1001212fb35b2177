#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class GlobalProjectSettingController;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SettingTabBar;
class WatermarkPreview;

// "项目预设": the photographer's preset for new projects in four tabs, saved
// with its own button. Registers a GlobalProjectSettingController (no tag)
// and removes it when it closes.
class ProjectSettingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectSettingDialog)
public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 600;

    explicit ProjectSettingDialog(QWidget *parent = nullptr);

    // Shows the dialog in the common dialog frame.
    static void open();

    [[nodiscard]] GlobalProjectSettingController *controller() const;
    QCoro::Task<> save();

private:
    void refresh();
    QWidget *buildBasicSetting();
    QWidget *buildRightSetting();
    QWidget *buildRemarkSetting();
    QWidget *buildMusicSetting();
    [[nodiscard]] QVBoxLayout *tabColumn(QWidget *tab);

    QPointer<GlobalProjectSettingController> m_controller;
    QStackedWidget *m_frame;
    SettingTabBar *m_tabs;
    QStackedWidget *m_bodies;
    QList<std::function<void()>> m_refreshers;
};
